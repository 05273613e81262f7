/*
 * Feeds hand-written metadata lines, each stamped with a millisecond time, into a TelemetryTrack
 * and checks the per-second positions, speeds, G values, GPS times and trip totals that come out.
 * The usual path is buildTrack: it fills a MemoryLineSource, runs build over it and hands back the
 * finished track, which the tests then read by second. A duration of n seconds gives n + 1 slots,
 * 0 to n inclusive, and a line belongs to the slot of its time divided by 1000. Tables of cases
 * run in loops, with SCOPED_TRACE naming the row that failed. The tests share constants and
 * helpers but no state, so they can run in any order.
 */
#include "TelemetryTrack.h"
#include "GTextLine.h"
#include "MemoryLineSource.h"
#include "TrackBuilder.h"
#include "TripStatsText.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One metadata line as the source hands it out. The bytes may contain NULs, so the length has to
// come from the string and not from a terminator.
struct Line {
    std::string bytes;
    std::int64_t ms;
};

// The result of build is dropped here, and callers index slots directly, so the duration must be
// one that build accepts: 0, negative and huge values leave the track without slots. The source
// lives only until the return, so everything the tests read later has to be held by the track
// itself.
TelemetryTrack buildTrack(int durationSeconds, const std::vector<Line> &lines)
{
    MemoryLineSource source;
    for (const Line &l : lines)
        source.add(l.bytes, l.ms);
    TelemetryTrack track;
    track.build(durationSeconds, source);
    return track;
}

// Fields are passed as text so that a case can leave them empty or malformed. Time, course, date
// and checksum stay fixed: the checksum does not follow the fields, which works because the reader
// takes a sentence whatever its checksum says.
std::string rmc(const std::string &status, const std::string &lat, const std::string &ns, const std::string &lon,
                const std::string &ew, const std::string &knots)
{
    return "$GPRMC,123519," + status + "," + lat + "," + ns + "," + lon + "," + ew + "," + knots
           + ",084.4,230394,003.1,W*6A";
}

// Makes a binary G record: the letter M, one signed byte per axis, then three zero bytes. Axis
// values must lie in -128..127 to survive the cast to char.
std::string binaryG(int x, int y, int z)
{
    // The casts are needed because braces refuse to narrow an int variable to char. The braces
    // also keep the zero bytes as content, giving a string of 7 bytes.
    return std::string{'M', char(x), char(y), char(z), 0, 0, 0};
}

// A literal with NUL bytes inside, kept whole.
template <std::size_t N>
std::string withNul(const char (&text)[N])
{
    // N counts the literal's own terminator, so N - 1 leaves just that one out. Building the
    // string from the pointer alone would stop at the first NUL inside.
    return std::string(text, N - 1);
}

// Copies the speeds into a vector so that a whole track can be compared with one expected list in
// a single check.
std::vector<int> speeds(const TelemetryTrack &t)
{
    return std::vector<int>(t.speedKmh().begin(), t.speedKmh().end());
}

// NMEA packs degrees and minutes into one number: 3730.0982 is 37 degrees and 30.0982 minutes, so
// the minutes are divided by 60, giving about 37.501637. They are written here as ten-thousandths
// of a minute, 300982.
constexpr double kLat = 37.0 + 300982.0 / 60.0 / 10000.0;   // 3730.0982
// 12647.3600 is 126 degrees and 47.36 minutes, about 126.789333 degrees.
constexpr double kLon = 126.0 + 473600.0 / 60.0 / 10000.0;  // 12647.3600

}  // namespace

