/*
 * Runs the folder scan on real temporary folders and checks both what it returns and what it
 * leaves on the disk. A scan walks the chosen folder and its sub-folders, turns recording file
 * names into records ordered by RecId, and joins front and rear files. Unless upkeep is turned off
 * it also tends the disk: folders without recordings are pruned, and index rows are stamped with
 * the scan's number or purged. The tests therefore fill folders and indexes first, scan, and then
 * compare the records, the remaining files and the index rows.
 */
#include "FolderScanner.h"
#include "IndexFile.h"
#include "LibraryFixtures.h"
#include "RecordingIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using fixtures::exists;
using fixtures::makeDir;
using fixtures::makeFile;

namespace {
// Each test gets its own temporary folder, removed with the fixture, since a scan may delete files
// and folders in it.
struct FolderScan : ::testing::Test {
    QTemporaryDir dir;
    QString root() const { return dir.path() + u'/'; }

    static FolderScanner::Options options(qint32 stamp = 1000)
    {
        FolderScanner::Options o;
        // A short wait keeps the locked index test quick: the scan gives up on the lock after a
        // moment.
        o.busyTimeoutMs = 200;
        // Written into the index rows of recordings that are present, so a test picks a number
        // unlike the stamps already there to see which rows were touched.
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
    // RecId is the date and time digits read as one number, so 140520235959 comes before
    // 140521092000 and 140521093015, whatever folder holds them. The text file is not listed, and
    // an upper-case extension is accepted.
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
    // Two limits apply: at most three folders below the chosen one, and at most 16 characters in a
    // folder name. A folder with a name of 17 characters is passed over with everything in it.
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
        // The chosen folder lies inside the temporary one, so its removal by a scan would show in
        // the checks and would not disturb the cleanup of QTemporaryDir.
        QTemporaryDir parent;
        const QString chosen = parent.path() + QStringLiteral("/card/");
        makeDir(chosen, QString());
        for (const QString &name : c.files) {
            if (name.endsWith(u'/'))
                makeDir(chosen, name);
            else
                makeFile(chosen, name, "x");
        }
        // A sub-folder entry protects the index too, so A/info stays in the last case, whereas the
        // other file in the third case saves only itself.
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
        // A normal scan purges a bookmark of a missing recording even when it has no stamp, so
        // this row surviving shows that upkeep was really off.
        index.load(folder, 140521094000);  // a recording no longer on the card
        ASSERT_TRUE(index.addBookmark(61));
    }
    const QStringList rowsBefore = fixtures::dumpIndex(folder);
    // Equal rows alone would not reveal a rewrite of the file, so the raw bytes are kept as well.
    const QByteArray bytesBefore = [&] {
        QFile f(IndexFile::pathIn(folder));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(bytesBefore.isEmpty());

    FolderScanner::Options reading = options(2000);
    reading.upkeep = false;
    // INNER is scanned as the chosen folder first and then as a sub-folder of the root: in neither
    // role may a reading scan remove it.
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
    // The order in which the file system lists X, Y and Z is not fixed, so the expected order is
    // taken from the walk itself and not written out. Four entries remain of five files because
    // the DUP pair counts once.
    const std::vector<CRecListData> entries = FolderScanner::collect(root(), options(), walked);
    ASSERT_EQ(entries.size(), 4u);
    const auto r = FolderScanner::scanRecordingFolder(root(), options());
    ASSERT_EQ(r.recordings.size(), 4u);
    // DUP comes first by its RecId: the century is dropped from 20140521_093015, which gives
    // 140521093015, below 140601120000.
    EXPECT_EQ(r.recordings[0].folderPrefix(), QStringLiteral("DUP/"));
    QStringList scanOrder;
    for (const CRecListData &e : entries) {
        if (e.subFolder != QStringLiteral("DUP"))
            scanOrder << e.subFolder + u'/' + e.fileName;
    }
    // For equal RecIds the sort must be stable, so after DUP the three ties keep the order of the
    // walk.
    EXPECT_EQ(paths(r).mid(1), scanOrder);
}

TEST_F(FolderScan, StampsPresentAndPurgesAbsentRows)
{
    // Both ways of marking must leave the same rows. Each pass builds a new card because a scan
    // changes the index.
    for (FolderScanner::Marking marking : {FolderScanner::Marking::PerFolder, FolderScanner::Marking::PerRecording}) {
        SCOPED_TRACE(marking == FolderScanner::Marking::PerFolder ? "per folder" : "per recording");
        QTemporaryDir card;
        const QString sub = card.path() + QStringLiteral("/EVENT/");
        makeFile(sub, QStringLiteral("140521_092000_E0.mp4"));
        makeFile(sub, QStringLiteral("140521_093000_E0.mp4"));
        fixtures::makeIndex(sub);
        const QString info = sub + QStringLiteral("info");
        // Each row holds a RecId, then the text or time, then the stamp of the last scan. Both
        // tables get the four combinations of a file present or gone and a stamp set or missing.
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
        // Rows of present recordings get the stamp 2000 whatever they had before. Of the missing
        // ones, a memo survives only without a stamp, as 140521081000 does, because no scan has
        // marked it since it was typed. A bookmark goes either way, so both 015 and 020 are gone.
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
    // The second bookmark belongs to no file on the card and would be purged if the scan could
    // write, so it shows that not even part of the upkeep was done.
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
        // Folders are named relative to the chosen one, so the empty string stands for the chosen
        // folder itself. The lock costs only the stamps: the recording is still listed.
        EXPECT_EQ(r.unstampedFolders, QStringList{QString()});
    }
    EXPECT_EQ(fixtures::dumpIndex(root()), before);
}

TEST_F(FolderScan, ReportsProgressAndCanBeCancelled)
{
    // The names run from 141010_000000 to 141412_000000. The digits 13 and 14 in the month's place
    // do not keep a file from being listed, as the count of 15 below shows.
    for (int f = 0; f < 5; ++f) {
        for (int i = 0; i < 3; ++i)
            makeFile(dir.path(), QStringLiteral("F%1/14%2%3_000000_I0.mp4").arg(f).arg(f + 10).arg(i + 10));
    }
    fixtures::makeIndex(dir.path() + QStringLiteral("/F0/"));
    // A stamped memo without a file is what an undisturbed scan purges, so this row tells whether
    // the index was worked on.
    fixtures::exec(dir.path() + QStringLiteral("/F0/info"),
                   QStringLiteral("INSERT INTO zaradod_tbl_rec_memo VALUES ('999999999999', 'gone', '1')"));

    // Set before the scan starts, so no timing is involved. A cancelled scan must return no
    // partial list and leave the index alone: a purge based on half a walk would delete rows of
    // recordings that were not reached yet.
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
    // The chosen folder counts too: 1 + 5 = 6.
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
    // QTemporaryDir creates its folder for the owner alone, so it is opened up to let another user
    // pass through.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // Anyone may write the index, so if its rows stay it is because the scan left them, not
    // because it lacked permission on the file.
    ASSERT_EQ(chmod(QFile::encodeName(card + QStringLiteral("info")).constData(), 0666), 0);
    // 0333 grants write and search but not read: files can be opened by name or removed, but the
    // folder cannot be listed.
    ASSERT_EQ(chmod(QFile::encodeName(card).constData(), 0333), 0);

    // The user id belongs to the whole process, so it is given up in a child; the parent keeps its
    // rights for the checks and the cleanup.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The group is changed before the user, because after setuid() the right to change it is gone.
    if (child == 0) {
        // Permissions do not bind root: scan as an ordinary user.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        const auto r = FolderScanner::scanRecordingFolder(card, options(5000));
        // _exit() skips destructors and exit handlers; a normal return would let the child's copy
        // of the fixture delete the folder the parent still checks. 0 means that the folder was
        // reported unreadable with nothing listed, 4 any other outcome of the scan, and 3 that the
        // user could not be changed.
        _exit(r.recordings.empty() && r.unreadableFolders == QStringList{QString()} ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Read permission comes back before the assertions on the child, so the temporary folder can
    // be cleaned up after a failure too.
    chmod(QFile::encodeName(card).constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(exists(card, QStringLiteral("140521_092000_E0.mp4")));
    EXPECT_EQ(fixtures::dumpIndex(card), before);
}

// Names without a kind (layout E) take it from a kind folder at the card's root or in DCIM; names
// with one keep theirs; Photo folders there are not walked.
TEST_F(FolderScan, FoldersGiveTheKindOfNamesWithout)
{
    // Folder names are matched without regard to case. No two names here form a front and rear
    // pair, so each listed path stays a record of its own. Spellings such as DCIM and dcim have to
    // be separate folders, so the test needs a file system that respects case.
    const struct {
        const char *path;
        int kind;  // -1: not listed
    } cases[] = {
        {"2023_0415_080000_001F.MP4", 0},
        {"Event/2023_0415_080100_001F.MP4", 1},
        {"DCIM/EMR/2023_0415_080200_001F.MP4", 1},
        {"dcim/ro/2023_0415_080300_001F.MP4", 1},
        {"PARKING/2023_0415_080400_001F.MP4", 2},
        {"DCIM/Normal/2023_0415_080500_001F.MP4", 0},
        {"Movie/2023_0415_080600_001F.MP4", 0},
        {"DCIM/Event/F/2023_0415_080700_001F.MP4", 1},  // a channel folder inside a kind folder
        {"Parking/Rear/2023_0415_080800_001R.MP4", 2},
        {"DCIM/100MEDIA/2023_0415_080900_001F.MP4", 0},  // no kind folder
        {"X/Event/2023_0415_081000_001F.MP4", 0},        // not where a camera puts one
        {"DCIM/DCIM/Event/2023_0415_081100_001F.MP4", 0},
        {"Event/Event/2023_0415_081200_001F.MP4", 0},  // below a kind folder only F/R folders count
        {"Event/Sub/2023_0415_081300_001F.MP4", 0},
        {"Parking/20230415_081400_EF.mp4", 1},  // the name's kind wins
        {"Event/PA20230415-081500-000001F.MP4", 2},
        {"Parking/140521_093015_I0.mp4", 0},  // ours: as always
        {"EVENT/H140521_093016_P.mp4", 2},
        {"Photo/2023_0415_081600_001F.MP4", -1},
        {"DCIM/PHOTO/2023_0415_081700_001F.MP4", -1},
        {"DCIM/Photo/Sub/2023_0415_081800_001F.MP4", -1},
        {"Sub/Photo/2023_0415_081900_001F.MP4", 0},  // a Photo folder elsewhere is just a folder
    };
    for (const auto &c : cases)
        makeFile(dir.path(), QString::fromLatin1(c.path));

    const auto r = FolderScanner::scanRecordingFolder(root(), options());
    for (const auto &c : cases) {
        const auto found = std::find_if(r.recordings.begin(), r.recordings.end(), [&](const RecordingRecord &rec) {
            return rec.relativePath() == QString::fromLatin1(c.path);
        });
        if (c.kind < 0) {
            EXPECT_EQ(found, r.recordings.end()) << c.path;
            continue;
        }
        ASSERT_NE(found, r.recordings.end()) << c.path;
        EXPECT_EQ(int(found->kind), c.kind) << c.path;
    }
    // Three rows are marked -1. The exact count also catches a file that is listed twice or under
    // another path.
    EXPECT_EQ(r.recordings.size(), std::size(cases) - 3);
    EXPECT_TRUE(exists(dir.path(), QStringLiteral("Photo/2023_0415_081600_001F.MP4")));  // skipped, not pruned
}

// Front and rear files of one recording become one record, the front's, which finds its rear.
TEST_F(FolderScan, FrontAndRearFilesAreOneRecording)
{
    // A rear joins a front when both are in one folder or in matching channel folders, agree in
    // layout, number, kind, extension and mark pair, and lie at most two seconds apart in either
    // order. The distance is real time, not a difference of digits: 20231231-235959 and
    // 20240101-000000 are one second apart. In the nearest case the front at :30 takes the rear at
    // :30; the front at :31 is one second from both rears, but a rear serves one front, so it
    // takes :32.
    const struct {
        const char *what;
        QStringList files;
        QStringList listed;  // "path" or "path > rear path", in list order
    } cases[] = {
        {"layout D, one folder",
         {"20230415_081530_NF.mp4", "20230415_081530_NR.mp4"},
         {"20230415_081530_NF.mp4 > 20230415_081530_NR.mp4"}},
        {"layout E, A/B, rear a second later",
         {"Event/2023_0415_081531_001B.MP4", "Event/2023_0415_081530_001A.MP4"},
         {"Event/2023_0415_081530_001A.MP4 > Event/2023_0415_081531_001B.MP4"}},
        {"layout F, rear two seconds earlier",
         {"EV20230415-081530-000123F.MP4", "EV20230415-081528-000123R.MP4"},
         {"EV20230415-081530-000123F.MP4 > EV20230415-081528-000123R.MP4"}},
        {"across midnight and the year",
         {"NO20231231-235959-000007F.MP4", "NO20240101-000000-000007R.MP4"},
         {"NO20231231-235959-000007F.MP4 > NO20240101-000000-000007R.MP4"}},
        {"three seconds apart: two recordings",
         {"20230415_081530_NF.mp4", "20230415_081533_NR.mp4"},
         {"20230415_081530_NF.mp4", "20230415_081533_NR.mp4"}},
        {"front only", {"DCIM/20230415_081530_NF.mp4"}, {"DCIM/20230415_081530_NF.mp4"}},
        {"rear only: listed on its own", {"20230415_081530_NR.mp4"}, {"20230415_081530_NR.mp4"}},
        {"other numbers, kinds, extensions or mark pairs: no pair",
         {"NO20230415-081530-000123F.MP4", "NO20230415-081530-000124R.MP4", "20230415_081600_NF.mp4",
          "20230415_081600_ER.mp4", "2023_0415_081700_001F.MP4", "2023_0415_081700_001B.MP4", "20230415_081800_NF.mp4",
          "20230415_081800_NR.MP4"},
         {"NO20230415-081530-000123F.MP4", "NO20230415-081530-000124R.MP4", "20230415_081600_NF.mp4",
          "20230415_081600_ER.mp4", "2023_0415_081700_001F.MP4", "2023_0415_081700_001B.MP4", "20230415_081800_NF.mp4",
          "20230415_081800_NR.MP4"}},
        {"one folder apart: no pair",
         {"A/20230415_081530_NF.mp4", "B/20230415_081530_NR.mp4"},
         {"A/20230415_081530_NF.mp4", "B/20230415_081530_NR.mp4"}},
        {"each front its nearest rear",
         {"20230415_081530_NF.mp4", "20230415_081531_NF.mp4", "20230415_081530_NR.mp4", "20230415_081532_NR.mp4"},
         {"20230415_081530_NF.mp4 > 20230415_081530_NR.mp4", "20230415_081531_NF.mp4 > 20230415_081532_NR.mp4"}},
        {"sibling Front and Rear folders in DCIM",
         {"DCIM/Front/2023_0415_081530_001F.MP4", "DCIM/Rear/2023_0415_081531_001R.MP4"},
         {"DCIM/Front/2023_0415_081530_001F.MP4 > DCIM/Rear/2023_0415_081531_001R.MP4"}},
        {"F and R inside a kind folder",
         {"Normal/F/NO20230415-081530-000001F.MP4", "Normal/R/NO20230415-081530-000001R.MP4"},
         {"Normal/F/NO20230415-081530-000001F.MP4 > Normal/R/NO20230415-081530-000001R.MP4"}},
        {"FRONT and REAR at the root",
         {"FRONT/20230415_081530_PF.mp4", "REAR/20230415_081530_PR.mp4"},
         {"FRONT/20230415_081530_PF.mp4 > REAR/20230415_081530_PR.mp4"}},
        {"Front beside R, or a name of the other camera in a channel folder: no pair",
         {"Front/20230415_081530_NF.mp4", "R/20230415_081530_NR.mp4", "F/20230415_081600_NR.mp4",
          "R/20230415_081600_NR.mp4", "R/20230415_081700_NF.mp4", "R/20230415_081700_NR.mp4"},
         {"Front/20230415_081530_NF.mp4", "R/20230415_081530_NR.mp4", "F/20230415_081600_NR.mp4",
          "R/20230415_081600_NR.mp4", "R/20230415_081700_NF.mp4", "R/20230415_081700_NR.mp4"}},
        {"Front and Rear folders deeper down are just folders",
         {"X/Y/Front/20230415_081530_NF.mp4", "X/Y/Rear/20230415_081530_NR.mp4"},
         {"X/Y/Front/20230415_081530_NF.mp4", "X/Y/Rear/20230415_081530_NR.mp4"}},
        {"ours beside them, unpaired",
         {"20230415_081530_I0.mp4", "20230415_081530_NF.mp4", "20230415_081530_NR.mp4"},
         {"20230415_081530_I0.mp4", "20230415_081530_NF.mp4 > 20230415_081530_NR.mp4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own card, since several cases reuse the same times and their files
        // could otherwise pair with each other.
        QTemporaryDir card;
        for (const QString &file : c.files)
            makeFile(card.path(), file);
        const auto r = FolderScanner::scanRecordingFolder(card.path(), options());
        QStringList listed;
        for (const RecordingRecord &rec : r.recordings) {
            // A record without a rear is written as its path alone, so a pair that should not
            // exist and a pair that is missing both change the text.
            listed << (rec.hasRear() ? rec.relativePath() + QStringLiteral(" > ") + rec.rearRelativePath()
                                     : rec.relativePath());
            if (rec.hasRear()) {
                EXPECT_TRUE(exists(card.path(), rec.rearRelativePath())) << rec.rearRelativePath().toStdString();
            }
        }
        // Sorting both lists leaves the order out of this test; names with one RecId, such as _NF
        // and _ER of the same second, have no order of their own by time.
        std::sort(listed.begin(), listed.end());
        QStringList expected = c.listed;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
    }
}

// The index keeps the notes of both files: a pair's rear RecId is stamped like any recording's,
// so rows made under it (when it was listed alone) are not purged.
TEST_F(FolderScan, PairedRearKeepsItsIndexRows)
{
    makeFile(dir.path(), QStringLiteral("20230415_081530_NF.mp4"));
    makeFile(dir.path(), QStringLiteral("20230415_081531_NR.mp4"));
    {
        RecordingIndex index;
        index.load(root(), 230415081530);
        ASSERT_TRUE(index.addBookmark(5));
        index.load(root(), 230415081531);
        ASSERT_TRUE(index.addBookmark(7));
        index.load(root(), 230415090000);  // gone
        ASSERT_TRUE(index.addBookmark(9));
    }
    // The purge of the third row shows that upkeep ran, so the rear's row is not kept merely
    // because the scan did nothing.
    const auto r = FolderScanner::scanRecordingFolder(root(), options(4242));
    ASSERT_EQ(r.recordings.size(), 1u);
    // The one record carries the front's RecId, so the rear's is absent from the RecIds of the
    // list. Upkeep driven by those alone would purge the rear's row.
    EXPECT_EQ(r.recordings[0].recId, 230415081530.0);
    // Times are stored as three-digit text, hence 005 for second 5. The stamp column is left out,
    // so the query tests which rows survive, not how they were stamped.
    EXPECT_EQ(fixtures::rows(IndexFile::pathIn(root()),
                             QStringLiteral("SELECT RecId, TimeIndex FROM zaradod_tbl_rec_bookmark ORDER BY RecId")),
              QStringList({QStringLiteral("230415081530|005"), QStringLiteral("230415081531|007")}));
}
