/*
 * Checks how a pair of clip marks is ordered, when it forms a usable span, and which part of each
 * recording's position bar that span covers. The made-up recordings sort by the number in their
 * second member, then by path. Small helpers place a mark at a second of a recording and build a
 * pair with either side left out, and tables of cases compare the answers.
 */
#include "ClipMarks.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Band = ClipMarks::Band;

// Three recordings of one drive, a minute each, and one that started in the same second as B.
const ClipMark kA{QStringLiteral("/card/A.mp4"), 240521090000.0, 0};
const ClipMark kB{QStringLiteral("/card/B.mp4"), 240521090100.0, 0};
const ClipMark kC{QStringLiteral("/card/C.mp4"), 240521090200.0, 0};
// Shares its number with B, so only the path tells the two apart.
const ClipMark kB2{QStringLiteral("/card/B_event.mp4"), 240521090100.0, 0};

// Works on a copy, so the shared recordings above keep second 0.
ClipMark at(const ClipMark &recording, double second)
{
    ClipMark mark = recording;
    mark.second = second;
    return mark;
}

// A side given as nullopt is never set, which is how the half-marked cases are built.
ClipMarks marks(std::optional<ClipMark> start, std::optional<ClipMark> end)
{
    ClipMarks m;
    if (start)
        m.setStart(*start);
    if (end)
        m.setEnd(*end);
    return m;
}

TEST(ClipMarks, OrderIsByRecordingThenSecond)
{
    const struct {
        ClipMark a, b;
        bool before;
    } cases[] = {
        {at(kA, 10), at(kA, 20), true}, {at(kA, 20), at(kA, 10), false}, {at(kA, 10), at(kA, 10), false},
        {at(kA, 59), at(kB, 1), true},  {at(kB, 1), at(kA, 59), false},  {at(kA, 12.5), at(kA, 12.25), false},
        {at(kB, 5), at(kB2, 1), true},  // same start second: the path decides, so one of them comes first
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClipMarks::before(c.a, c.b), c.before) << c.a.recording.toStdString() << " " << c.a.second;
        // The opposite order is tried only for rows that hold: two equal marks come before each
        // other in neither direction.
        if (c.before) {
            EXPECT_FALSE(ClipMarks::before(c.b, c.a));
        }
    }
}

TEST(ClipMarks, CompleteOnlyWithBothMarksInOrder)
{
    EXPECT_TRUE(ClipMarks().isEmpty());
    EXPECT_FALSE(marks(at(kA, 10), std::nullopt).complete());
    EXPECT_FALSE(marks(std::nullopt, at(kA, 10)).complete());
    EXPECT_FALSE(marks(at(kA, 10), std::nullopt).isEmpty());
    EXPECT_TRUE(marks(at(kA, 10), at(kA, 10.5)).complete());
    EXPECT_FALSE(marks(at(kA, 10), at(kA, 10)).complete()) << "an empty span";
    EXPECT_FALSE(marks(at(kB, 10), at(kA, 50)).complete()) << "reversed across recordings";
    EXPECT_TRUE(marks(at(kA, 50), at(kC, 10)).complete());

    // Starts from a complete pair, so clear() has both marks to remove.
    ClipMarks m = marks(at(kA, 1), at(kA, 2));
    m.clear();
    EXPECT_TRUE(m.isEmpty());
    EXPECT_FALSE(m.start() || m.end());
}

// The band each recording's bar shows: from a mark in it, or from that end of the bar when the
// other mark lies in another recording; nothing where the span does not reach.
TEST(ClipMarks, BandOnEachRecordingsBar)
{
    // A span from A 40 to C 5 gives 40 to 60 on A, 0 to 60 on B and 0 to 5 on C. A tick is a band
    // whose two ends are equal, while nullopt means that nothing is drawn.
    const struct {
        const char *what;
        ClipMarks marks;
        ClipMark recording;
        std::optional<Band> band;
    } cases[] = {
        {"no marks", ClipMarks(), kA, std::nullopt},
        {"both in it", marks(at(kA, 10), at(kA, 30.5)), kA, Band{10, 30.5}},
        {"start here, end later", marks(at(kA, 40), at(kC, 5)), kA, Band{40, 60}},
        {"whole between", marks(at(kA, 40), at(kC, 5)), kB, Band{0, 60}},
        {"start earlier, end here", marks(at(kA, 40), at(kC, 5)), kC, Band{0, 5}},
        {"span before it", marks(at(kA, 10), at(kA, 20)), kB, std::nullopt},
        {"span after it", marks(at(kB, 10), at(kC, 20)), kA, std::nullopt},
        {"start alone: a tick", marks(at(kB, 12), std::nullopt), kB, Band{12, 12}},
        {"start alone elsewhere", marks(at(kB, 12), std::nullopt), kA, std::nullopt},
        {"end alone: a tick", marks(std::nullopt, at(kB, 7)), kB, Band{7, 7}},
        {"reversed: the start's tick", marks(at(kB, 30), at(kB, 10)), kB, Band{30, 30}},
        {"reversed, end here", marks(at(kC, 30), at(kB, 10)), kB, Band{10, 10}},
        {"past the length: at the end", marks(at(kA, 10), at(kA, 75)), kA, Band{10, 60}},
        {"same start second, other kind", marks(at(kB, 10), at(kB, 20)), kB2, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.marks.bandOn(c.recording.recording, c.recording.recId, 60), c.band) << c.what;
}

}  // namespace