// The per-line rules on a single sentence: where it lands, what position and speed it gives,
// and whether it is taken at all (an ignored sentence leaves the slot untouched at 0, 0, 0,
// but a taken one also sets the previous fix, which a later fix measures from).
TEST(TelemetryTrackTest, GpsSentenceTable)
{
    // The field named second is the slot to look at. Latitude and longitude are signed decimal
    // degrees, and speed is whole km/h with the fraction cut off: 10.5 knots x 1.852 = 19.446
    // gives 19, and -10.5 knots gives -19.
    struct Case {
        const char *name;
        std::string line;
        std::int64_t ms;
        int second;
        double lat, lon;
        int speed;
    };
    // Longer than the 1023 bytes that are looked at. Put before the tag it pushes the tag out of
    // reach; put after the fields, only blanks are lost.
    const std::string big(1100, ' ');
    // Status is compared by character order, so V and a pass while 0 and an empty field do not.
    // Numbers are read as far as they go: 12x becomes 12, meaning 0 degrees and 12 minutes, or 0.2
    // degrees, and abc becomes 0. A missing hemisphere leaves the value positive. The literal with
    // the NUL before 0.5 is split in two because \0 followed directly by a digit would be read as
    // one longer octal escape.
    const std::vector<Case> cases = {
        {"3999 ms lands in second 3", rmc("A", "3730.0982", "N", "12647.3600", "E", "10.5"), 3999, 3, kLat, kLon, 19},
        {"south and west", rmc("A", "3730.0982", "S", "12647.3600", "W", "10.5"), 1000, 1, -kLat, -kLon, 19},
        {"status V still taken", rmc("V", "3730.0982", "N", "12647.3600", "E", "1"), 0, 0, kLat, kLon, 1},
        {"lower-case status sorts after A", rmc("a", "3730.0982", "N", "12647.3600", "E", "1"), 0, 0, kLat, kLon, 1},
        {"empty status ignored", rmc("", "3730.0982", "N", "12647.3600", "E", "10.5"), 0, 0, 0, 0, 0},
        {"status 0 sorts before A", rmc("0", "3730.0982", "N", "12647.3600", "E", "10.5"), 0, 0, 0, 0, 0},
        {"blanks around fields", " $GPRMC , 1 , A , 3730.0982 , S , 12647.3600 , E , 10.5 \r\n", 0, 0, -kLat, kLon, 19},
        {"junk before the tag", "@@$GPRMC,1,A,3730.0982,N,12647.3600,E,10.5", 0, 0, kLat, kLon, 19},
        {"tag only in a later field", "$GPGGA,$GPRMC,A,3730.0982,N,12647.3600,E,10.5", 0, 0, 0, 0, 0},
        {"sentence cut after latitude", "$GPRMC,1,A,3730.0982", 0, 0, kLat, 0, 0},
        {"non-numeric fields", rmc("A", "abc", "N", "12x", "E", "fast"), 0, 0, 0, 120000.0 / 60.0 / 10000.0, 0},
        {"huge and non-finite numbers", rmc("A", "1e300", "N", "inf", "E", "nan"), 0, 0, 0, 0, 0},
        {"more digits than a double holds",
         rmc("A", "0000000000000000003730.0982", "N", "12647.36000000000000000001", "E",
             "123456789012345678901234567890"),
         0, 0, kLat, kLon, 0},
        {"speed beyond 32 bits", rmc("A", "3730.0982", "N", "12647.3600", "E", "1e12"), 0, 0, kLat, kLon, 0},
        {"negative speed kept, not counted", rmc("A", "3730.0982", "N", "12647.3600", "E", "-10.5"), 0, 0, kLat, kLon,
         -19},
        {"NUL inside the tag", withNul("$GP\0RMC,1,A,3730.0982,N,12647.3600,E,10.5"), 0, 0, 0, 0, 0},
        {"NUL ends the line",
         withNul("$GPRMC,1,A,3730.0982,N,12647.3600,E,1\0"
                 "0.5"),
         0, 0, kLat, kLon, 1},
        {"tag past the 1023-byte buffer", big + "$GPRMC,1,A,3730.0982,N,12647.3600,E,10.5", 0, 0, 0, 0, 0},
        {"long line cut in the padding", rmc("A", "3730.0982", "N", "12647.3600", "E", "10.5") + big, 0, 0, kLat, kLon,
         19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TelemetryTrack t = buildTrack(5, {{c.line, c.ms}});
        // Has to be an ASSERT: with fewer slots the indexing below would run past the end.
        ASSERT_EQ(t.slotCount(), 6);
        EXPECT_DOUBLE_EQ(t.positions()[c.second].latitude, c.lat);
        EXPECT_DOUBLE_EQ(t.positions()[c.second].longitude, c.lon);
        EXPECT_EQ(t.speedKmh()[c.second], c.speed);
        // With a single sentence, average and maximum both equal its speed. A negative speed stays
        // in its slot, yet both totals remain 0, hence the clamp.
        EXPECT_EQ(t.maxSpeedKmh(), std::max(c.speed, 0));
        EXPECT_EQ(t.averageSpeedKmh(), std::max(c.speed, 0));
    }
}

TEST(TelemetryTrackTest, StatusVWithEmptyFieldsIsTakenAndBreaksTheChain)
{
    // Latitudes a and b differ by 0.06 minutes, which is 0.001 degrees or about 111 m, so a kept
    // chain shows up clearly in the distance.
    const std::string a = rmc("A", "3730.0000", "N", "12700.0000", "E", "10");
    const std::string b = rmc("A", "3730.0600", "N", "12700.0000", "E", "10");
    // V passes the status check, so the empty fields are stored as position 0, 0 and become the
    // previous fix. Neither a to empty nor empty to b is measured, and the distance stays 0.
    const TelemetryTrack taken = buildTrack(5, {{a, 0}, {rmc("V", "", "", "", "", ""), 1000}, {b, 2000}});
    EXPECT_EQ(taken.positions()[1].latitude, 0.0);
    EXPECT_EQ(taken.speedKmh()[1], 18);  // dropped-out second filled after the stats
    EXPECT_EQ(taken.distanceMeters(), 0.0);
    EXPECT_EQ(taken.averageSpeedKmh(), 18);

    // The same with an empty status is ignored, so the chain a -> b stays whole.
    const TelemetryTrack ignored = buildTrack(5, {{a, 0}, {rmc("", "", "", "", "", ""), 1000}, {b, 2000}});
    EXPECT_NEAR(ignored.distanceMeters(), 110.99, 0.01);
}

TEST(TelemetryTrackTest, SpeedsAverageMaximumAndDropOutFilling)
{
    // Expected speeds list every slot, including those after the last sentence. There may be more
    // of them than knots entries, but not fewer.
    struct Case {
        const char *name;
        std::vector<std::string> knots;  // one sentence per second from 0
        std::vector<int> speeds;         // after filling
        int average, maximum;
    };
    // Knots are chosen to land just above a whole km/h before the cut: 21.6 x 1.852 = 40.003 gives
    // 40, and 2.2 gives 4. A zero repeats the speed before it for at most two seconds in a row,
    // and only if that speed was high enough; 4 is not. In the counter case the 40 in second 3
    // allows two more fills, so seconds 4 and 5 read 40 and second 6 stays 0. Zeros are left out
    // of the average: 40, 4, 0 gives 44 / 2 = 22.
    const std::vector<Case> cases = {
        {"40,0,0,0 fills two seconds", {"21.6", "0", "0.0", ""}, {40, 40, 40, 0}, 40, 40},
        {"4,0 is too slow to fill", {"2.2", "0"}, {4, 0, 0, 0}, 4, 4},
        {"0,30,50 averages non-zero only", {"0", "16.2", "27"}, {0, 30, 50, 0}, 40, 50},
        {"one zero after slow second", {"21.6", "2.2", "0"}, {40, 4, 0, 0}, 22, 40},
        {"counter resets on a real speed",
         {"21.6", "0", "0", "21.6", "0", "0", "0"},
         {40, 40, 40, 40, 40, 40, 0, 0},
         40,
         40},
        {"filled values not in average", {"10.8", "0", "0"}, {20, 20, 20, 0}, 20, 20},
        {"all zero", {"0", "0.0", ""}, {0, 0, 0, 0}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Line> lines;
        // Half a second is added so that each sentence sits in the middle of its slot: entry 2
        // comes at 2500 ms and lands in second 2.
        for (std::size_t i = 0; i < c.knots.size(); ++i)
            lines.push_back({rmc("A", "3730.0982", "N", "12647.3600", "E", c.knots[i]), std::int64_t(i) * 1000 + 500});
        // One less than the number of expected speeds, because the slots include both second 0 and
        // the last second. With 8 expected values the duration is 7.
        const TelemetryTrack t = buildTrack(int(c.speeds.size()) - 1, lines);
        EXPECT_EQ(speeds(t), c.speeds);
        EXPECT_EQ(t.averageSpeedKmh(), c.average);
        EXPECT_EQ(t.maxSpeedKmh(), c.maximum);
    }
}

TEST(TelemetryTrackTest, FillingStopsAtTheLastLineRead)
{
    // The last line read is in second 1; seconds 2 and 3 have no line and stay 0.
    const TelemetryTrack t = buildTrack(3, {{rmc("A", "3730.0982", "N", "12647.3600", "E", "21.6"), 0},
                                            {"x +000[0000] y +000[0000] z +000[0000]", 1000}});
    // A G line carries no speed but still counts as a line read, so second 1 is filled. By the
    // two-second limit alone, second 2 would read 40 as well.
    EXPECT_EQ(speeds(t), (std::vector<int>{40, 40, 0, 0}));
}

TEST(TelemetryTrackTest, GTextLineTable)
{
    // The values x, y and z are the decimal numbers of the line divided by 4. The magnitude is the
    // sum of their absolute values, held at 32 at most: -2, 1, 32 would be 35 and gives 32.
    struct Case {
        const char *name;
        std::string line;
        int x, y, z, magnitude;
    };
    // An axis is stored as soon as its decimal number is read, before its bracket is checked. A
    // line that breaks off therefore keeps what came earlier: with y +004[] the y of 1 stays, z
    // remains 0 and the magnitude is 2 + 1 = 3. Three characters at most are taken after the first
    // sign, so +1234 reads as 123, giving 30, and the leftover 4 stands where the bracket should
    // be and ends the scan.
    const std::vector<Case> cases = {
        {"signs, /4 and the cap", "x -008[0020] y +004[0010] z +128[0200]", -2, 1, 32, 32},
        {"below the cap", "x +012[0030] y -008[0020] z +004[0010]", 3, -2, 1, 6},
        {"truncation toward zero", "x -003[0000] y +007[0000] z -005[0000]", 0, 1, -1, 2},
        {"no blanks between parts", "x-008[0020]y+004[0010]z+128[0200]", -2, 1, 32, 32},
        {"hex with 0x prefix", "x -008[0x20] y +004[0010] z +128[0200]", -2, 1, 32, 32},
        {"sign inside the number", "x +-08[0020] y +004[0010] z +000[0000]", -2, 1, 0, 3},
        {"four digits read as three", "x +1234[0020] y +004[0010] z +000[0000]", 30, 0, 0, 30},
        {"missing bracket stops the scan", "x -008 y +004[0010] z +128[0200]", -2, 0, 0, 2},
        {"empty raw value stops the scan", "x -008[0020] y +004[] z +128[0200]", -2, 1, 0, 3},
        {"cut after y", "x -008[0020] y +004", -2, 1, 0, 3},
        {"only the x", "x", 0, 0, 0, 0},
        {"garbage", "xyzzy", 0, 0, 0, 0},
        {"NUL ends the line",
         withNul("x -008[0020] y +0\0"
                 "04[0010]"),
         -2, 0, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 2100 ms is second 2, neither the first nor the last slot, so a sample written to the
        // wrong place would be noticed.
        const TelemetryTrack t = buildTrack(3, {{c.line, 2100}});
        const GSample s = t.gSamples()[2];
        EXPECT_EQ(s.second, 2);
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
        EXPECT_EQ(s.z, c.z);
        EXPECT_EQ(t.gMagnitude()[2], c.magnitude);
    }
}

// The in-place reading of the camera's own layout must give what the general scan gives, and
// must turn down anything the general scan would read differently.
TEST(TelemetryTrackTest, GTextFixedLayoutAgreesWithTheScan)
{
    // The canonical line has 38 bytes. Each position is tried with 13 characters that matter to
    // the scan, such as signs, digits, brackets, blanks and NUL, which adds 494 lines to the four
    // below.
    const std::string base = "x -008[0020] y +004[0010] z +128[0200]";
    std::vector<std::string> lines = {base, "x +999[ffff] y -000[0x00] z  123[ABCD]", base + "$GPRMC",
                                      base + " trailing"};
    // Every single-byte change of the canonical line.
    for (std::size_t i = 0; i < base.size(); ++i) {
        for (char c : {'\0', ' ', '\t', '-', '+', '0', '9', 'a', 'x', '[', ']', '$', '\xff'}) {
            std::string l = base;
            l[i] = c;
            lines.push_back(l);
        }
    }
    for (const std::string &l : lines) {
        SCOPED_TRACE(l);
        // The text ends at the first NUL, or at the full size when find returns npos. The scan
        // gets this cut length, while the fixed reader gets the whole line and has to cope with a
        // NUL itself.
        const std::size_t text = std::min(l.find('\0'), l.size());
        const GSample scanned = GTextLine::parseScanned(l.data(), text);
        GSample fixed;
        // Returning false is always acceptable here, since it only means that the general scan has
        // to do the work. Agreement is required when the fixed reader accepts the line.
        if (GTextLine::parseFixedLayout(l.data(), l.size(), fixed)) {
            EXPECT_EQ(fixed.x, scanned.x);
            EXPECT_EQ(fixed.y, scanned.y);
            EXPECT_EQ(fixed.z, scanned.z);
        }
        // And through the builder, which also has to let "$GPRMC" win.
        const TelemetryTrack t = buildTrack(1, {{l, 0}});
        // A one-byte change cannot create the tag, so the only line skipped here is the one with
        // the tag appended, which is read as a GPS sentence and not as a G sample.
        if (l.substr(0, text).find("$GPRMC") == std::string::npos) {
            EXPECT_EQ(t.gSamples()[0].x, scanned.x);
            EXPECT_EQ(t.gSamples()[0].y, scanned.y);
            EXPECT_EQ(t.gSamples()[0].z, scanned.z);
        }
    }
    GSample unused;
    // Without this check a fixed reader that refused everything would pass the loop above. One
    // byte less must be refused, as the closing bracket is then missing.
    EXPECT_TRUE(GTextLine::parseFixedLayout(base.data(), base.size(), unused));
    EXPECT_FALSE(GTextLine::parseFixedLayout(base.data(), base.size() - 1, unused));
}

TEST(TelemetryTrackTest, BinaryRecordsAreScaledByTheirMaximum)
{
    // 120 on every axis is 360, so the divisor is 12 for every second, text lines included.
    const TelemetryTrack t = buildTrack(4, {{binaryG(120, -120, 120), 0},
                                            {binaryG(-128, 127, 0), 1000},
                                            {binaryG(10, 0, 2), 2000},
                                            {"x +080[0000] y +000[0000] z +000[0000]", 3000}});
    EXPECT_EQ(t.gSamples()[0].y, -120);
    EXPECT_EQ(t.gSamples()[1].x, -128);
    EXPECT_EQ(t.gSamples()[1].y, 127);
    EXPECT_EQ(t.gSamples()[1].second, 1);
    // Only the magnitudes are scaled; the samples checked above keep their raw axis values.
    EXPECT_EQ(std::vector<int>(t.gMagnitude().begin(), t.gMagnitude().end()), (std::vector<int>{30, 21, 1, 1, 0}));

    // No scaling while the largest binary magnitude is at most 30 or the divisor is 1.
    EXPECT_EQ(buildTrack(1, {{binaryG(20, 20, 19), 0}}).gMagnitude()[0], 59);
    EXPECT_EQ(buildTrack(1, {{binaryG(20, 20, 20), 0}}).gMagnitude()[0], 30);
    // A short record reads its missing bytes as zero.
    const TelemetryTrack shortRecord = buildTrack(1, {{"M\x05", 0}});
    EXPECT_EQ(shortRecord.gSamples()[0].x, 5);
    EXPECT_EQ(shortRecord.gMagnitude()[0], 5);
}

TEST(TelemetryTrackTest, SlotsAndLinesOutsideThem)
{
    // Part seconds are cut off, and a negative length becomes 0, a duration that build then
    // refuses.
    EXPECT_EQ(TelemetryTrack::durationSecondsFromMs(59900), 59);
    EXPECT_EQ(TelemetryTrack::durationSecondsFromMs(-5), 0);

    const std::string fix = rmc("A", "3730.0982", "N", "12647.3600", "E", "10.5");
    // Time 59999 is still in the last slot, 59, and 60000 is the first one past it. INT64_MAX /
    // 1000 does not fit in 32 bits, so a second number narrowed before the range check could wrap
    // around into the track.
    const TelemetryTrack t = buildTrack(TelemetryTrack::durationSecondsFromMs(59900),
                                        {{fix, 59999}, {fix, 60000}, {fix, -1}, {fix, INT64_MAX}});
    EXPECT_EQ(t.durationSeconds(), 59);
    ASSERT_EQ(t.slotCount(), 60);
    EXPECT_EQ(t.speedKmh()[59], 19);
    // The At accessors take any second and answer with 0 or no fix outside the track, unlike
    // indexing into speedKmh().
    EXPECT_EQ(t.speedAt(60), 0);
    EXPECT_EQ(t.speedAt(-1), 0);
    EXPECT_FALSE(t.positionAt(60).hasFix());

    // No slots can come from a refused duration, even though the source holds a valid sentence for
    // second 0. Readers must still get zeros and not an out-of-range access.
    for (int duration : {0, -1, 1000 * 1000 * 1000}) {
        SCOPED_TRACE(duration);
        MemoryLineSource source;
        source.add(fix, 0);
        TelemetryTrack empty;
        EXPECT_FALSE(empty.build(duration, source));
        EXPECT_TRUE(empty.isEmpty());
        EXPECT_EQ(empty.slotCount(), 0);
        EXPECT_EQ(empty.maxSpeedKmh(), 0);
        EXPECT_EQ(TripStatsText::currentSpeed(empty, 0), "0 km/h");
    }
}

TEST(TelemetryTrackTest, RebuildReplacesEverything)
{
    TelemetryTrack t = buildTrack(3, {{rmc("A", "3730.0000", "N", "12700.0000", "E", "50"), 0},
                                      {rmc("A", "3730.0600", "N", "12700.0000", "E", "50"), 1000},
                                      {binaryG(100, 0, 0), 1000}});
    // Makes sure the first build left something behind; otherwise the zeros expected below would
    // prove nothing.
    ASSERT_GT(t.distanceMeters(), 0.0);
    MemoryLineSource source;
    source.add("x -008[0020] y +004[0010] z +128[0200]", 0);
    ASSERT_TRUE(t.build(1, source));
    EXPECT_EQ(t.slotCount(), 2);
    EXPECT_EQ(t.distanceMeters(), 0.0);
    EXPECT_EQ(t.maxSpeedKmh(), 0);
    EXPECT_EQ(t.averageSpeedKmh(), 0);
    // The old record of 100 gave a divisor of 100 / 30 = 3; carried over, it would turn 32 into
    // 10.
    EXPECT_EQ(t.gMagnitude()[0], 32);  // no divisor left over from the old binary records
    EXPECT_FALSE(t.positionAt(1).hasFix());
    t.clear();
    // A duration of -1 stands for no track and agrees with one slot more than the duration, which
    // makes none.
    EXPECT_EQ(t.durationSeconds(), -1);
    EXPECT_TRUE(t.isEmpty());
}

TEST(TripStatisticsTest, DistanceChainAndTexts)
{
    // 0.001 degrees of latitude (0.06 minutes) near 37.5 degrees is about 111 m.
    const std::string p0 = rmc("A", "3730.0000", "N", "12700.0000", "E", "0");
    const std::string p1 = rmc("A", "3730.0600", "N", "12700.0000", "E", "0");
    const std::string p2 = rmc("A", "3730.1200", "N", "12700.0000", "E", "0");
    const std::string p3 = rmc("A", "3730.1800", "N", "12700.0000", "E", "0");
    // Only the latitude is 0 here; the longitude is valid, and the fix must still not be measured
    // from or to.
    const std::string noLat = rmc("A", "0", "N", "12700.0000", "E", "0");

    const TelemetryTrack hop = buildTrack(3, {{p0, 0}, {p1, 1000}});
    EXPECT_NEAR(hop.distanceMeters(), 111.0, 0.1);
    EXPECT_EQ(TripStatsText::distance(hop), "0.11 km ");

    // A fix with latitude 0 adds nothing, and neither does the fix after it.
    const TelemetryTrack broken = buildTrack(5, {{p0, 0}, {noLat, 1000}, {p1, 2000}, {p2, 3000}, {p3, 4000}});
    // Only p1 to p2 and p2 to p3 count. Had the gap been bridged from p0 to p1, the result would
    // be three hops, about 333 m.
    EXPECT_NEAR(broken.distanceMeters(), 2 * 110.99, 0.05);
    EXPECT_NEAR(broken.distanceMeters(), buildTrack(5, {{p1, 0}, {p2, 1000}, {p3, 2000}}).distanceMeters(), 1e-9);

    // A trip without reception.
    const TelemetryTrack none =
        buildTrack(2, {{rmc("A", "0", "N", "0", "E", "0"), 0}, {rmc("V", "", "", "", "", ""), 1000}});
    EXPECT_EQ(none.distanceMeters(), 0.0);
    // A track without distance gives the same text as resetDistance, with no decimals, whereas a
    // small distance such as 4.9 m is written as 0.00 km. The trailing blank belongs to the
    // expected text.
    EXPECT_EQ(TripStatsText::distance(none), "0 km ");
    EXPECT_EQ(TripStatsText::averageMax(none), "0 / 0 km/h ");

    EXPECT_EQ(TripStatsText::distance(12345.678), "12.35 km ");
    EXPECT_EQ(TripStatsText::distance(4.9), "0.00 km ");
    EXPECT_EQ(TripStatsText::averageMax(40, 50), "40 / 50 km/h ");
    EXPECT_EQ(TripStatsText::currentSpeed(57), "57 km/h");
    EXPECT_EQ(TripStatsText::resetSpeed(), "0 km/h");
    EXPECT_EQ(TripStatsText::resetDistance(), "0 km ");
    EXPECT_EQ(TripStatsText::resetAverageMax(), "0 / 0 km/h ");

    const TelemetryTrack driving = buildTrack(2, {{rmc("A", "3730.0982", "N", "12647.3600", "E", "10.5"), 1000}});
    EXPECT_EQ(TripStatsText::currentSpeed(driving, 1), "19 km/h");
    EXPECT_EQ(TripStatsText::currentSpeed(driving, 99), "0 km/h");
}

// The satellites' UTC time per second: each sentence's own time and date (so the date moves
// on at midnight), $GNRMC read as $GPRMC, a wrong checksum still read, an impossible date or
// time leaving the second without one, and none for a sentence without a fix.
TEST(TelemetryTrackTest, GpsTimeTable)
{
    // Status and position are always good, so in the rows built with it a missing GPS time can
    // only come from the time or date under test.
    auto sentence = [](const std::string &talker, const std::string &time, const std::string &date,
                       const std::string &checksum = "*00") {
        return "$" + talker + "RMC," + time + ",A,3730.0982,N,12647.3600,E,10.5,0.0," + date + ",,,A" + checksum;
    };
    struct Case {
        std::string line;
        const char *utc;  // nullptr: no gpsTime
    };
    // Dates are day, month, year with two digits each, so 311226 is 31 December 2026. The refused
    // rows cover day 32, month 13, hour 24 with minute 60, and colons where digits belong.
    const std::vector<Case> cases = {
        {sentence("GP", "235959.00", "311226"), "2026-12-31T23:59:59Z"},
        {sentence("GN", "000000.00", "010127"), "2027-01-01T00:00:00Z"},      // past midnight: the next day
        {sentence("GN", "003016", "290224", "*FF"), "2024-02-29T00:30:16Z"},  // leap day, wrong checksum
        {sentence("GP", "120000.50", "290223"), nullptr},                     // no 29 February in 2023
        {sentence("GP", "120000.00", "321226"), nullptr},
        {sentence("GP", "120000.00", "151326"), nullptr},
        {sentence("GP", "246000.00", "151226"), nullptr},
        {sentence("GP", "12:00:00", "151226"), nullptr},
        {sentence("GP", "", ""), nullptr},
        {rmc("V", "", "", "", "", ""), nullptr},  // a dated sentence without a fix
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const TelemetryTrack t = buildTrack(2, {{c.line, 1000}});
        EXPECT_TRUE(t.positionAt(1).hasFix() || c.utc == nullptr);
        const std::optional<std::int64_t> utc = t.gpsTimeAt(1);
        // An ASSERT, so a row with a missing or unwanted time ends the test here and the text
        // comparison below runs only for rows that expect one.
        ASSERT_EQ(utc.has_value(), c.utc != nullptr);
        if (utc) {
            EXPECT_EQ(QDateTime::fromSecsSinceEpoch(*utc, Qt::UTC).toString(Qt::ISODate).toStdString(), c.utc);
        }
        // Second 0 is in the track but had no sentence, and second 5 lies beyond the last slot, 2.
        // Neither may borrow the time of second 1.
        EXPECT_FALSE(t.gpsTimeAt(0));
        EXPECT_FALSE(t.gpsTimeAt(5));
    }
}

// Camera clock minus GPS time, the median over the seconds with a GPS time.
TEST(TelemetryTrackTest, ClockOffset)
{
    // The camera's wall clock is written as if it were UTC, so subtracting GPS time yields the
    // zone offset and the clock error together.
    const std::int64_t start = QDateTime(QDate(2026, 12, 15), QTime(9, 30, 15), Qt::UTC).toSecsSinceEpoch();
    auto fix = [](const std::string &time) {
        return "$GPRMC," + time + ",A,3730.0982,N,12647.3600,E,10.5,0.0,151226,,,A*00";
    };
    struct Case {
        const char *name;
        std::vector<Line> lines;
        bool withStart;
        std::optional<std::int64_t> offset;
    };
    // At second 1 the camera shows 09:30:16; against 00:30:16 that is nine hours, 32400 s, and
    // against 00:30:11 it is 32405. In the odd-second row the third difference is 09:30:18 -
    // 01:30:18 = 28800; the median stays at 32400 where a mean would give 31200.
    const std::vector<Case> cases = {
        {"Korean time, right clock", {{fix("003016.00"), 1000}, {fix("003017.00"), 2000}}, true, 32400},
        {"five seconds fast", {{fix("003011.00"), 1000}}, true, 32405},
        {"one odd second", {{fix("003016.00"), 1000}, {fix("003017.00"), 2000}, {fix("013018.00"), 3000}}, true, 32400},
        {"no fix", {{rmc("V", "", "", "", "", ""), 1000}}, true, std::nullopt},
        {"no start from the name", {{fix("003016.00"), 1000}}, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Not const, because the start is set after the build. Without it there are GPS times but
        // nothing to compare them with, so no offset is given.
        TelemetryTrack t = buildTrack(4, c.lines);
        if (c.withStart)
            t.setCameraStart(start);
        EXPECT_EQ(t.clockOffsetSeconds(), c.offset);
    }
}
