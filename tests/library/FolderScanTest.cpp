#include "FolderScanner.h"
#include "IndexFile.h"
#include "LibraryFixtures.h"
#include "RecordingIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using fixtures::exists;
using fixtures::makeDir;
using fixtures::makeFile;

namespace {
struct FolderScan : ::testing::Test {
    QTemporaryDir dir;
    QString root() const { return dir.path() + u'/'; }

    static FolderScanner::Options options(qint32 stamp = 1000)
    {
        FolderScanner::Options o;
        o.busyTimeoutMs = 200;
        o.scanStamp = stamp;
        return o;
    }
    static QStringList paths(const FolderScanner::Result &r)
    {
        QStringList out;
        for (const RecordingRecord &rec : r.recordings)
            out << rec.relativePath();
        return out;
    }
};
}  // namespace

TEST_F(FolderScan, ListsRecordingsByRecIdAcrossFolders)
{
    makeFile(dir.path(), QStringLiteral("140521_093015_I0.mp4"));
    makeFile(dir.path(), QStringLiteral("EVENT/140521_092000_E0.mp4"));
    makeFile(dir.path(), QStringLiteral("notes.txt"));
    makeFile(dir.path(), QStringLiteral("PARK/H140520_235959_P.MP4"));

    const auto r = FolderScanner::scanRecordingFolder(root(), options());
    EXPECT_FALSE(r.cancelled);
    ASSERT_EQ(r.recordings.size(), 3u);
    EXPECT_EQ(paths(r),
              QStringList({QStringLiteral("PARK/H140520_235959_P.MP4"), QStringLiteral("EVENT/140521_092000_E0.mp4"),
                           QStringLiteral("140521_093015_I0.mp4")}));
    const RecordingRecord &event = r.recordings[1];
    EXPECT_EQ(event.folderPrefix(), QStringLiteral("EVENT/"));
    EXPECT_EQ(event.baseName(), QStringLiteral("140521_092000_E0"));
    EXPECT_EQ(event.extension(), QStringLiteral("mp4"));
    EXPECT_EQ(event.recId, 140521092000.0);
    EXPECT_EQ(event.kind, RecordingKind::Event);
    EXPECT_EQ(r.recordings[0].kind, RecordingKind::Parking);
    EXPECT_TRUE(r.recordings[2].folderPrefix().isEmpty());
    EXPECT_EQ(r.scanStamp, 1000);
}

TEST_F(FolderScan, DepthAndSubFolderNameRules)
{
    const struct {
        const char *path;
        bool found;
    } cases[] = {
        {"A/140101_000001_I0.mp4", true},
        {"A/B/140101_000002_I0.mp4", true},
        {"A/B/C/140101_000003_I0.mp4", true},     // three levels below: found
        {"A/B/C/D/140101_000004_I0.mp4", false},  // four levels below: not
        {"SIXTEEN_CHARS_16/140101_000005_I0.mp4", true},
        {"SEVENTEEN_CHARS17/140101_000006_I0.mp4", false},
    };
    for (const auto &c : cases)
        makeFile(dir.path(), QString::fromLatin1(c.path));
    makeDir(dir.path(), QStringLiteral("LONELY/SEVENTEEN_CHARS_XY"));

    const auto r = FolderScanner::scanRecordingFolder(root(), options());
    const QStringList found = paths(r);
    for (const auto &c : cases)
        EXPECT_EQ(found.contains(QString::fromLatin1(c.path)), c.found) << c.path;
    // Skipped folders still count as entries: their parents are not pruned.
    EXPECT_TRUE(exists(dir.path(), QStringLiteral("A/B/C/D")));
    EXPECT_TRUE(exists(dir.path(), QStringLiteral("LONELY/SEVENTEEN_CHARS_XY")));
}

