/*
 * Checks the calculations behind the graph strip without creating a widget: which seconds get a
 * marker, where markers and curve points land in pixels, and which texts go with a marker. Control
 * ids tie the checks together, since id 25000 + k stands for second 5 * k, or for percent when the
 * length is unknown. A small builder supplies constant speed and G, so expected values can be
 * worked out by hand.
 */
#include "GraphGeometry.h"

#include <gtest/gtest.h>

namespace {
GraphData dataOf(int duration, int speed, int g)
{
    GraphData d;
    d.durationSeconds = duration;
    // Writing the last entry as 720 directly also covers a duration of 0: the single pass has i ==
    // duration and does not reach the division.
    for (int i = 0; i <= duration; ++i)
        d.sliderPixels.push_back(i == duration ? 720 : i * 720 / duration);
    // Speed and G have one sample per slider position, both ends included; the bookmark flags have
    // one per second and so one less.
    d.speedKmh.assign(size_t(duration) + 1, speed);
    d.gMagnitude.assign(size_t(duration) + 1, g);
    d.bookmarkFlags.assign(size_t(duration), 0);
    return d;
}
}  // namespace

TEST(GraphGeometry, MarkerSecondsByLength)
{
    struct Case {
        int duration;
        bool flags;
        std::vector<int> seconds;
    };
    const Case cases[] = {
        {60, true, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55}},
        {16, true, {5, 10}},
        {15, true, {}},
        {60, false, {}},
        // unknown length: 100 percent units
        {0, true, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GraphGeometry::markerSeconds(c.duration, c.flags), c.seconds) << c.duration;
    EXPECT_EQ(GraphGeometry::markerId(55), 25011);
    EXPECT_EQ(GraphGeometry::markerSecond(25013), 65);
}

TEST(GraphGeometry, MarkerPlaceIsPixelMinusSix)
{
    const GraphData d = dataOf(60, 0, 0);
    // Entry 5 is 5 * 720 / 60 = 60. An empty pixel table, as below, counts as pixel 0.
    EXPECT_EQ(GraphGeometry::markerX(d.sliderPixels, 5), 60 - 6);
    EXPECT_EQ(GraphGeometry::markerX(d.sliderPixels, 55), 660 - 6);
    EXPECT_EQ(GraphGeometry::markerX({}, 5), -6);
}

TEST(GraphGeometry, CurvesScaleAndLimit)
{
    struct Case {
        int speed, g, speedY, gY;
    };
    // y runs downwards from a baseline at 41, so 200 km/h gives 200 x 0.2 = 40, held at 32, and
    // lands on 41 - 32 = 9.
    const Case cases[] = {
        {0, 0, 41, 41},   {200, 0, 9, 41},  // held at 32 pixels
        {160, 0, 9, 41},                    // exactly the limit
        {100, 0, 21, 41},                   // 100 x 0.2 = 20
        {4, 10, 41, 31},                    // 0.8 truncates to 0; G is not scaled
    };
    for (const Case &c : cases) {
        const GraphData d = dataOf(20, c.speed, c.g);
        const auto speed = GraphGeometry::speedCurve(d);
        const auto g = GraphGeometry::gCurve(d);
        ASSERT_EQ(speed.size(), 21u);
        ASSERT_EQ(g.size(), 21u);
        EXPECT_EQ(speed[3].y(), c.speedY) << c.speed;
        EXPECT_EQ(g[3].y(), c.gY) << c.g;
        EXPECT_EQ(speed.back().x(), 720);
    }
    // nothing is drawn without a length or without the array
    GraphData none = dataOf(20, 50, 5);
    none.durationSeconds = 0;
    EXPECT_TRUE(GraphGeometry::speedCurve(none).empty());
    GraphData noSpeed = dataOf(20, 50, 5);
    noSpeed.speedKmh.clear();
    EXPECT_TRUE(GraphGeometry::speedCurve(noSpeed).empty());
    EXPECT_EQ(GraphGeometry::gCurve(noSpeed).size(), 21u);
}

TEST(GraphGeometry, TipAndPromptTexts)
{
    EXPECT_EQ(GraphGeometry::hoverText(25013, 120), "01:05");
    EXPECT_EQ(GraphGeometry::hoverText(25005, 0), "25 %");
    EXPECT_EQ(GraphGeometry::hoverText(25000, 120), "");      // not a marker
    EXPECT_EQ(GraphGeometry::hoverText(25000 + 60, 60), "");  // outside this load
    EXPECT_EQ(GraphGeometry::promptText(25005, -1, "Do you want to create the bookmakr?"),
              "[ 25 % ] Do you want to create the bookmakr?");
    EXPECT_EQ(GraphGeometry::promptText(25013, 90, "Do you want to remove the bookmark?"),
              "[ 01:05 ] Do you want to remove the bookmark?");
}
