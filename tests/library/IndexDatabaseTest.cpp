/*
 * Exercises RecordingIndex against real SQLite files in a temporary folder: first load, repair of
 * a damaged file, change of recording, memo and bookmark writes, and a writer killed while it
 * runs. Tests write through one RecordingIndex and check the outcome through a second one or
 * through fixtures::rows, which opens its own connection and so sees what reached the file. A load
 * comes before the writes, because it sets the folder and recording that addBookmark,
 * removeBookmark and saveMemo act on.
 */
#include "IndexFile.h"
#include "LibraryFixtures.h"
#include "RecordingIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using fixtures::rows;

namespace {
// Twelve digits stay far below 2^53, so the double holds the id exactly and the stored text can be
// compared digit for digit.
constexpr double recId = 140521093015;

struct IndexDatabase : ::testing::Test {
    QTemporaryDir dir;
    // The trailing slash matters: load() and the helpers get a folder to which a bare file name is
    // appended.
    QString folder() const { return dir.path() + u'/'; }
    QString info() const { return folder() + QStringLiteral("info"); }
    QStringList memoRows() const
    {
        return rows(info(), QStringLiteral("SELECT RecId, RecMemo, ReadId FROM zaradod_tbl_rec_memo"));
    }
    // Ordering by rowid gives the rows in the order they were added, which the literal lists in
    // the tests rely on.
    QStringList bookmarkRows() const
    {
        return rows(info(),
                    QStringLiteral("SELECT RecId, TimeIndex, ReadId FROM zaradod_tbl_rec_bookmark ORDER BY rowid"));
    }
};
}  // namespace

TEST_F(IndexDatabase, FirstLoadCreatesTablesAndMemoRow)
{
    RecordingIndex index(200);
    const auto loaded = index.load(folder(), recId);
    EXPECT_TRUE(loaded.memoLoaded);
    EXPECT_TRUE(loaded.bookmarksLoaded);
    EXPECT_TRUE(loaded.recovered);  // "no such table": the normal first-load path
    EXPECT_FALSE(loaded.backupMade);
    EXPECT_FALSE(loaded.recoveryFailed);
    EXPECT_TRUE(loaded.memo.isEmpty());
    EXPECT_TRUE(loaded.bookmarkSeconds.empty());
    EXPECT_TRUE(index.isOpen());
    // Load itself inserts the memo row. Its middle field is empty text, whereas ReadId is SQL
    // NULL, which rows() prints as NULL.
    EXPECT_EQ(memoRows(), QStringList{QStringLiteral("140521093015||NULL")});
    EXPECT_TRUE(bookmarkRows().isEmpty());

    // A second load finds the row and creates nothing more.
    const auto again = index.load(folder(), recId);
    EXPECT_FALSE(again.recovered);
    EXPECT_EQ(memoRows().size(), 1);
}

