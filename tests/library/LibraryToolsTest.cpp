// The index file as other tools see it (the sqlite3 program), and the norvane-cli commands.
#include "FolderScanner.h"
#include "LibraryFixtures.h"
#include "ProcessRun.h"
#include "RecordingIndex.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using fixtures::makeFile;

namespace {
// Result of one program run with both streams already decoded to text. status starts at -1, so a
// value no run has filled in fails the checks for 0 and for 2.
struct ProcessRun {
    int status = -1;
    QString out;
    QString err;
};

ProcessRun asText(const testsupport::ProcessRun &r)
{
    // Aggregate initialisation goes by field order: status, out, err. Both streams are QString, so
    // swapping those two fields would still compile and exchange them.
    return {r.exitCode, r.outText(), r.errText()};
}

// Runs one statement or dot command through the sqlite3 program. The SQL is a single list element,
// so its spaces and quotes need no escaping here.
ProcessRun sqlite(const QString &db, const QString &sql)
{
    return asText(testsupport::runProcess(QStringLiteral("sqlite3"), {db, sql}));
}

ProcessRun cli(const QStringList &args)
{
    return asText(testsupport::runCli(args));
}
}  // namespace

// Writes an index through RecordingIndex, checks the stored form with sqlite3, then deletes one
// recording, scans, and checks what the scan changed. The second half relies on the rows made in
// the first.
TEST(LibraryTools, IndexFileAsTheSqliteProgramSeesIt)
{
    QTemporaryDir card;
    const QString folder = card.path() + QStringLiteral("/EVENT/");
    makeFile(folder, QStringLiteral("140521_092000_E0.mp4"));
    makeFile(folder, QStringLiteral("140521_093000_E0.mp4"));
    const QString gone = makeFile(folder, QStringLiteral("140521_094000_E0.mp4"));
    {
        // The index object lives only in this block, so it is destroyed before sqlite3 opens the
        // same file.
        RecordingIndex index;
        index.load(folder, 140521092000);
        ASSERT_TRUE(index.addBookmark(5));
        // The apostrophes would end an SQL literal if pasted in unescaped, and the Korean letters
        // show whether text survives the UTF-16 storage.
        ASSERT_TRUE(index.saveMemo(QStringLiteral("O'Brien's 메모")));
        // The same object moves on to a second recording, so the rows below must carry the new
        // RecId and leave the first recording's alone.
        index.load(folder, 140521094000);
        ASSERT_TRUE(index.addBookmark(61));
    }
    const QString info = folder + QStringLiteral("info");
    ProcessRun r = sqlite(info, QStringLiteral("PRAGMA encoding"));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("UTF-16le\n"));
    // SQLite keeps the text of CREATE TABLE, so this pins spacing and column types, not just
    // names. An extra table or index would show up here too.
    EXPECT_EQ(
        sqlite(info, QStringLiteral(".schema")).out,
        QStringLiteral("CREATE TABLE zaradod_tbl_rec_bookmark ( RecId VARCHAR(14), TimeIndex VARCHAR(3) NOT NULL, "
                       "ReadId VARCHAR(12) );\n"
                       "CREATE TABLE zaradod_tbl_rec_memo ( RecId VARCHAR(14), RecMemo VARCHAR(300), ReadId "
                       "VARCHAR(12) );\n"));
    // typeof tells text from a number that prints alike, and quote tells NULL from an empty
    // string, which sqlite3 would both print as nothing.
    const QString memoSql =
        QStringLiteral("SELECT RecId, typeof(RecId), RecMemo, quote(ReadId) FROM zaradod_tbl_rec_memo ORDER BY RecId");
    const QString bookmarkSql = QStringLiteral(
        "SELECT RecId, TimeIndex, typeof(TimeIndex), quote(ReadId) FROM zaradod_tbl_rec_bookmark ORDER BY RecId");
    // The second recording was given only a bookmark, yet it has a memo row with empty text.
    // ReadId starts as NULL in the memo table but as '' in the bookmark table.
    EXPECT_EQ(sqlite(info, memoSql).out, QStringLiteral("140521092000|text|O'Brien's 메모|NULL\n"
                                                        "140521094000|text||NULL\n"));
    // Seconds are stored as text padded to three digits: 5 becomes 005 and 61 becomes 061.
    EXPECT_EQ(sqlite(info, bookmarkSql).out, QStringLiteral("140521092000|005|text|''\n"
                                                            "140521094000|061|text|''\n"));

    // The recording with a bookmark is deleted from the card; the scan stamps and purges.
    QFile::remove(gone);
    FolderScanner::Options o;
    // A fixed stamp makes the ReadId values written by the scan predictable.
    o.scanStamp = 1700000000;
    ASSERT_EQ(FolderScanner::scanRecordingFolder(card.path(), o).recordings.size(), 2u);
    // The memo of the recording still on the card takes the stamp as text. The deleted recording's
    // empty memo row stays, with ReadId still NULL.
    EXPECT_EQ(sqlite(info, memoSql).out, QStringLiteral("140521092000|text|O'Brien's 메모|'1700000000'\n"
                                                        "140521094000|text||NULL\n"));
    // Bookmarks are treated differently from memos: the row for the deleted 09:40 recording is
    // gone, and the remaining one is stamped.
    EXPECT_EQ(sqlite(info, bookmarkSql).out, QStringLiteral("140521092000|005|text|'1700000000'\n"));
    // WAL mode is recorded in the database file itself, so a switch to it would be visible to this
    // separate program.
    EXPECT_EQ(sqlite(info, QStringLiteral("PRAGMA journal_mode")).out, QStringLiteral("delete\n"));
}