TEST_F(FolderScan, PrunesFoldersWithoutRecordings)
{
    // An empty sub-folder with only an index file goes; a folder holding it keeps itself
    // (it had a sub-folder entry), a folder with other files keeps them and loses its index.
    makeFile(dir.path(), QStringLiteral("140521_093015_I0.mp4"));
    makeFile(dir.path(), QStringLiteral("EMPTY/info"), "x");
    makeDir(dir.path(), QStringLiteral("OUTER/INNER"));
    makeFile(dir.path(), QStringLiteral("OTHER/notes.txt"), "keep");
    makeFile(dir.path(), QStringLiteral("OTHER/info"), "x");

    const auto r = FolderScanner::scanRecordingFolder(root(), options());
    EXPECT_EQ(r.recordings.size(), 1u);
    EXPECT_FALSE(exists(dir.path(), QStringLiteral("EMPTY")));
    EXPECT_FALSE(exists(dir.path(), QStringLiteral("OUTER/INNER")));
    EXPECT_TRUE(exists(dir.path(), QStringLiteral("OUTER")));
    EXPECT_TRUE(exists(dir.path(), QStringLiteral("OTHER/notes.txt")));
    EXPECT_FALSE(exists(dir.path(), QStringLiteral("OTHER/info")));
}

// The folder the user chose is never removed, empty or not; its stale index goes, as any
// folder's without recordings does, and empty folders below it are still pruned.
TEST_F(FolderScan, ChosenFolderIsKept)
{
    const struct {
        QStringList files;  // under the chosen folder; a name ending in '/' is a folder
        QStringList kept;
        QStringList gone;
    } cases[] = {
        {{"info"}, {""}, {"info"}},
        {{"EMPTY/"}, {""}, {"EMPTY"}},
        {{"info", "readme.txt"}, {"", "readme.txt"}, {"info"}},
        {{"A/B/", "A/info"}, {"", "A/info"}, {"A/B"}},  // A held B when it was listed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.files.join(u' ').toStdString());
        QTemporaryDir parent;
        const QString chosen = parent.path() + QStringLiteral("/card/");
        makeDir(chosen, QString());
        for (const QString &name : c.files) {
            if (name.endsWith(u'/'))
                makeDir(chosen, name);
            else
                makeFile(chosen, name, "x");
        }
        EXPECT_TRUE(FolderScanner::scanRecordingFolder(chosen, options()).recordings.empty());
        for (const QString &name : c.kept)
            EXPECT_TRUE(exists(chosen, name)) << name.toStdString();
        for (const QString &name : c.gone)
            EXPECT_FALSE(exists(chosen, name)) << name.toStdString();
    }
}

// A reading scan (the command-line listing) lists the same recordings and changes nothing:
// no folder pruned, no index stamped, purged or created.
TEST_F(FolderScan, ReadingScanChangesNothingOnTheDisk)
{
    makeFile(dir.path(), QStringLiteral("140521_093015_I0.mp4"));
    const QString event = makeFile(dir.path(), QStringLiteral("EVENT/140521_092000_E0.mp4"));
    makeFile(dir.path(), QStringLiteral("EMPTY/info"), "x");
    makeDir(dir.path(), QStringLiteral("OUTER/INNER"));
    const QString folder = root() + QStringLiteral("EVENT/");
    {
        RecordingIndex index;
        index.load(folder, 140521092000);
        ASSERT_TRUE(index.addBookmark(5));
        index.load(folder, 140521094000);  // a recording no longer on the card
        ASSERT_TRUE(index.addBookmark(61));
    }
    const QStringList rowsBefore = fixtures::dumpIndex(folder);
    const QByteArray bytesBefore = [&] {
        QFile f(IndexFile::pathIn(folder));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(bytesBefore.isEmpty());

    FolderScanner::Options reading = options(2000);
    reading.upkeep = false;
    EXPECT_TRUE(
        FolderScanner::scanRecordingFolder(root() + QStringLiteral("OUTER/INNER/"), reading).recordings.empty());
    const auto r = FolderScanner::scanRecordingFolder(root(), reading);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(paths(r),
              QStringList({QStringLiteral("EVENT/140521_092000_E0.mp4"), QStringLiteral("140521_093015_I0.mp4")}));
    EXPECT_TRUE(exists(dir.path(), QStringLiteral("EMPTY/info")));
    EXPECT_TRUE(exists(dir.path(), QStringLiteral("OUTER/INNER")));
    EXPECT_FALSE(exists(dir.path(), QStringLiteral("info")));
    EXPECT_EQ(fixtures::dumpIndex(folder), rowsBefore);
    QFile after(IndexFile::pathIn(folder));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytesBefore);
    EXPECT_TRUE(QFileInfo::exists(event));
}

