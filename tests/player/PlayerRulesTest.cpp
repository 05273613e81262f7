/*
 * Pins the player's calculations to written-out results: which controls are enabled, rate labels,
 * gauge and volume steps, clock texts, slider positions, bookmark jumps and play order. The rule
 * functions are static and take all their input as arguments, so each test feeds them values and
 * compares the answers. The slider table is the exception: it holds state, and each build call
 * sets the duration that the following lookups use. The tests share no data and can run in any
 * order. Loops use EXPECT with the input in the message, so one run reports each wrong row.
 */
#include "PlayerRules.h"
#include "RecordingListFill.h"
#include "SliderPixelTable.h"

#include <gtest/gtest.h>

#include <utility>

using Mode = PlayerRules::Mode;

// The flags column matters only to bookmarks, and only while playing or paused. Full screen takes
// away capture/print and leaves the other groups as they are.
TEST(PlayerRules, EnablingTableOfEveryMode)
{
    struct Case {
        Mode mode;
        bool fullScreen, flags;
        PlayerRules::Enabling expected;  // capture/print, full screen, filters/sort, transport, bookmarks
    };
    const Case cases[] = {
        {Mode::Empty, false, false, {false, false, false, false, false}},
        {Mode::Empty, false, true, {false, false, false, false, false}},
        {Mode::Listing, false, false, {false, false, true, false, false}},
        {Mode::Listing, false, true, {false, false, true, false, false}},
        {Mode::Playing, false, false, {true, true, true, true, false}},
        {Mode::Playing, false, true, {true, true, true, true, true}},
        {Mode::Playing, true, true, {false, true, true, true, true}},
        {Mode::Paused, false, true, {true, true, true, true, true}},
        {Mode::Paused, true, false, {false, true, true, true, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlayerRules::enabling(c.mode, c.fullScreen, c.flags), c.expected)
            << "mode " << int(c.mode) << " full " << c.fullScreen << " flags " << c.flags;
}

// Each rate plays at the speed its label names; the commands reach "1/4x" to "4x".
TEST(PlayerRules, RateTable)
{
    // The array takes its size from kRateCount: with a smaller count this stops compiling, while a
    // larger one leaves trailing rows with a null label, so add a row along with a rate.
    const std::pair<const char *, double> rates[PlayerRules::kRateCount] = {
        {"1/8x", 0.125}, {"1/4x", 0.25}, {"1/2x", 0.5}, {"1x", 1.0}, {"2x", 2.0}, {"4x", 4.0}, {"8x", 8.0}};
    for (int i = 0; i < PlayerRules::kRateCount; ++i) {
        EXPECT_EQ(PlayerRules::rateLabel(i), QLatin1String(rates[i].first)) << i;
        EXPECT_DOUBLE_EQ(PlayerRules::rateFactor(i), rates[i].second) << i;
    }
    // Checking the named indexes by label ties them to the table: 1x is index 3, and the reachable
    // range is 1 to 5 of 0 to 6.
    EXPECT_EQ(PlayerRules::rateLabel(PlayerRules::kNormalRate), QStringLiteral("1x"));
    EXPECT_EQ(PlayerRules::rateLabel(PlayerRules::kSlowestReachable), QStringLiteral("1/4x"));
    EXPECT_EQ(PlayerRules::rateLabel(PlayerRules::kFastestReachable), QStringLiteral("4x"));
}

TEST(PlayerRules, GaugeFrameWheelAndOutputLevel)
{
    // The values fit steps of 2.5 less one, held to 0..87: 7.4 / 2.5 is 2 whole steps, giving
    // frame 1, while 7.5 makes 3, giving frame 2. At 222.5 the sum would be 88, so the upper limit
    // applies.
    const std::pair<double, int> frames[] = {{0, 0},    {-3, 0},     {4, 0},      {5, 1},      {7.4, 1}, {7.5, 2},
                                             {100, 39}, {219.9, 86}, {222.4, 87}, {222.5, 87}, {400, 87}};
    for (auto [speed, frame] : frames)
        EXPECT_EQ(PlayerRules::gaugeFrame(speed), frame) << speed;

    EXPECT_EQ(PlayerRules::wheelStep(50, 120), 51);
    EXPECT_EQ(PlayerRules::wheelStep(50, 240), 49);  // high-resolution wheels lower
    EXPECT_EQ(PlayerRules::wheelStep(50, -120), 49);
    // The volume stops at the ends of 0..100 rather than wrapping.
    EXPECT_EQ(PlayerRules::wheelStep(100, 120), 100);
    EXPECT_EQ(PlayerRules::wheelStep(0, -120), 0);

    EXPECT_EQ(PlayerRules::outputLevel(100), 65535);
    // Half of 65535 is 32767.5, and the fraction is dropped.
    EXPECT_EQ(PlayerRules::outputLevel(50), 32767);
    EXPECT_EQ(PlayerRules::outputLevel(0), 0);
    // Minutes run on past an hour: 3605 seconds is 60:05.
    EXPECT_EQ(PlayerRules::timeText(75, 3600 + 5), QStringLiteral("01:15 / 60:05"));
}

// Zone to the nearest quarter hour, the rest as drift; both languages.
TEST(PlayerRules, CameraClockText)
{
    const TextTables english(1), korean(0);
    struct Case {
        std::int64_t offset;
        const char *text;
    };
    // Offsets are in seconds and a quarter hour is 900. 449 is nearer to 0, so all of it is drift;
    // -450 lies halfway and goes to -900, which leaves 450 s fast.
    const std::vector<Case> cases = {
        {32400, "Camera clock: UTC+09:00"},
        {32405, "Camera clock: UTC+09:00, 5 s fast"},
        {32390, "Camera clock: UTC+09:00, 10 s slow"},
        {19800 + 61, "Camera clock: UTC+05:30, 61 s fast"},
        {-18000 - 3, "Camera clock: UTC-05:00, 3 s slow"},
        {449, "Camera clock: UTC+00:00, 449 s fast"},
        {-450, "Camera clock: UTC-00:15, 450 s fast"},
        {0, "Camera clock: UTC+00:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlayerRules::cameraClockText(c.offset, english).toStdString(), c.text) << c.offset;
    EXPECT_EQ(PlayerRules::cameraClockText(32405, korean), QStringLiteral("카메라 시계: UTC+09:00, 5초 빠름"));
    EXPECT_EQ(PlayerRules::cameraClockText(32395, korean), QStringLiteral("카메라 시계: UTC+09:00, 5초 느림"));
}

TEST(SliderPixelTable, ClickHoverAndShortRecordings)
{
    SliderPixelTable t;
    t.build(60);
    EXPECT_FLOAT_EQ(t.pixelsPerSecond(), 12.f);
    EXPECT_EQ(t.pixel(60), 720);
    // Second 29 sits at pixel 348, and 348 + 6 falls short of 360, so the click lands on 30.
    EXPECT_EQ(t.secondAtClick(360), 30);  // first second whose pixel + 6 reaches 360
    EXPECT_EQ(t.secondAtClick(0), 0);
    EXPECT_EQ(t.secondAtClick(720), 59);  // at most D - 1
    EXPECT_EQ(t.secondAtClick(5000), 59);
    EXPECT_EQ(t.secondAtHover(360), 30);
    // Hover has no 6-pixel allowance: second 30 is at 360, short of 361, so the answer is 31. The
    // shown second is one less, but not below 0.
    EXPECT_EQ(t.secondAtHover(361), 31);
    EXPECT_EQ(SliderPixelTable::hoverShownSecond(31), 30);
    EXPECT_EQ(SliderPixelTable::hoverShownSecond(0), 0);

    t.build(7);  // 102.857 px a second, truncated
    EXPECT_EQ(t.pixel(1), 102);
    EXPECT_EQ(t.pixel(6), 617);
    EXPECT_EQ(t.pixel(7), 720);

    t.build(0);  // shorter than a second: 100 steps
    EXPECT_EQ(t.durationSeconds(), 0);
    EXPECT_EQ(t.pixel(50), 360);
    EXPECT_EQ(t.pixel(100), 720);
    // The 100 steps serve only for drawing positions; with a duration of 0, a click still gives
    // second 0.
    EXPECT_EQ(t.secondAtClick(400), 0);
}

TEST(PlayerRules, BookmarkSearchSkipsTheNeighbourAndSecondZero)
{
    std::vector<std::uint8_t> flags(60, 0);
    flags[0] = flags[10] = flags[20] = 1;
    // The backward search starts at c - 2, so a repeated jump doesn't stick at the bookmark just
    // passed.
    EXPECT_EQ(PlayerRules::previousBookmark(flags, 21), 10);  // 20 is c - 1
    EXPECT_EQ(PlayerRules::previousBookmark(flags, 22), 20);
    EXPECT_EQ(PlayerRules::previousBookmark(flags, 10), -1);   // 0 is never a target
    EXPECT_EQ(PlayerRules::previousBookmark(flags, 500), 20);  // beyond the flags
    std::vector<std::uint8_t> twelve(60, 0);
    twelve[12] = 1;
    EXPECT_EQ(PlayerRules::nextBookmark(twelve, 10, 60), 12);
    // Forward, the search starts at c + 2: from 10 it finds 12, from 11 it begins at 13 and finds
    // nothing.
    EXPECT_EQ(PlayerRules::nextBookmark(twelve, 11, 60), -1);
    EXPECT_EQ(PlayerRules::nextBookmark(twelve, 5, 12), -1);  // below durationSeconds only
}

TEST(PlayList, OrderFiltersAndThePlayingLine)
{
    std::vector<RecordingRecord> r(4);
    r[0].kind = RecordingKind::Normal;
    r[1].kind = RecordingKind::Event;
    r[2].kind = RecordingKind::Normal;
    r[3].kind = RecordingKind::Parking;
    // With the filter switch off, the list runs from the last record to the first, and record 1 is
    // at position 2. With it on, the order is ascending.
    auto all = RecordingListFill::playList(r, false, {}, 1);
    EXPECT_EQ(all.playlist, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(all.playlistPosition, 2);
    auto normal = RecordingListFill::playList(r, true, {true, false, false}, 1);
    EXPECT_EQ(normal.playlist, (std::vector<int>{0, 2}));
    EXPECT_EQ(normal.playlistPosition, -1);  // the playing recording is filtered out
    auto none = RecordingListFill::playList({}, true, {}, -1);
    EXPECT_TRUE(none.playlist.empty());
}