TEST(LibraryTools, CliScan)
{
    QTemporaryDir card;
    makeFile(card.path(), QStringLiteral("140521_093015_I0.mp4"));
    makeFile(card.path(), QStringLiteral("EVENT/140521_092000_E0.mp4"));
    makeFile(card.path(), QStringLiteral("PARK/H140521_100000_P.mp4"));
    // Not a recording name, so it must appear in none of the listings below.
    makeFile(card.path(), QStringLiteral("notes.txt"));

    ProcessRun r = cli({QStringLiteral("scan"), card.path()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Each line is kind digit, RecId and path relative to the card. Order follows RecId across
    // folders, so the 09:20:00 event comes before the 09:30:15 file in the root.
    EXPECT_EQ(r.out, QStringLiteral("1 140521092000 EVENT/140521_092000_E0.mp4\n"
                                    "0 140521093015 140521_093015_I0.mp4\n"
                                    "2 140521100000 PARK/H140521_100000_P.mp4\n"));
    r = cli({QStringLiteral("scan"), card.path(), QStringLiteral("--desc")});
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("2 140521100000 PARK/")));
    // Here the option stands before the folder and above it stood after; both orders must work.
    r = cli({QStringLiteral("scan"), QStringLiteral("--json"), card.path()});
    EXPECT_EQ(r.out, QStringLiteral(
                         "[\n"
                         "  {\"recId\":\"140521092000\",\"kind\":\"event\",\"path\":\"EVENT/140521_092000_E0.mp4\"},\n"
                         "  {\"recId\":\"140521093015\",\"kind\":\"normal\",\"path\":\"140521_093015_I0.mp4\"},\n"
                         "  {\"recId\":\"140521100000\",\"kind\":\"parking\",\"path\":\"PARK/H140521_100000_P.mp4\"}\n"
                         "]\n"));

    // A folder that does not exist gives status 2, nothing on standard output and a single error
    // line naming the path.
    r = cli({QStringLiteral("scan"), card.path() + QStringLiteral("/missing")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err.count(u'\n'), 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("missing")));

    QTemporaryDir empty;
    // With nothing found the output is still a valid JSON array. The trailing slash on the folder
    // must be accepted as well.
    EXPECT_EQ(cli({QStringLiteral("scan"), QStringLiteral("--json"), empty.path() + QStringLiteral("/")}).out,
              QStringLiteral("[]\n"));
}

