// The search windows' logic without a window: the point, radius and date as typed, the rows of a
// result, UTC turned into the camera's clock, and what "Go to…" makes of a moment.
#include "PlaceSearch.h"
#include "GoToTime.h"

#include <gtest/gtest.h>

namespace {
// The camera's clock has no zone of its own; holding its times as UTC keeps the arithmetic below
// free of the test machine's zone and of daylight saving.
const QDateTime kDay(QDate(2026, 5, 1), QTime(10, 0, 0), Qt::UTC);
}

TEST(PlaceSearch, ReadsAPointAndARadiusAsTypedAndRefusesNonsense)
{
    // A comma, a space or a semicolon may part the two numbers. The limits 90 and 180 themselves
    // are accepted and anything beyond them is refused, as are one number, three numbers and
    // "nan", which a plain conversion to double could let through. The zeros in refused cases are
    // never compared.
    struct Case {
        const char *text;
        bool ok;
        double lat, lon;
    } points[] = {
        {"37.5016902, 126.789332", true, 37.5016902, 126.789332},
        {" -33.9 151.2 ", true, -33.9, 151.2},
        {"51.5;-0.12", true, 51.5, -0.12},
        {"90, 180", true, 90, 180},
        {"90.1, 0", false, 0, 0},
        {"0, -180.5", false, 0, 0},
        {"37.5", false, 0, 0},
        {"37.5, 126.9, 5", false, 0, 0},
        {"north, east", false, 0, 0},
        {"nan, 1", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case &c : points) {
        const auto p = PlaceSearch::parsePoint(QString::fromUtf8(c.text));
        // Has to stop the test on a mismatch, because p is dereferenced below whenever a point is
        // expected.
        ASSERT_EQ(p.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(p->latitude, c.lat) << c.text;
            EXPECT_DOUBLE_EQ(p->longitude, c.lon) << c.text;
            // The field's own text reads back as the same point (to a micro-degree).
            const auto again = PlaceSearch::parsePoint(PlaceSearch::pointText(*p));
            ASSERT_TRUE(again.has_value());
            EXPECT_NEAR(again->latitude, c.lat, 1e-6);
        }
    }
    // An empty field means the default of 100 m, whereas zero, negative, too large and non-numeric
    // input gives no value.
    struct Radius {
        const char *text;
        std::optional<double> metres;
    } radii[] = {{"", 100.0},          {"250", 250.0},          {" 0.5 ", 0.5},       {"0", std::nullopt},
                 {"-5", std::nullopt}, {"10001", std::nullopt}, {"far", std::nullopt}};
    for (const Radius &r : radii)
        EXPECT_EQ(PlaceSearch::parseRadius(QString::fromUtf8(r.text)), r.metres) << r.text;
}

TEST(PlaceSearch, RowsShowTheSecondTheCameraTimeAndTheSpeed)
{
    // Second 65 is shown as 01:05 into the recording, and the camera time 10:00:00 plus 65 s as
    // 10:01:05. The 42 is the speed and the 3.5 the distance in metres.
    PlaceCache::Moment known{QStringLiteral("100REC/20260501_100000_N0.mp4"), 65, kDay.addSecs(65), 42, 3.5};
    // An invalid QDateTime stands for a moment whose time isn't known; its row must show a dash
    // rather than an empty cell.
    PlaceCache::Moment unknown{QStringLiteral("x.mp4"), 3, QDateTime(), 0, 0};
    const auto rows = PlaceSearch::rows({known, unknown});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].recording, known.recording);
    EXPECT_EQ(rows[0].second, 65);
    EXPECT_EQ(rows[0].secondText, QStringLiteral("01:05"));
    EXPECT_EQ(rows[0].time, QStringLiteral("2026-05-01 10:01:05"));
    EXPECT_EQ(rows[0].speed, QStringLiteral("42 km/h"));
    EXPECT_EQ(rows[1].time, QStringLiteral("-"));
}

