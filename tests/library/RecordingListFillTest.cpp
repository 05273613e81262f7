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
