/*
 * Pins down how a navigation of the map page becomes an action: a URL and the window it came from
 * go into decide(), which returns an action and up to two texts. A table of URLs covers the
 * accepted, decoded and ignored cases, among them one URL giving different results in different
 * windows. The second test passes such decisions to store() and reads the outcome from a
 * MapViewState, and the last checks the values that state starts with.
 */
#include "MapNavigationFilter.h"

#include <gtest/gtest.h>

namespace {
using F = MapNavigationFilter;
using A = F::Action;
using W = F::Window;

// One row of the table. The two texts default to empty, so a row that leaves them out still checks
// that decide() returned none: the ignored "routeclick:3&4.5" must not hand back the 3 in front of
// its bad second number.
struct Case {
    const char *url;
    W window;
    A action;
    const char *first = "";
    const char *second = "";
};

// The URLs as the web engine reports them: callbacks with a scheme arrive as they were written
// (the engine lower-cases the scheme), the size callbacks as files beside the page.
const Case kCases[] = {
    {"file:///run/user/0/Norvane%20Viewer/_map.html", W::Small, A::LoadPage},
    {"file:///tmp/x/_MAP.HTML", W::Large, A::LoadPage},
    {"/tmp/x/_map.html", W::Small, A::LoadPage},
    {"file:///tmp/x/_map.html", W::Report, A::LoadPage},
    {"https://example.com/_map.html", W::Small, A::Ignore},  // a web page of the same name
    {"https://www.openstreetmap.org/copyright", W::Small, A::Ignore},
    {"https://leafletjs.com", W::Large, A::Ignore},
    {"changezoom:12&4", W::Small, A::Zoom, "12", "4"},
    {"ChangeZoom:12&4", W::Large, A::Zoom, "12", "4"},
    {"CHANGEZOOM:17&3", W::Small, A::Zoom, "17", "3"},
    {"changezoom:9", W::Small, A::Zoom, "9", ""},
    {"changescroll:0", W::Small, A::Scroll, "0"},
    {"changeStyle:1", W::Large, A::Style, "1"},
    {"changemode:1", W::Small, A::Mode, "1"},
    {"xchangemode:1", W::Small, A::Mode, "1"},  // a substring search, as the page's texts need no more
    {"file:///tmp/x/changeLargeMap", W::Small, A::ShowLarge},
    {"file:///tmp/x/changeLargeMap", W::Large, A::Ignore},
    {"file:///tmp/x/changeSmallMap", W::Large, A::ShowSmall},
    {"file:///tmp/x/changeSmallMap", W::Small, A::Ignore},
    {"changestyle:1", W::Report, A::Ignore},  // the report map decodes nothing
    {"file:///tmp/x/changeLargeMap", W::Report, A::Ignore},
    {"about:blank", W::Small, A::Ignore},
    {"", W::Small, A::Ignore},
    {"changecolour:3", W::Small, A::Ignore},
    // The route and the right button: the large window's, numbers only.
    {"routeclick:3&41", W::Large, A::RouteClick, "3", "41"},
    {"routeClick:0&0", W::Large, A::RouteClick, "0", "0"},
    {"routeclick:3&41", W::Small, A::Ignore},
    {"routeclick:3", W::Large, A::Ignore},
    {"routeclick:3&4.5", W::Large, A::Ignore},
    {"routeclick:x&1", W::Large, A::Ignore},
    {"placemenu:37.501690&126.789332", W::Large, A::PlaceMenu, "37.501690", "126.789332"},
    {"placeMenu:-33.9&-0.5", W::Large, A::PlaceMenu, "-33.9", "-0.5"},
    {"placemenu:37.5&126.9", W::Small, A::Ignore},
    {"placemenu:37.5&nan", W::Large, A::Ignore},
    {"placemenu:37.5&1&2", W::Large, A::Ignore},
};

TEST(MapNavigationFilter, DecidesEveryNavigation)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.url);
        const F::Decision d = F::decide(QString::fromUtf8(c.url), c.window);
        EXPECT_EQ(int(d.action), int(c.action));
        // A decoded callback is still refused as a navigation: "changezoom:12&4" gives Zoom with
        // accept() false.
        EXPECT_EQ(d.accept(), c.action == A::LoadPage);
        EXPECT_EQ(d.first, QString::fromUtf8(c.first));
        EXPECT_EQ(d.second, QString::fromUtf8(c.second));
    }
}

TEST(MapNavigationFilter, StoresDecodedValuesOnly)
{
    // The values stored below all differ from the starting ones, such as scroll 0 against the
    // default 1, so a store() that did nothing would fail.
    MapViewState state;
    F::store(F::decide(QStringLiteral("changeZoom:12&4"), W::Small), state);
    F::store(F::decide(QStringLiteral("changeStyle:1"), W::Small), state);
    F::store(F::decide(QStringLiteral("changeScroll:0"), W::Small), state);
    F::store(F::decide(QStringLiteral("changeMode:1"), W::Small), state);
    EXPECT_EQ(state.googleZoom, "12");
    EXPECT_EQ(state.daumLevel, "4");
    EXPECT_EQ(state.mapStyle, "1");
    EXPECT_EQ(state.mapScroll, "0");
    EXPECT_EQ(state.mapMode, "1");

    // The snapshot holds style 1 while the report window's URL carries 0, so storing that ignored
    // decision would show. ShowLarge is not ignored, yet store() must leave mapSize as it was,
    // since the URL carries no value.
    const MapViewState before = state;
    F::store(F::decide(QStringLiteral("file:///t/changeLargeMap"), W::Small), state);
    F::store(F::decide(QStringLiteral("changestyle:0"), W::Report), state);
    EXPECT_EQ(state.mapSize, before.mapSize);
    EXPECT_EQ(state.mapStyle, before.mapStyle);
}

TEST(MapViewState, StartsWithTheStoredDefaults)
{
    const MapViewState s;
    EXPECT_EQ(s.mapSize, "0");
    EXPECT_EQ(s.googleZoom, "15");
    EXPECT_EQ(s.daumLevel, "3");  // the page starts at 5; the first map sync sets 3
    EXPECT_EQ(s.mapStyle, "0");
    EXPECT_EQ(s.mapScroll, "1");
    EXPECT_EQ(s.mapMode, "0");
    EXPECT_EQ(s.mapMarker, "1");
    EXPECT_FALSE(s.largeIsActive());
}
}  // namespace
