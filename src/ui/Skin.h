#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>

// The skin: every picture the windows use, by its bitmap number, at its fixed size. The
// pictures are drawn by code the first time they are asked for and kept.
// Window-free (Qt Gui); UI thread only (the cache is not locked).
class Skin {
public:
    static constexpr int kGaugeFrames = 88;
    static constexpr int kLogoResource = 213;
    static constexpr int gaugeFrameId(int k) { return 2300 + 2 * k; }
    static constexpr int gaugeMaskId(int k) { return 2301 + 2 * k; }

    // Pictures named where they are used; a button's four looks come normal, pressed, hover,
    // disabled.
    // the 60x22 flat plate of the dialogs' text buttons, stretched to any width
    static constexpr int kPlate = 2231;
    static constexpr int kPlatePressed = 2232;
    static constexpr int kPlateHover = 2233;
    // the settings editor's 180x22 check toggles, ticked and not
    static constexpr int kTickedToggle = 2277;
    static constexpr int kTickedTogglePressed = 2278;
    static constexpr int kTickedToggleHover = 2279;
    static constexpr int kClearToggle = 2280;
    static constexpr int kClearTogglePressed = 2281;
    static constexpr int kClearToggleHover = 2282;
    // slider tracks: the position slider's thick one, the volume and settings sliders' thin one
    static constexpr int kThickSliderTrack = 2004;
    static constexpr int kThinSliderTrack = 2005;
    // the 52x25 folder button
    static constexpr int kFolderButton = 2012;
    static constexpr int kFolderButtonPressed = 2013;
    static constexpr int kFolderButtonHover = 2014;
    static constexpr int kFolderButtonDisabled = 2011;
    // window backgrounds: the settings editor (680x560), the time-zone picker (280x540)
    static constexpr int kSettingsBackground = 214;
    static constexpr int kTimeZoneBackground = 2286;

    // The picture of bitmap `id`; a null image for a number the skin does not have.
    static QImage image(int id);
    // The same as a pixmap (needs a running QGuiApplication).
    static QPixmap bitmap(int id);
    static QSize size(int id);
    static bool contains(int id);
    static QList<int> ids();
    // The 132x14 product logo: the PNG resource 213, or the same mark drawn by code when the
    // resources are not linked in.
    static QImage logo();
};