TEST_F(FolderScan, DuplicatesAndTies)
{
    // Same name but the extension, one folder: only the first in enumeration order is listed.
    makeFile(dir.path(), QStringLiteral("DUP/20140521_093015_I0.avi"));
    makeFile(dir.path(), QStringLiteral("DUP/20140521_093015_I0.mp4"));
    // Same RecId in different folders: both, in scan order.
    makeFile(dir.path(), QStringLiteral("X/140601_120000_I0.mp4"));
    makeFile(dir.path(), QStringLiteral("Y/140601_120000_E0.mp4"));
    makeFile(dir.path(), QStringLiteral("Z/140601_120000_P0.mp4"));

    FolderScanner::Result walked;
    const std::vector<CRecListData> entries = FolderScanner::collect(root(), options(), walked);
    ASSERT_EQ(entries.size(), 4u);
    const auto r = FolderScanner::scanRecordingFolder(root(), options());
    ASSERT_EQ(r.recordings.size(), 4u);
    EXPECT_EQ(r.recordings[0].folderPrefix(), QStringLiteral("DUP/"));
    QStringList scanOrder;
    for (const CRecListData &e : entries) {
        if (e.subFolder != QStringLiteral("DUP"))
            scanOrder << e.subFolder + u'/' + e.fileName;
    }
    EXPECT_EQ(paths(r).mid(1), scanOrder);
}

TEST_F(FolderScan, StampsPresentAndPurgesAbsentRows)
{
    for (FolderScanner::Marking marking : {FolderScanner::Marking::PerFolder, FolderScanner::Marking::PerRecording}) {
        SCOPED_TRACE(marking == FolderScanner::Marking::PerFolder ? "per folder" : "per recording");
        QTemporaryDir card;
        const QString sub = card.path() + QStringLiteral("/EVENT/");
        makeFile(sub, QStringLiteral("140521_092000_E0.mp4"));
        makeFile(sub, QStringLiteral("140521_093000_E0.mp4"));
        fixtures::makeIndex(sub);
        const QString info = sub + QStringLiteral("info");
        fixtures::exec(
            info,
            QStringLiteral("INSERT INTO zaradod_tbl_rec_memo VALUES ('140521092000', 'present, stamped before', '900');"
                           "INSERT INTO zaradod_tbl_rec_memo VALUES ('140521093000', 'present, new', NULL);"
                           "INSERT INTO zaradod_tbl_rec_memo VALUES ('140521080000', 'gone, stamped before', '900');"
                           "INSERT INTO zaradod_tbl_rec_memo VALUES ('140521081000', 'gone, typed since', NULL);"
                           "INSERT INTO zaradod_tbl_rec_bookmark VALUES ('140521092000', '005', '900');"
                           "INSERT INTO zaradod_tbl_rec_bookmark VALUES ('140521093000', '010', '');"
                           "INSERT INTO zaradod_tbl_rec_bookmark VALUES ('140521080000', '015', '900');"
                           "INSERT INTO zaradod_tbl_rec_bookmark VALUES ('140521081000', '020', '');"));
        // The root has no index file and none is created.
        auto o = options(2000);
        o.marking = marking;
        const auto r = FolderScanner::scanRecordingFolder(card.path(), o);
        EXPECT_EQ(r.recordings.size(), 2u);
        EXPECT_TRUE(r.unstampedFolders.isEmpty());
        EXPECT_FALSE(exists(card.path(), QStringLiteral("info")));
        EXPECT_EQ(fixtures::dumpIndex(sub),
                  QStringList({QStringLiteral("bookmark|140521092000|005|2000"),
                               QStringLiteral("bookmark|140521093000|010|2000"),
                               QStringLiteral("memo|140521081000|gone, typed since|NULL"),
                               QStringLiteral("memo|140521092000|present, stamped before|2000"),
                               QStringLiteral("memo|140521093000|present, new|2000")}));
    }
}

