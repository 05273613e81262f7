/*
 * Fixed geometry of the player window as constant tables, plus the arithmetic that places the
 * companion windows around it. The lookups accept a screen class but give the same rows for any
 * value. button() and keptClearOfCompanions() reach the button table through buttons(), so a
 * changed row shows up in both. dock() doesn't read the tables: its literals 110, 42, 600 and 450
 * repeat the VideoView row, and both places must change together.
 */
#include "MainWindowLayout.h"

#include <algorithm>

namespace {
using T = TextTables;
using enum PlayerIds::Control;

// Second video window sizes: the picture is 220x165, its frame adds a title strip.
constexpr int kVideoW = 220;
constexpr int kVideoH = 165;

// The rows are positional, in the field order of Button: id, rect, normal, pressed, hover,
// disabled, tip, caption. Two swapped picture numbers still compile. The vector is filled during
// static initialisation, so a static object in another source file can't rely on it in its
// constructor.
const std::vector<MainWindowLayout::Button> kButtons = {
    {Folder, {565, 6, 52, 25}, 2012, 2013, 2014, 2011, T::TipSelectFolder, -1},
    {MapSwitch, {622, 6, 52, 25}, 2016, 2017, 2018, 2015, T::TipMap, -1},
    {Capture, {679, 6, 52, 25}, 2022, 2023, 2024, 2021, T::TipCapture, -1},
    {Print, {736, 6, 52, 25}, 2064, 2065, 2066, 2063, T::TipPrint, -1},
    {FullScreen, {793, 6, 52, 25}, 2268, 2269, 2270, 2267, T::TipFullScreen, -1},
    {Settings, {850, 6, 52, 25}, 2026, 2027, 2028, 2025, T::TipConfiguration, -1},
    {About, {907, 6, 52, 25}, 2271, 2272, 2273, 2271, -1, -1},
    {Minimise, {961, 10, 24, 16}, 2032, 2033, 2034, 2031, T::TipMinimize, -1},
    {Close, {986, 10, 24, 16}, 2036, 2037, 2038, 2036, T::TipTerminate, -1},
    {CameraLabel, {298, 17, 228, 22}, 2283, 2283, 2283, 2283, -1, T::Camera1},
    {NormalOn, {820, 40, 54, 23}, 2198, 2199, 2200, 0, T::TipConstant, T::KindNormal},
    {NormalOff, {820, 40, 54, 23}, 2201, 2202, 2203, 0, T::TipConstant, T::KindNormal},
    {EventOn, {876, 40, 54, 23}, 2500, 2501, 2502, 0, T::TipEvent, T::KindEvent},
    {EventOff, {876, 40, 54, 23}, 2503, 2504, 2505, 0, T::TipEvent, T::KindEvent},
    {ParkingOn, {932, 40, 54, 23}, 2506, 2507, 2508, 0, T::TipParking, T::KindParking},
    {ParkingOff, {932, 40, 54, 23}, 2509, 2510, 2511, 0, T::TipParking, T::KindParking},
    {SortAscending, {985, 41, 24, 22}, 2239, 2240, 2241, 2238, T::TipSortAscending, -1},
    {SortDescending, {985, 41, 24, 22}, 2243, 2244, 2245, 2242, T::TipSortDescending, -1},
    {Memo, {990, 317, 24, 22}, 2192, 2193, 2194, 2191, T::TipMemo, -1},
    {Slower, {10, 496, 23, 16}, 2247, 2248, 2249, 2246, T::TipSlow, -1},
    {RateLabel, {34, 496, 30, 16}, 2251, 2252, 2253, 2251, T::TipNormal, -1},
    {Faster, {65, 496, 23, 16}, 2255, 2256, 2257, 2254, T::TipFast, -1},
    {PrevFile, {11, 573, 23, 16}, 2042, 2043, 2044, 2041, T::TipPrevFile, -1},
    {PrevBookmark, {37, 573, 23, 16}, 2046, 2047, 2048, 2045, T::TipPrevBookmark, -1},
    {Back5, {63, 573, 23, 16}, 2052, 2053, 2054, 2051, T::TipBack5, -1},
    {Play, {89, 573, 23, 16}, 2156, 2157, 2158, 2155, T::TipPlay, -1},
    {Pause, {89, 573, 23, 16}, 2162, 2163, 2164, 2161, T::TipPause, -1},
    {Forward5, {115, 573, 23, 16}, 2166, 2167, 2168, 2165, T::TipForward5, -1},
    {NextBookmark, {141, 573, 23, 16}, 2172, 2173, 2174, 2171, T::TipNextBookmark, -1},
    {NextFile, {167, 573, 23, 16}, 2176, 2177, 2178, 2175, T::TipNextFile, -1},
    {Sound, {688, 574, 23, 16}, 2182, 2183, 2184, 0, T::TipMuteOn, -1},
    {NoSound, {688, 574, 23, 16}, 2186, 2186, 2186, 2186, T::TipMuteOff, -1},
};

// Indexed by the value of Area, so the rows must keep the order of that enum. A row too many
// doesn't compile, but a row too few leaves a null rectangle at the end without any error.
constexpr QRect kAreas[MainWindowLayout::AreaCount] = {
    {819, 73, 198, 234},   // RecordingList
    {110, 42, 600, 450},   // VideoView
    {834, 315, 156, 26},   // MemoLabel
    {824, 343, 188, 47},   // MemoDisplay
    {851, 418, 135, 112},  // Speedometer
    {90, 497, 720, 14},    // PositionSlider
    {90, 521, 720, 43},    // GraphStrip
    {8, 524, 51, 18},      // SpeedLegend
    {8, 544, 51, 18},      // ImpactLegend
    {887, 526, 63, 15},    // SpeedText
    {826, 548, 94, 20},    // DistanceLabel
    {916, 548, 97, 20},    // DistanceText
    {826, 569, 94, 20},    // AverageLabel
    {916, 569, 97, 20},    // AverageText
    {202, 571, 90, 20},    // TimeText
    {294, 571, 250, 20},   // TitleText
    {580, 575, 100, 14},   // BrightnessSlider
    {712, 575, 100, 14},   // VolumeSlider
    {826, 393, 187, 17},   // DriveText
};

// Indexed by FontId: Normal15, Bold15, Bold17, Bold13, Normal12.
constexpr MainWindowLayout::Font kFonts[MainWindowLayout::FontCount] = {
    {15, false}, {15, true}, {17, true}, {13, true}, {12, false}};
}  // namespace