// A recording written as front and rear files is one line with both; a lone front or rear file,
// and our own recordings, are lines as before.
TEST(LibraryTools, CliScanListsAPairOnce)
{
    QTemporaryDir card;
    makeFile(card.path(), QStringLiteral("DCIM/Front/2023_0415_081530_001F.MP4"));
    // The rear starts one second after its front and lies in the neighbouring folder, yet both
    // must become one entry.
    makeFile(card.path(), QStringLiteral("DCIM/Rear/2023_0415_081531_001R.MP4"));
    makeFile(card.path(), QStringLiteral("Event/EV20230415-082000-000002F.MP4"));
    makeFile(card.path(), QStringLiteral("Event/EV20230415-082000-000002R.MP4"));
    makeFile(card.path(), QStringLiteral("Event/EV20230415-083000-000003R.MP4"));
    makeFile(card.path(), QStringLiteral("140521_093015_I0.mp4"));

    ProcessRun r = cli({QStringLiteral("scan"), card.path()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // A pair takes the front's time: 08:15:30 gives 230415081530, although the rear's name says
    // 08:15:31. The rear without a front is listed under its own name.
    EXPECT_EQ(r.out, QStringLiteral("0 140521093015 140521_093015_I0.mp4\n"
                                    "0 230415081530 DCIM/Front/2023_0415_081530_001F.MP4 "
                                    "DCIM/Rear/2023_0415_081531_001R.MP4\n"
                                    "1 230415082000 Event/EV20230415-082000-000002F.MP4 "
                                    "Event/EV20230415-082000-000002R.MP4\n"
                                    "1 230415083000 Event/EV20230415-083000-000003R.MP4\n"));
    r = cli({QStringLiteral("scan"), QStringLiteral("--json"), QStringLiteral("--desc"), card.path()});
    // The "rear" key is present only for pairs; a lone rear file is given as "path".
    EXPECT_EQ(r.out,
              QStringLiteral("[\n"
                             "  {\"recId\":\"230415083000\",\"kind\":\"event\",\"path\":\"Event/"
                             "EV20230415-083000-000003R.MP4\"},\n"
                             "  {\"recId\":\"230415082000\",\"kind\":\"event\",\"path\":\"Event/"
                             "EV20230415-082000-000002F.MP4\",\"rear\":\"Event/EV20230415-082000-000002R.MP4\"},\n"
                             "  {\"recId\":\"230415081530\",\"kind\":\"normal\",\"path\":\"DCIM/Front/"
                             "2023_0415_081530_001F.MP4\",\"rear\":\"DCIM/Rear/2023_0415_081531_001R.MP4\"},\n"
                             "  {\"recId\":\"140521093015\",\"kind\":\"normal\",\"path\":\"140521_093015_I0.mp4\"}\n"
                             "]\n"));
}

// scan is a reading command: the chosen folder, empty sub-folders, stale index rows and folders
// without an index are all as they were.
TEST(LibraryTools, CliScanChangesNothingOnTheDisk)
{
    QTemporaryDir empty;
    ProcessRun r = cli({QStringLiteral("scan"), empty.path()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QDir(empty.path()).exists());

    QTemporaryDir card;
    makeFile(card.path(), QStringLiteral("140521_093015_I0.mp4"));
    const QString folder = card.path() + QStringLiteral("/EVENT/");
    makeFile(folder, QStringLiteral("140521_092000_E0.mp4"));
    QDir().mkpath(card.path() + QStringLiteral("/EMPTY/INNER"));
    {
        RecordingIndex index;
        // The folder holds only the 09:20 file, so this RecId makes a stale row, the kind a
        // stamping scan purges in the first test.
        index.load(folder, 140521094000);  // a recording that is gone
        ASSERT_TRUE(index.addBookmark(61));
    }
    const QString listed =
        sqlite(folder + QStringLiteral("info"),
               QStringLiteral("SELECT RecId, TimeIndex, quote(ReadId) FROM zaradod_tbl_rec_bookmark"))
            .out;
    // Confirms the row exists before the scan; otherwise two empty results would compare equal
    // below. The '' is the unstamped ReadId.
    ASSERT_EQ(listed, QStringLiteral("140521094000|061|''\n"));
    r = cli({QStringLiteral("scan"), card.path()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count(u'\n'), 2);
    EXPECT_EQ(sqlite(folder + QStringLiteral("info"),
                     QStringLiteral("SELECT RecId, TimeIndex, quote(ReadId) FROM zaradod_tbl_rec_bookmark"))
                  .out,
              listed);
    EXPECT_TRUE(QDir(card.path() + QStringLiteral("/EMPTY/INNER")).exists());
    // The root holds a recording but no index, and listing it must not create one.
    EXPECT_FALSE(QFileInfo::exists(card.path() + QStringLiteral("/info")));
}

// The calls build on one another through the index in EVENT, so their order matters.
TEST(LibraryTools, CliBookmarksAndMemo)
{
    QTemporaryDir card;
    const QString file = makeFile(card.path(), QStringLiteral("EVENT/140521_092000_E0.mp4"));
    const QString bm = QStringLiteral("bookmarks");

    EXPECT_EQ(cli({bm, file, QStringLiteral("--json")}).out, QStringLiteral("[]\n"));
    EXPECT_EQ(cli({bm, file, QStringLiteral("--add"), QStringLiteral("20")}).out, QStringLiteral("20\n"));
    // The list comes back sorted by time, not in the order of adding.
    EXPECT_EQ(cli({bm, file, QStringLiteral("--add"), QStringLiteral("5")}).out, QStringLiteral("5\n20\n"));
    // Adding 5 again leaves a single 5 in the list.
    EXPECT_EQ(cli({bm, file, QStringLiteral("--add"), QStringLiteral("5"), QStringLiteral("--json")}).out,
              QStringLiteral("[5,20]\n"));
    EXPECT_EQ(cli({bm, file, QStringLiteral("--remove"), QStringLiteral("20"), QStringLiteral("--json")}).out,
              QStringLiteral("[5]\n"));
    EXPECT_EQ(fixtures::rows(card.path() + QStringLiteral("/EVENT/info"),
                             QStringLiteral("SELECT TimeIndex FROM zaradod_tbl_rec_bookmark")),
              QStringList{QStringLiteral("005")});
    EXPECT_EQ(cli({bm, file, QStringLiteral("--add"), QStringLiteral("-1")}).status, 2);
    EXPECT_EQ(cli({bm, card.path() + QStringLiteral("/nope.mp4")}).status, 2);
    // This file exists, so the refusal comes from its not being a recording, unlike the missing
    // file above.
    EXPECT_EQ(cli({bm, makeFile(card.path(), QStringLiteral("notes.txt"))}).status, 2);

    const QString memo = QStringLiteral("memo");
    EXPECT_EQ(cli({memo, file}).out, QStringLiteral("\n"));
    // Quotes, a semicolon, comment dashes and a whole statement must all be stored as plain text
    // and come back unchanged.
    const QString text = QStringLiteral("it's \"here\"; 급정거 -- '); DELETE FROM zaradod_tbl_rec_memo; --");
    ProcessRun r = cli({memo, file, QStringLiteral("--set"), text});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(cli({memo, file}).out, text + u'\n');
    // Lines given with LF are stored with CR LF and shown with LF again.
    EXPECT_EQ(cli({memo, file, QStringLiteral("--set"), QStringLiteral("one\ntwo")}).status, 0);
    // One expected row also shows that a second --set replaces the earlier memo. The eight UTF-16
    // units, three letters, CR, LF and three letters, make 32 hex digits.
    EXPECT_EQ(fixtures::rows(card.path() + QStringLiteral("/EVENT/info"),
                             QStringLiteral("SELECT hex(RecMemo) FROM zaradod_tbl_rec_memo WHERE RecMemo <> ''")),
              QStringList{QStringLiteral("6F006E0065000D000A00740077006F00")});  // UTF-16 text: CR LF is 0D00 0A00
    EXPECT_EQ(cli({memo, file}).out, QStringLiteral("one\ntwo\n"));
    // Setting an empty text succeeds and clears the memo, which then prints as a bare line end, as
    // it did before one was set.
    EXPECT_EQ(cli({memo, file, QStringLiteral("--set"), QString()}).status, 0);
    EXPECT_EQ(cli({memo, file}).out, QStringLiteral("\n"));
}