TEST_F(FolderScan, LockedIndexIsLeftUnchangedAndScanCompletes)
{
    makeFile(dir.path(), QStringLiteral("140521_092000_E0.mp4"));
    fixtures::makeIndex(root());
    fixtures::exec(root() + QStringLiteral("info"),
                   QStringLiteral("INSERT INTO zaradod_tbl_rec_memo VALUES ('140521092000', 'mine', '900');"
                                  "INSERT INTO zaradod_tbl_rec_bookmark VALUES ('140521092000', '005', '900');"
                                  "INSERT INTO zaradod_tbl_rec_bookmark VALUES ('130101000000', '006', '900');"));
    const QStringList before = fixtures::dumpIndex(root());
    {
        fixtures::LockHolder lock(root() + QStringLiteral("info"));
        ASSERT_TRUE(lock.locked());
        const auto r = FolderScanner::scanRecordingFolder(root(), options(3000));
        EXPECT_EQ(r.recordings.size(), 1u);
        EXPECT_EQ(r.unstampedFolders, QStringList{QString()});
    }
    EXPECT_EQ(fixtures::dumpIndex(root()), before);
}

TEST_F(FolderScan, ReportsProgressAndCanBeCancelled)
{
    for (int f = 0; f < 5; ++f) {
        for (int i = 0; i < 3; ++i)
            makeFile(dir.path(), QStringLiteral("F%1/14%2%3_000000_I0.mp4").arg(f).arg(f + 10).arg(i + 10));
    }
    fixtures::makeIndex(dir.path() + QStringLiteral("/F0/"));
    fixtures::exec(dir.path() + QStringLiteral("/F0/info"),
                   QStringLiteral("INSERT INTO zaradod_tbl_rec_memo VALUES ('999999999999', 'gone', '1')"));

    std::atomic<bool> cancel{true};
    auto o = options();
    o.cancel = &cancel;
    const auto stopped = FolderScanner::scanRecordingFolder(root(), o);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.recordings.empty());
    EXPECT_EQ(fixtures::dumpIndex(dir.path() + QStringLiteral("/F0/")).size(), 1);  // nothing purged

    cancel = false;
    std::vector<std::pair<int, int>> reports;
    o.progress = [&](int folders, int recordings) { reports.emplace_back(folders, recordings); };
    const auto r = FolderScanner::scanRecordingFolder(root(), o);
    EXPECT_EQ(r.recordings.size(), 15u);
    EXPECT_EQ(r.folders, 6);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().second, 15);
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i].first, reports[i - 1].first);
    EXPECT_TRUE(fixtures::dumpIndex(dir.path() + QStringLiteral("/F0/")).isEmpty());
}

TEST_F(FolderScan, UnlistableFolderIsNeitherPrunedNorPurged)
{
    // A folder that cannot be listed (no read permission) but whose files can still be opened:
    // without the listing nothing is known about it, so its index must be left alone.
    const QString card = root() + QStringLiteral("card/");
    makeFile(card, QStringLiteral("140521_092000_E0.mp4"));
    fixtures::makeIndex(card);
    fixtures::exec(card + QStringLiteral("info"),
                   QStringLiteral("INSERT INTO zaradod_tbl_rec_memo VALUES ('140521092000', 'keep', '900');"
                                  "INSERT INTO zaradod_tbl_rec_bookmark VALUES ('140521092000', '005', '900');"));
    const QStringList before = fixtures::dumpIndex(card);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(card + QStringLiteral("info")).constData(), 0666), 0);
    ASSERT_EQ(chmod(QFile::encodeName(card).constData(), 0333), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Permissions do not bind root: scan as an ordinary user.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        const auto r = FolderScanner::scanRecordingFolder(card, options(5000));
        _exit(r.recordings.empty() && r.unreadableFolders == QStringList{QString()} ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(QFile::encodeName(card).constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(exists(card, QStringLiteral("140521_092000_E0.mp4")));
    EXPECT_EQ(fixtures::dumpIndex(card), before);
}