MainWindowLayout::Font MainWindowLayout::font(FontId id)
{
    // An id outside the enum takes the nearest end of the table instead of reading past it;
    // FontCount itself gives Normal12.
    return kFonts[std::clamp(int(id), 0, FontCount - 1)];
}

QRect MainWindowLayout::area(Area a, int)
{
    return kAreas[std::clamp(int(a), 0, AreaCount - 1)];
}

const std::vector<MainWindowLayout::Button> &MainWindowLayout::buttons(int)
{
    return kButtons;
}

// The pointer leads into the static table, so it stays valid while the program runs and isn't the
// caller's to delete. An id without a row gives nullptr.
const MainWindowLayout::Button *MainWindowLayout::button(int id, int screenClass)
{
    const auto &all = buttons(screenClass);
    const auto it = std::find_if(all.begin(), all.end(), [id](const Button &b) { return b.id == id; });
    return it == all.end() ? nullptr : &*it;
}

MainWindowLayout::Placement MainWindowLayout::dock(QPoint topLeft, const Companions &c)
{
    Placement place;
    const int left = topLeft.x(), top = topLeft.y();
    // Without a loaded map neither map window gets a place, whatever the visibility flags say.
    if (c.loadedMapCount > 0) {
        if (c.smallMapVisible)
            place.smallMap = QRect(left + 110, top + 42, 300, 150);
        // With the player at x = 600 the map covers columns 99 to 598, which leaves one free
        // column between the two windows.
        if (c.largeMapVisible && c.largeMapLockShown)
            place.largeMap = QRect(left - 500 - 1, top, 500, 600);
    }
    switch (c.secondVideo) {
    case Companions::Video::Hidden: break;
    case Companions::Video::Expanded:
        // The zoomed window is 664 by 537 and stands one free column to the right of the 1024 wide
        // player.
        if (c.secondVideoZoomed) {
            // a detached zoomed window stays where the user put it
            if (c.secondVideoLocked)
                place.secondVideo = QRect(left + 1024 + 1, top, 3 * kVideoW + 4, 3 * (kVideoH + 14));
        } else {
            // Lower right corner of the video view. With the player at 0,0 the window starts at
            // 486,306 and is 224 by 186, so its edges meet those of the view at 710 and 492.
            place.secondVideo =
                QRect(left + 110 + 600 - kVideoW - 4, top + 42 + 450 - kVideoH - 21, kVideoW + 4, kVideoH + 21);
        }
        break;
    case Companions::Video::Collapsed:
        // Collapsed, it keeps the left edge and the bottom of the expanded window: at 0,0 the
        // strip runs from y = 474 to 492.
        place.secondVideo = QRect(left + 110 + 600 - kVideoW - 4, top + 42 + 450 - 18, kVideoW + 4, 18);
        break;
    }
    return place;
}

std::vector<QRect> MainWindowLayout::keptClearOfCompanions(int screenClass)
{
    std::vector<QRect> rects;
    for (const Button &b : buttons(screenClass))
        // buttons that take turns (play and pause ...) share one place
        if (b.id != CameraLabel && std::find(rects.begin(), rects.end(), b.rect) == rects.end())
            rects.push_back(b.rect);
    // Added without the duplicate check, since these rectangles differ from one another and from
    // those of the buttons.
    for (Area a : {RecordingList, MemoDisplay, Speedometer, BrightnessSlider, VolumeSlider})
        rects.push_back(area(a, screenClass));
    return rects;
}
