#include "RecordingListFill.h"
#include "ReclistTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using reclist::record;

namespace {
const RecordingListFill::Units kEnglish{QStringLiteral("h"), QStringLiteral("m"), QStringLiteral("s")};
const RecordingListFill::Units kKorean{QStringLiteral("시"), QStringLiteral("분"), QStringLiteral("초")};

RecordingRecord named(const QString &baseName, RecordingKind kind)
{
    return RecordingRecord(QString(), baseName + QStringLiteral(".mp4"), 0, kind);
}

std::vector<int> recIdsOf(const RecordingListFill::Result &result, const std::vector<RecordingRecord> &records)
{
    std::vector<int> ids;
    for (int index : result.playlist)
        ids.push_back(static_cast<int>(records[static_cast<size_t>(index)].recId));
    return ids;
}
}  // namespace

TEST(RecordingListFill, LineTextReadsEachNameLayout)
{
    struct Case {
        const char *baseName;
        RecordingKind kind;
        const RecordingListFill::Units *units;
        QString expected;
    };
    const Case cases[] = {
        {"H140521_093015_E", RecordingKind::Event, &kEnglish, QStringLiteral("114.05.21 - 09h30m15s")},  // A
        {"140521_093015_E0", RecordingKind::Event, &kEnglish, QStringLiteral("114.05.21 - 09h30m15s")},  // B
        {"20140521_093015_E", RecordingKind::Event, &kEnglish,
         QStringLiteral("120140521_093015_E")},  // 17: shown whole
        {"xx140521_093015_P0", RecordingKind::Parking, &kEnglish, QStringLiteral("214.05.21 - 09h30m15s")},  // C
        // other cameras' layouts D, E and F
        {"20230415_081530_NF", RecordingKind::Normal, &kEnglish, QStringLiteral("023.04.15 - 08h15m30s")},
        {"2023_0415_081530_001F", RecordingKind::Event, &kEnglish, QStringLiteral("123.04.15 - 08h15m30s")},
        {"PA20230415-081530-000123F", RecordingKind::Parking, &kKorean, QStringLiteral("223.04.15 - 08시15분30초")},
        {"2023_0415_081530_001Fx", RecordingKind::Normal, &kEnglish, QStringLiteral("02023_0415_081530_001Fx")},
        {"140521_093015_I0", RecordingKind::Normal, &kKorean, QStringLiteral("014.05.21 - 09시30분15초")},
        // an unknown length keeps its first letter: the kind digit is the list's selector
        {"odd", RecordingKind::Normal, &kEnglish, QStringLiteral("0odd")},
    };
    for (const Case &c : cases) {
        const RecordingRecord r = named(QString::fromLatin1(c.baseName), c.kind);
        EXPECT_EQ(RecordingListFill::lineText(r, *c.units), c.expected) << c.baseName;
    }
}