TEST_F(IndexDatabase, DamagedOrEmptyFilesAreRepaired)
{
    const struct {
        const char *what;
        QByteArray content;
        // Whether the old content must survive as info.bak. SQLite takes a zero-byte file for a
        // valid empty database, so there only the tables are missing and nothing is worth keeping.
        bool backup;
    } cases[] = {
        {"text instead of a database", QByteArray("these are not the tables you are looking for\n").repeated(40), true},
        {"zero bytes", QByteArray(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The text case leaves a backup behind; without this removal the zero-byte case would find
        // it and fail its check that none exists.
        QFile::remove(folder() + QStringLiteral("info.bak"));
        fixtures::makeFile(dir.path(), QStringLiteral("info"), c.content);
        RecordingIndex index(200);
        const auto loaded = index.load(folder(), recId);
        EXPECT_TRUE(loaded.recovered);
        EXPECT_FALSE(loaded.recoveryFailed);
        EXPECT_EQ(loaded.backupMade, c.backup);
        EXPECT_TRUE(loaded.bookmarksLoaded);
        EXPECT_EQ(memoRows(), QStringList{QStringLiteral("140521093015||NULL")});
        QFile bak(folder() + QStringLiteral("info.bak"));
        EXPECT_EQ(bak.exists(), c.backup);
        if (c.backup) {
            ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
            EXPECT_EQ(bak.readAll(), c.content);
        }
        // The connection that did the repair must also accept writes, without another load.
        EXPECT_TRUE(index.addBookmark(7));
        index.close();
        QFile::remove(info());
    }
}

TEST_F(IndexDatabase, UnrepairableFilePlaysWithoutBookmarksAndMemo)
{
    // A folder where the file should be: it can be neither opened nor replaced.
    fixtures::makeDir(dir.path(), QStringLiteral("info"));
    RecordingIndex index(200);
    const auto loaded = index.load(folder(), recId);
    EXPECT_TRUE(loaded.recoveryFailed);
    EXPECT_FALSE(loaded.memoLoaded);
    EXPECT_FALSE(loaded.bookmarksLoaded);
    EXPECT_FALSE(loaded.error.isEmpty());
    // After a failed load the writes report failure through their return value, so a caller can go
    // on without an index.
    EXPECT_FALSE(index.addBookmark(3));
    EXPECT_FALSE(index.removeBookmark(3));
    EXPECT_FALSE(index.saveMemo(QStringLiteral("x")));

    // A good file whose tables exist but which another process holds beyond the time-out:
    // the recovery's CREATE fails too, and the user's rows stay untouched.
    QTemporaryDir other;
    const QString otherFolder = other.path() + u'/';
    {
        // The inner scope ends this connection before the lock is taken; the row makes the file a
        // good one with existing tables.
        RecordingIndex writer;
        writer.load(otherFolder, recId);
        ASSERT_TRUE(writer.saveMemo(QStringLiteral("keep me")));
    }
    fixtures::LockHolder lock(otherFolder + QStringLiteral("info"));
    ASSERT_TRUE(lock.locked());
    const auto blocked = index.load(otherFolder, recId);
    EXPECT_TRUE(blocked.recoveryFailed);
    // The lock is still held here. Being declared after the temporary folder, it is also released
    // before that folder is deleted.
    EXPECT_FALSE(index.saveMemo(QString()));
}

TEST_F(IndexDatabase, AnotherRecordingOfTheFolderReadsTheFileThatIsThereNow)
{
    // The connection is kept between recordings of one folder; whatever happened to the file
    // in between, the next load reads the file now under the name and writes go into it.
    constexpr double nextRecId = 140521093115;
    const struct {
        const char *what;
        // Runs while the index under test still has its connection from the first load, so each
        // change happens behind its back.
        std::function<void(const QString &info)> change;
        QString memo;  // what the next recording's load must read
        bool recovered;
    } cases[] = {
        {"untouched", [](const QString &) {}, QStringLiteral("second"), false},
        {"replaced by another card's file",
         [](const QString &info) {
             const QString other = QFileInfo(info).path() + QStringLiteral("/other/");
             {
                 // Scoped so that the connection is closed before its file is moved to the other
                 // name.
                 RecordingIndex writer(200);
                 writer.load(other, nextRecId);
                 ASSERT_TRUE(writer.saveMemo(QStringLiteral("other card")));
             }
             // QFile::rename does not overwrite an existing target, so the old file has to go
             // first. The open connection would still reach the removed file through its handle on
             // POSIX systems.
             ASSERT_TRUE(QFile::remove(info));
             ASSERT_TRUE(QFile::rename(other + QStringLiteral("info"), info));
         },
         QStringLiteral("other card"), false},
        {"deleted", [](const QString &info) { ASSERT_TRUE(QFile::remove(info)); }, QString(), true},
        {"overwritten in place with text",
         [](const QString &info) {
             QFile f(info);
             // Truncating keeps the same file under the name, unlike the two cases above, so only
             // its content tells that it changed.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray("not a database\n").repeated(300));
         },
         QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left; the mkpath below then recreates the folder together
        // with the subfolder used by the replacement case.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder() + QStringLiteral("other"));
        {
            RecordingIndex setup(200);
            setup.load(folder(), nextRecId);
            ASSERT_TRUE(setup.saveMemo(QStringLiteral("second")));
        }
        RecordingIndex index(200);
        // Loading the first recording and writing to it opens the connection that the second load
        // may find outdated.
        index.load(folder(), recId);
        ASSERT_TRUE(index.addBookmark(3));
        c.change(info());
        const auto loaded = index.load(folder(), nextRecId);
        EXPECT_TRUE(loaded.memoLoaded);
        EXPECT_EQ(loaded.recovered, c.recovered);
        EXPECT_EQ(loaded.memo, c.memo);
        ASSERT_TRUE(index.addBookmark(9));
        // rows() opens the file by name, so a bookmark written to a removed file would not show
        // up. It uses contains() because the untouched case also still holds 140521093015|003|.
        EXPECT_TRUE(bookmarkRows().contains(QStringLiteral("140521093115|009|")));
    }
}

TEST_F(IndexDatabase, MemoTextRoundTripsUnchanged)
{
    // Quotes, SQL text, non-Latin letters, format marks and a question mark would expose a
    // statement built by pasting text together. The line break is already CR LF, so it must come
    // back as it was.
    const QString texts[] = {
        QStringLiteral("it's a 'quoted' memo; DROP TABLE zaradod_tbl_rec_memo; --"),
        QStringLiteral("고속도로 주행 중 급정거 \"사고\" 기록"),
        QStringLiteral("line one\r\nline two\t%s %d \\ ?"),
        QString(400, u'가'),  // longer than the declared 300 characters: kept whole
        QString(),
    };
    RecordingIndex index(200);
    index.load(folder(), recId);
    for (const QString &text : texts) {
        ASSERT_TRUE(index.saveMemo(text));
        // A fresh reader while the writer is still open shows that saveMemo has committed, not
        // merely remembered the text.
        RecordingIndex reader(200);
        const auto loaded = reader.load(folder(), recId);
        EXPECT_EQ(loaded.memo, text);
        EXPECT_EQ(loaded.memo.size(), text.size());
    }
    // Five saves leave one row, so saving replaces the memo instead of adding another.
    EXPECT_EQ(memoRows().size(), 1);
}

TEST_F(IndexDatabase, MemoLinesAreStoredWithCrLfAndReadInEitherForm)
{
    RecordingIndex index(200);
    index.load(folder(), recId);
    // Covers a bare LF, an existing CR LF pair and a bare CR: each becomes one CR LF, and the pair
    // is not doubled.
    ASSERT_TRUE(index.saveMemo(QStringLiteral("one\ntwo\r\nthree\rfour")));
    EXPECT_EQ(memoRows(), QStringList{QStringLiteral("140521093015|one\r\ntwo\r\nthree\r\nfour|NULL")});
    // A row another program wrote with bare LF reads back as it is; saving it again converts it.
    index.close();
    fixtures::exec(info(), QStringLiteral("UPDATE zaradod_tbl_rec_memo SET RecMemo = 'a' || char(10) || 'b'"));
    RecordingIndex reader(200);
    EXPECT_EQ(reader.load(folder(), recId).memo, QStringLiteral("a\nb"));
}

TEST_F(IndexDatabase, BookmarkRowsAsThePlayerWritesThem)
{
    RecordingIndex index(200);
    index.load(folder(), recId);
    for (int s : {0, 5, 59, 1234})
        ASSERT_TRUE(index.addBookmark(s));
    // Seconds are padded to at least three digits, so 5 is stored as 005 while 1234 keeps its
    // four. ReadId is empty text here, not NULL as in the memo row.
    EXPECT_EQ(bookmarkRows(), QStringList({QStringLiteral("140521093015|000|"), QStringLiteral("140521093015|005|"),
                                           QStringLiteral("140521093015|059|"), QStringLiteral("140521093015|1234|")}));
    ASSERT_TRUE(index.removeBookmark(5));
    ASSERT_TRUE(index.removeBookmark(77));  // nothing to remove is still a success

    // Rows of another recording in the same file are not this recording's bookmarks.
    fixtures::exec(info(), QStringLiteral("INSERT INTO zaradod_tbl_rec_bookmark VALUES ('140521093115', '010', '')"));
    RecordingIndex reader(200);
    const auto loaded = reader.load(folder(), recId);
    EXPECT_EQ(loaded.bookmarkSeconds, (std::vector<int>{0, 59, 1234}));

    const struct {
        const char *text;
        int value;
    } ints[] = {{"012", 12}, {"7x", 7}, {"x", 0}, {" 42", 42}, {"-3", -3}, {"", 0}, {"99999999999", 2147483647}};
    for (const auto &c : ints)
        EXPECT_EQ(RecordingIndex::leadingInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST_F(IndexDatabase, KilledWriterLeavesEveryReportedBookmark)
{
    {
        // Creates the tables and closes before the fork, since an SQLite connection must not be
        // carried into a child process.
        RecordingIndex setup;
        setup.load(folder(), recId);
    }
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        RecordingIndex writer;
        writer.load(folder(), recId);
        for (int s = 0; s < 1000000; ++s) {
            // A number is reported only after addBookmark returned true, so each line in the pipe
            // is a promise that the row is stored.
            if (writer.addBookmark(s)) {
                char line[32];
                const int n = std::snprintf(line, sizeof line, "%d\n", s);
                // Writes straight to the pipe, without stdio buffering, so a reported number
                // outlives the kill.
                if (write(pipeFds[1], line, size_t(n)) != n)
                    break;
            }
        }
        // Leaves without running the test framework's or the parent's exit handlers in the child.
        _exit(0);
    }
    // While the parent kept its own write end, the draining loop below would never see end of
    // file.
    close(pipeFds[1]);
    FILE *in = fdopen(pipeFds[0], "r");
    std::set<int> reported;
    int s = 0;
    while (reported.size() < 40 && std::fscanf(in, "%d", &s) == 1)
        reported.insert(s);
    kill(child, SIGKILL);
    // Collects numbers still in the pipe after the kill; those were reported too and must be
    // found.
    while (std::fscanf(in, "%d", &s) == 1)
        reported.insert(s);
    std::fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
    // Proves the child died from the signal and did not run to its end.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(reported.size(), 40u);

    EXPECT_EQ(rows(info(), QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    RecordingIndex reader(200);
    const auto loaded = reader.load(folder(), recId);
    ASSERT_TRUE(loaded.bookmarksLoaded);
    const std::set<int> stored(loaded.bookmarkSeconds.begin(), loaded.bookmarkSeconds.end());
    // Checked in one direction only: the kill may fall between a commit and its report, so the
    // file can hold a bookmark more.
    for (int r : reported)
        EXPECT_TRUE(stored.count(r)) << "bookmark " << r << " reported as added but missing";
}
