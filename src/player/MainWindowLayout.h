#pragma once

#include "TextTables.h"

#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

// The player window's layout table: every control's place, its skin pictures and tool tip,
// the text fields with their fonts, and the rule that keeps the docked companion windows
// in place when the window moves. One row serves all three screen-size classes.
// Window-free; immutable tables, any thread.
class MainWindowLayout {
public:
    static constexpr QSize kWindowSize{1024, 600};
    static constexpr QPoint kLogoPosition{46, 12};
    static constexpr int kBackgroundBitmap = 2001;

    // A skinned button: control id, place, pictures (normal, pressed, hover, disabled; 0 = the
    // normal one), caption source and tool tip (-1 = none).
    struct Button {
        int id;
        QRect rect;
        int normal, pressed, hover, disabled;
        int tip;      // TextTables::Msg or -1
        int caption;  // TextTables::Msg or -1
    };
    // A font of the window: pixel height and weight.
    struct Font {
        int height;
        bool bold;
    };
    enum FontId { Normal15, Bold15, Bold17, Bold13, Normal12, FontCount };
    static Font font(FontId id);

    // Text fields (skinned statics), the memo display and the other placed areas.
    enum Area {
        RecordingList, VideoView, MemoLabel, MemoDisplay, Speedometer, PositionSlider, GraphStrip,
        SpeedLegend, ImpactLegend, SpeedText, DistanceLabel, DistanceText, AverageLabel, AverageText,
        TimeText, TitleText, BrightnessSlider, VolumeSlider, AreaCount
    };
    static QRect area(Area area, int screenClass = 0);

    static const std::vector<Button> &buttons(int screenClass = 0);
    static const Button *button(int id, int screenClass = 0);

    // Control ids of the layout (the ones behaviour refers to).
    enum Id {
        Close = 1000, Minimise = 1001, Folder = 1003, MapSwitch = 1004, Capture = 1005, Settings = 1006,
        NormalOn = 1007, EventOn = 1008, ParkingOn = 1009, Print = 1010, NormalOff = 1011, FullScreen = 1012,
        EventOff = 1013, About = 1014, ParkingOff = 1015, CameraLabel = 1016, Memo = 1021, PrevFile = 1023,
        PrevBookmark = 1024, Back5 = 1025, Pause = 1026, Forward5 = 1027, NextBookmark = 1028, NextFile = 1029,
        Sound = 1030, SortDescending = 1031, NoSound = 1032, SortAscending = 1033, PositionSliderId = 1034,
        VolumeSliderId = 1035, BrightnessSliderId = 1037, Play = 1042, Slower = 1043, Faster = 1044,
        RateLabel = 1045, MemoDisplayId = 26000
    };

    // Speedometer: frame k is picture 2300 + 2k with shape 2301 + 2k, all at one place.
    static constexpr int kGaugeFrames = 88;
    // Frame for a speed in km/h: trunc(speed / 2.5) - 1, at least 0; past the last frame the
    // gauge stays on its last frame.
    static int gaugeFrame(double speedKmh);

    // Colour tool tips of the sliders (size), white on RGB 51,51,51.
    static constexpr QSize kPositionTipSize{46, 20};
    static constexpr QSize kVolumeTipSize{20, 20};
    static constexpr QSize kBrightnessTipSize{30, 20};

    // What the docking rule needs to know about the companion windows.
    struct Companions {
        int loadedMapCount = 0;
        bool smallMapVisible = false;
        bool largeMapVisible = false;
        bool largeMapLockShown = false;  // its "map lock" button is visible (docked)
        enum class Video { Hidden, Expanded, Collapsed } secondVideo = Video::Hidden;
        bool secondVideoZoomed = false;
        bool secondVideoLocked = true;
    };
    struct Placement {
        std::optional<QRect> smallMap;
        std::optional<QRect> largeMap;
        std::optional<QRect> secondVideo;
    };
    // Where the companions go when the player's top-left is `topLeft`; absent ones stay put.
    static Placement dock(QPoint topLeft, const Companions &companions);
};
