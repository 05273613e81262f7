// Which recordings make one drive: the two-second rule between one's end and the next's start.
#include "DriveFinder.h"

#include <gtest/gtest.h>

namespace {
// A fixed UTC base keeps the seconds exact, with no daylight saving shift between two starts.
QDateTime at(int second)
{
    return QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0), Qt::UTC).addSecs(second);
}

struct DriveCase {
    const char *name;
    std::vector<DriveFinder::Recording> recordings;
    // The inner numbers are positions in recordings as given, not in time order, which is why the
    // unsorted case expects {1, 2, 0}.
    std::vector<std::vector<int>> drives;
};

TEST(DriveFinder, GroupsRecordingsThatFollowWithinTwoSeconds)
{
    // The gap runs from the end reached so far to the next start: 62 - 59.9 = 2.1 splits, while
    // the event from 50 to 80 lets a start at 81 join with a gap of 1. That recording ends at 141,
    // so the start at 200 opens a new drive.
    const std::vector<DriveCase> cases = {
        {"one recording", {{at(0), 60}}, {{0}}},
        {"gap 1.9 s joins", {{at(0), 60.1}, {at(62), 60}}, {{0, 1}}},
        {"gap 2 s joins", {{at(0), 60}, {at(62), 60}}, {{0, 1}}},
        {"gap 2.1 s splits", {{at(0), 59.9}, {at(62), 60}}, {{0}, {1}}},
        {"overlap of half a second joins", {{at(0), 60.5}, {at(60), 60}}, {{0, 1}}},
        {"overlap of ten seconds joins", {{at(0), 70}, {at(60), 60}}, {{0, 1}}},
        {"an event recording written beside the normal ones, over the same minutes",
         {{at(0), 60}, {at(60), 60}, {at(108), 16}, {at(120), 60}, {at(153), 15}},
         {{0, 1, 2, 3, 4}}},
        {"an event reaching past the last normal one carries the drive on",
         {{at(0), 60}, {at(50), 30}, {at(81), 60}, {at(200), 60}},
         {{0, 1, 2}, {3}}},
        {"unsorted input comes out in time order",
         {{at(120), 60}, {at(0), 60}, {at(60), 60}, {at(400), 30}},
         {{1, 2, 0}, {3}}},
        {"unknown length ends its drive", {{at(0), -1}, {at(60), 60}, {at(120), 60}}, {{0}, {1, 2}}},
        {"a recording without a start is left out", {{QDateTime(), 60}, {at(0), 60}}, {{1}}},
        {"kinds do not matter: an event recording between two normal ones",
         {{at(0), 60}, {at(60), 20}, {at(81), 60}},
         {{0, 1, 2}}},
    };
    for (const DriveCase &c : cases)
        EXPECT_EQ(DriveFinder::drives(c.recordings), c.drives) << c.name;
}

TEST(DriveFinder, AnEventCopyAddsOnlyTheRoadBeyondTheDriveSoFar)
{
    struct Case {
        const char *name;
        double driveEnd, start, seconds, meters, expected;
    };
    // Only the part after driveEnd counts, as a share of the length: 50 + 20 - 60 = 10 of 20
    // seconds gives 300 * 10 / 20 = 150. An unknown distance, -1, adds 0 and not a negative value.
    const Case cases[] = {
        {"after the end: all of it", 60, 60, 60, 900, 900},
        {"inside: none", 120, 108, 12, 200, 0},
        {"half past the end: half", 60, 50, 20, 300, 150},
        {"no distance", 60, 50, 20, -1, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(DriveFinder::newMeters(c.driveEnd, c.start, c.seconds, c.meters), c.expected) << c.name;
}

TEST(DriveFinder, FollowsIsOneWay)
{
    const DriveFinder::Recording first{at(0), 60};
    const DriveFinder::Recording second{at(60), 60};
    EXPECT_TRUE(DriveFinder::follows(first, second));
    // Overlaps join too, but the second argument has to be the later start.
    EXPECT_FALSE(DriveFinder::follows(second, first));
}
}  // namespace