TEST(GoToTime, ParsesDatesAndTurnsUtcIntoTheCameraClock)
{
    // Seconds may be left out and then count as 0; slashes, a T, single digits and outer spaces
    // are accepted too. A day that doesn't exist, hour 24 and a date without a time give no value
    // instead of being rolled over to a neighbouring day.
    struct Case {
        const char *text;
        std::optional<QDateTime> at;
    } cases[] = {
        {"2026-05-01 10:00:09", kDay.addSecs(9)},
        {"2026-05-01 10:01", kDay.addSecs(60)},
        {"2026/05/01T10:00:00", kDay},
        {" 2026-5-1 9:00:00 ", kDay.addSecs(-3600)},
        {"2026-02-30 10:00:00", std::nullopt},
        {"2026-05-01 24:00:00", std::nullopt},
        {"2026-05-01", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GoToTime::parse(QString::fromUtf8(c.text)), c.at) << c.text;

    // The offset is the camera's clock minus GPS time: a camera on Korean time, 3 s fast.
    const qint64 offset = 9 * 3600 + 3;
    // The offset is 32403 s, so 10:00:00 UTC is 19:00:03 on the camera. A time already on the
    // camera's clock stays as it is, and UTC without a known offset gives no value rather than an
    // unshifted time.
    EXPECT_EQ(GoToTime::cameraTime(kDay, GoToTime::Clock::Utc, offset), kDay.addSecs(offset));
    EXPECT_EQ(GoToTime::cameraTime(kDay, GoToTime::Clock::Camera, offset), kDay);
    EXPECT_EQ(GoToTime::cameraTime(kDay, GoToTime::Clock::Utc, std::nullopt), std::nullopt);
}

TEST(GoToTime, ResolvesToTheRecordingHoldingTheMomentOrTheNearestOne)
{
    // A card of one recording, 10:00:00 to 10:00:59 on the camera's clock.
    std::vector<QDateTime> asked;
    // Stands in for the cache's lookup. The last value is the gap from the moment asked for to the
    // second found: positive if the recording comes later, negative if it came earlier. Asked for
    // 09:59:00, s is -60 and the hit is second 0 with gap 60; asked for 10:05:00, s is 300 and the
    // hit is second 59 with gap -241.
    const GoToTime::At at = [&](const QDateTime &t) -> std::optional<PlaceCache::TimeHit> {
        asked.push_back(t);
        const qint64 s = kDay.secsTo(t);
        if (s >= 0 && s < 60)
            return PlaceCache::TimeHit{QStringLiteral("a.mp4"), int(s), 0};
        return s < 0 ? PlaceCache::TimeHit{QStringLiteral("a.mp4"), 0, -s}
                     : PlaceCache::TimeHit{QStringLiteral("a.mp4"), 59, 59 - s};
    };
    using Kind = GoToTime::Outcome::Kind;
    // The nearest time is on the camera's clock: 01:00:20 UTC with an offset of nine hours becomes
    // 10:00:20, second 20. The same text without an offset must end as NoOffset.
    struct Case {
        const char *typed;
        GoToTime::Clock clock;
        std::optional<qint64> offset;
        Kind kind;
        int second;
        QDateTime nearest;
    } cases[] = {
        {"2026-05-01 10:00:30", GoToTime::Clock::Camera, std::nullopt, Kind::Holds, 30, kDay.addSecs(30)},
        {"2026-05-01 01:00:20", GoToTime::Clock::Utc, 9 * 3600, Kind::Holds, 20, kDay.addSecs(20)},
        {"2026-05-01 09:59:00", GoToTime::Clock::Camera, std::nullopt, Kind::Nearest, 0, kDay},
        {"2026-05-01 10:05:00", GoToTime::Clock::Camera, std::nullopt, Kind::Nearest, 59, kDay.addSecs(59)},
        {"2026-05-01 01:00:20", GoToTime::Clock::Utc, std::nullopt, Kind::NoOffset, 0, {}},
        {"10 o'clock", GoToTime::Clock::Camera, std::nullopt, Kind::BadText, 0, {}},
    };
    for (const Case &c : cases) {
        const auto o = GoToTime::resolve(QString::fromUtf8(c.typed), c.clock, c.offset, at);
        EXPECT_EQ(o.kind, c.kind) << c.typed;
        // The other kinds carry no recording, so the second and nearest values in their cases are
        // only fillers.
        if (c.kind == Kind::Holds || c.kind == Kind::Nearest) {
            EXPECT_EQ(o.recording, QStringLiteral("a.mp4")) << c.typed;
            EXPECT_EQ(o.second, c.second) << c.typed;
            EXPECT_EQ(o.nearest, c.nearest) << c.typed;
        }
    }
    // The text is valid and needs no offset, so the empty answer of the lookup alone decides the
    // outcome.
    const auto none = GoToTime::resolve(QStringLiteral("2026-05-01 10:00:30"), GoToTime::Clock::Camera, std::nullopt,
                                        [](const QDateTime &) { return std::optional<PlaceCache::TimeHit>(); });
    EXPECT_EQ(none.kind, Kind::NoRecordings);
}
