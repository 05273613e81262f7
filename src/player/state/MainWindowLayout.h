#pragma once

#include "PlayerIds.h"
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
        RecordingList,
        VideoView,
        MemoLabel,
        MemoDisplay,
        Speedometer,
        PositionSlider,
        GraphStrip,
        SpeedLegend,
        ImpactLegend,
        SpeedText,
        DistanceLabel,
        DistanceText,
        AverageLabel,
        AverageText,
        TimeText,
        TitleText,
        BrightnessSlider,
        VolumeSlider,
        DriveText,  // the drive's figures, under the memo
        AreaCount
    };
    static QRect area(Area area, int screenClass = 0);

    static const std::vector<Button> &buttons(int screenClass = 0);
    static const Button *button(int id, int screenClass = 0);

    // Control ids of the layout (the ones behaviour refers to).
    using Id = PlayerIds::Control;
    using enum PlayerIds::Control;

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
    // What a companion that has no room beside the player must leave uncovered: every button
    // (the camera caption aside), the recording list, the memo, the gauge and the two small
    // sliders. It lies over the video view instead.
    static std::vector<QRect> keptClearOfCompanions(int screenClass = 0);
};
