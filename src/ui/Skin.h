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