TEST(RecordingListFill, OrderAndPlaylistMapping)
{
    const std::vector<RecordingRecord> records{record(1), record(2), record(3)};
    const auto down = RecordingListFill::build(records, false, {}, 0, kEnglish);
    EXPECT_EQ(down.playlist, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(recIdsOf(down, records), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(down.playlistPosition, 2);
    ASSERT_EQ(down.rowCount(), 6);  // names without a date: each recording a drive of its own

    const auto up = RecordingListFill::build(records, true, {}, 0, kEnglish);
    EXPECT_EQ(up.playlist, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(up.playlistPosition, 0);
}

TEST(RecordingListFill, FiltersAndTheLongListThreshold)
{
    std::vector<RecordingRecord> records = reclist::minutes(11);
    records[5].kind = RecordingKind::Event;
    records[7].kind = RecordingKind::Parking;

    auto r = RecordingListFill::build(records, true, {true, true, true}, -1, kEnglish);
    EXPECT_FALSE(r.longList);
    EXPECT_EQ(r.rowCount(), 12);  // one drive: its header and eleven recordings
    EXPECT_EQ(r.playlistPosition, -1);

    // the playing recording (5) filtered out: no position
    r = RecordingListFill::build(records, true, {true, false, true}, 5, kEnglish);
    EXPECT_EQ(r.rowCount(), 11);
    EXPECT_EQ(r.playlistPosition, -1);
    EXPECT_EQ(std::count(r.playlist.begin(), r.playlist.end(), 5), 0);

    r = RecordingListFill::build(records, false, {false, false, true}, 7, kEnglish);
    EXPECT_EQ(r.playlist, std::vector<int>{7});
    EXPECT_EQ(r.playlistPosition, 0);
    EXPECT_TRUE(r.text(1).startsWith(QLatin1Char('2')));

    records.push_back(record(140521100000.0));
    // the total decides: twelve recordings get the long list even when one line is left
    r = RecordingListFill::build(records, true, {false, true, false}, -1, kEnglish);
    EXPECT_TRUE(r.longList);
    EXPECT_EQ(r.playlist, std::vector<int>{5});

    // nothing of the shown kind
    records[5].kind = RecordingKind::Normal;
    r = RecordingListFill::build(records, true, {false, true, false}, 3, kEnglish);
    EXPECT_EQ(r.rowCount(), 0);
    EXPECT_TRUE(r.playlist.empty());
    EXPECT_EQ(r.playlistPosition, -1);

    EXPECT_EQ(RecordingListFill::build({}, true, {}, -1, kEnglish).rowCount(), 0);
}

namespace {
// Three drives of 2014-05-21: one-minute files from 09:00 with an event inside, two files from
// 09:20, and a parking recording at 11:00. Records in ascending RecId, as the scan gives them.
std::vector<RecordingRecord> threeDrives()
{
    const auto at = [](const char *folder, const char *name, double recId, RecordingKind kind) {
        return RecordingRecord(QString::fromLatin1(folder), QString::fromLatin1(name), recId, kind);
    };
    return {
        at("", "140521_090000_I0.mp4", 140521090000.0, RecordingKind::Normal),
        at("", "140521_090100_I0.mp4", 140521090100.0, RecordingKind::Normal),
        at("", "140521_090200_I0.mp4", 140521090200.0, RecordingKind::Normal),
        at("EVENT/", "140521_090230_E0.mp4", 140521090230.0, RecordingKind::Event),
        at("", "140521_092000_I0.mp4", 140521092000.0, RecordingKind::Normal),
        at("", "140521_092100_I0.mp4", 140521092100.0, RecordingKind::Normal),
        at("PARK/", "140521_110000_P0.mp4", 140521110000.0, RecordingKind::Parking),
    };
}

// What each row shows: "H<drive>" for a header, else the record index of its line.
std::vector<QString> rowsOf(const RecordingListFill::Result &r)
{
    std::vector<QString> rows;
    for (int row = 0; row < r.rowCount(); ++row) {
        const int drive = r.driveOfRow(row);
        rows.push_back(drive >= 0 ? QStringLiteral("H%1").arg(drive)
                                  : QString::number(r.playlist[size_t(r.lineOfRow(row))]));
    }
    return rows;
}

std::vector<QString> texts(std::initializer_list<const char *> items)
{
    std::vector<QString> out;
    for (const char *item : items)
        out.push_back(QString::fromLatin1(item));
    return out;
}
}  // namespace

TEST(RecordingListFill, DrivesGetAHeaderOverTheirShownRecordingsInEitherOrder)
{
    const std::vector<RecordingRecord> records = threeDrives();
    struct Case {
        const char *what;
        bool ascending;
        RecordingListFill::Filter filter;
        std::vector<QString> rows;
        std::vector<int> playlist;
    };
    const Case cases[] = {
        {"all, oldest first",
         true,
         {},
         texts({"H0", "0", "1", "2", "3", "H1", "4", "5", "H2", "6"}),
         {0, 1, 2, 3, 4, 5, 6}},
        {"all, newest first",
         false,
         {},
         texts({"H2", "6", "H1", "5", "4", "H0", "3", "2", "1", "0"}),
         {6, 5, 4, 3, 2, 1, 0}},
        // a drive with nothing listed goes, header and all
        {"no parking",
         true,
         {true, true, false},
         texts({"H0", "0", "1", "2", "3", "H1", "4", "5"}),
         {0, 1, 2, 3, 4, 5}},
        {"events only", false, {false, true, false}, texts({"H0", "3"}), {3}},
    };
    for (const Case &c : cases) {
        const auto r = RecordingListFill::build(records, c.ascending, c.filter, -1, kEnglish);
        EXPECT_EQ(rowsOf(r), c.rows) << c.what;
        EXPECT_EQ(r.playlist, c.playlist) << c.what;
        // every line is drawn on its own row, beneath its drive's header
        for (int line = 0; line < int(r.playlist.size()); ++line) {
            EXPECT_EQ(r.lineOfRow(r.rowOfLine(line)), line) << c.what;
            EXPECT_EQ(r.headerRow(r.driveOfLine(line)) < r.rowOfLine(line), true) << c.what;
        }
    }
}

TEST(RecordingListFill, HeaderTellsTheDriveInTheListsLanguage)
{
    const auto r = RecordingListFill::build(threeDrives(), true, {}, -1, kEnglish);
    // the event (one-minute estimate) ends the first drive at 09:03:30
    EXPECT_EQ(r.text(0), QStringLiteral("-14.05.21 09:00~09:03 3m E1"));
    EXPECT_EQ(r.text(5), QStringLiteral("-14.05.21 09:20~09:22 2m"));
    EXPECT_EQ(r.text(8), QStringLiteral("-14.05.21 11:00~11:01 1m P1"));
    EXPECT_EQ(r.text(1), QStringLiteral("014.05.21 - 09h00m00s"));
    RecordingListFill::Units korean = kKorean;
    korean.events = QStringLiteral("이벤트%1");
    EXPECT_EQ(r.headerText(0, &korean), QStringLiteral("14.05.21 09:00~09:03 3분 이벤트1"));

    // collapsed: '+' and the header alone; its lines map to the header's row
    const auto shared = std::make_shared<const std::vector<RecordingRecord>>(threeDrives());
    const auto folded =
        RecordingListFill::build(shared, RecordingListFill::drives(*shared), true, {}, 1, {1, 0, 0}, kEnglish);
    EXPECT_EQ(rowsOf(folded), texts({"H0", "H1", "4", "5", "H2", "6"}));
    EXPECT_TRUE(folded.text(0).startsWith(QLatin1Char('+')));
    EXPECT_EQ(folded.playlist.size(), 7u);  // the play list keeps the folded drive's recordings
    EXPECT_EQ(folded.playlistPosition, 1);
    EXPECT_EQ(folded.rowOfLine(1), 0);
    EXPECT_EQ(folded.rowOfLine(4), 2);
    EXPECT_EQ(folded.firstLine(1), 4);
    EXPECT_EQ(folded.lineOfRow(0), -1);
    EXPECT_EQ(folded.lineOfRow(99), -1);
}

TEST(RecordingListFill, KnownLengthsAndDistancesReplaceTheEstimates)
{
    const std::vector<RecordingRecord> records = threeDrives();
    // estimated from the names: three drives
    EXPECT_EQ(RecordingListFill::drives(records)->drives.size(), 3u);

    // the first file really lasted 30 s: a gap of 30 s ends its drive
    std::vector<float> seconds(records.size(), -1.0F);
    seconds[0] = 30;
    auto found = RecordingListFill::drives(records, seconds);
    ASSERT_EQ(found->drives.size(), 4u);
    EXPECT_EQ(found->drives[0].last, 0);
    EXPECT_EQ(found->driveOf(3), 1);

    // the 09:21 file lasted until 11:00 (a long file): the parking recording continues its drive
    seconds = std::vector<float>(records.size(), -1.0F);
    seconds[5] = 99 * 60;
    std::vector<float> meters{500, 500, 500, 0, 200, 300, 0};
    found = RecordingListFill::drives(records, seconds, meters);
    ASSERT_EQ(found->drives.size(), 2u);
    EXPECT_EQ(found->drives[1].first, 4);
    EXPECT_EQ(found->drives[1].last, 6);
    EXPECT_DOUBLE_EQ(found->drives[0].meters, 1500);
    const auto shared = std::make_shared<const std::vector<RecordingRecord>>(records);
    const auto r = RecordingListFill::build(shared, found, true, {}, -1, {}, kEnglish);
    EXPECT_EQ(r.headerText(0), QStringLiteral("14.05.21 09:00~09:03 3m 1.5km E1"));
    EXPECT_EQ(r.headerText(1), QStringLiteral("14.05.21 09:20~11:01 1h41m 0.5km P1"));
    // a distance not known for one recording leaves the drive's out
    meters[4] = -1;
    EXPECT_LT(RecordingListFill::drives(records, seconds, meters)->drives[1].meters, 0);
}

TEST(RecordingDrives, LengthsEstimatedFromTheFoldersTypicalGap)
{
    // one-minute files with a second of jitter, then a pause of 36 minutes and a lone file
    std::vector<RecordingRecord> records;
    for (double recId :
         {140521090000.0, 140521090100.0, 140521090201.0, 140521090300.0, 140521090400.0, 140521094000.0})
        records.emplace_back(QString(), QStringLiteral("x.mp4"), recId);
    const std::vector<float> lengths = RecordingDrives::lengths(records, {});
    // the typical minute, never past the next start
    EXPECT_EQ(lengths, (std::vector<float>{60, 60, 59, 60, 60, 60}));
    // what is known stays as it is
    EXPECT_EQ(RecordingDrives::lengths(records, {-1, 61.5F})[1], 61.5F);
    // no date in the name: no length, and a drive of its own
    records.emplace_back(QString(), QStringLiteral("y.mp4"), 140599090000.0);
    EXPECT_EQ(RecordingDrives::lengths(records, {}).back(), -1.0F);
    EXPECT_EQ(RecordingDrives::startSeconds(140599090000.0), -1);
    EXPECT_EQ(RecordingDrives::startSeconds(102000000.0), 86400);  // 2000-01-02 00:00:00
    EXPECT_EQ(RecordingDrives::group(records, RecordingDrives::lengths(records, {}), {}).size(), 3u);
}

TEST(RecordingRecord, KeepsEveryNameAndSharesItsFolder)
{
    const RecordingRecord::Folder folder = RecordingRecord::folder(QStringLiteral("DCIM/100REC/"));
    const RecordingRecord a(folder, QStringLiteral("xx140521_093015_P0.avi"), 140521093015.0, RecordingKind::Parking);
    EXPECT_EQ(a.relativePath(), QStringLiteral("DCIM/100REC/xx140521_093015_P0.avi"));
    EXPECT_EQ(a.baseName(), QStringLiteral("xx140521_093015_P0"));
    EXPECT_EQ(a.extension(), QStringLiteral("avi"));
    // a name beyond Latin-1 keeps its own text; the folder stays what it was
    RecordingRecord b(folder, QStringLiteral("가140521_093015_E.mp4"));
    EXPECT_EQ(b.fileName(), QStringLiteral("가140521_093015_E.mp4"));
    EXPECT_EQ(b.folderPrefix(), QStringLiteral("DCIM/100REC/"));
    b.setFileName(QStringLiteral("140521_093015_E0.mp4"));
    EXPECT_EQ(b.relativePath(), QStringLiteral("DCIM/100REC/140521_093015_E0.mp4"));
    b.setFolderPrefix(QString());
    EXPECT_EQ(b.relativePath(), QStringLiteral("140521_093015_E0.mp4"));
    EXPECT_EQ(RecordingRecord().relativePath(), QString());
}

// Other cameras' longer names stay in place with their digits packed; names that cannot be
// packed keep their own text. Every one reads back whole, its folder too.
TEST(RecordingRecord, LongNamesReadBackWhole)
{
    const RecordingRecord::Folder folder = RecordingRecord::folder(QStringLiteral("DCIM/Front/"));
    const char *names[] = {
        "2023_0415_081530_001F.MP4",
        "NO20230415-081530-000123F.MP4",
        "a_long_name_without_digits.mp4",
        "1234567890123456789012345678901234567890123.mp4",
        "7.mp4",
        "x9",
        "0123456789012345678901234567.mp4",
    };
    for (const char *n : names) {
        const QString name = QString::fromLatin1(n);
        RecordingRecord r(folder, name);
        EXPECT_EQ(r.relativePath(), QStringLiteral("DCIM/Front/") + name) << n;
        r.setFolderPrefix(QStringLiteral("EMR/"));
        EXPECT_EQ(r.relativePath(), QStringLiteral("EMR/") + name) << n;
        r.setFileName(QStringLiteral("가") + name);
        EXPECT_EQ(r.fileName(), QStringLiteral("가") + name) << n;
        r.setFileName(name);
        EXPECT_EQ(r.relativePath(), QStringLiteral("EMR/") + name) << n;
    }
}

// The rear file of a two-file recording, from the front's record alone.
TEST(RecordingRecord, RearPathOfAPair)
{
    const struct {
        const char *prefix;
        const char *front;
        int offset;
        bool sibling;
        const char *rear;
    } cases[] = {
        {"", "20230415_081530_NF.mp4", 0, false, "20230415_081530_NR.mp4"},
        {"DCIM/Front/", "2023_0415_081530_001F.MP4", 1, true, "DCIM/Rear/2023_0415_081531_001R.MP4"},
        {"Normal/F/", "NO20230415-081530-000123F.MP4", -2, true, "Normal/R/NO20230415-081528-000123R.MP4"},
        {"front/", "EV20230415-081530-000123A.MP4", 2, true, "rear/EV20230415-081532-000123B.MP4"},
        {"DCIM/", "EV20230415-081530-000123A.MP4", 0, false, "DCIM/EV20230415-081530-000123B.MP4"},
    };
    for (const auto &c : cases) {
        RecordingRecord r(QString::fromLatin1(c.prefix), QString::fromLatin1(c.front));
        EXPECT_FALSE(r.hasRear());
        EXPECT_EQ(r.rearRelativePath(), QString());
        r.setRear(c.offset, c.sibling);
        EXPECT_TRUE(r.hasRear());
        EXPECT_EQ(r.rearOffsetSeconds(), c.offset);
        EXPECT_EQ(r.rearInSiblingFolder(), c.sibling);
        EXPECT_EQ(r.rearRelativePath(), QString::fromLatin1(c.rear)) << c.front;
        // The name and folder are the front's, whatever happens to them.
        EXPECT_EQ(r.relativePath(), QString::fromLatin1(c.prefix) + QString::fromLatin1(c.front));
    }
}
