#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

// Draws the skin's pictures: button faces in their four looks, the pictograms on them,
// panels, gauges. Everything the skin shows is drawn here by code, so the look stays one
// theme. Window-free (Qt Gui); UI thread.
class SkinPainter {
public:
    enum Look { Normal = 0, Pressed = 1, Hover = 2, Disabled = 3 };
    enum Glyph {
        NoGlyph,
        Folder,
        Map,
        Camera,
        Printer,
        FullScreen,
        Gear,
        Info,
        Minimise,
        Close,
        Play,
        Pause,
        PrevFile,
        NextFile,
        PrevBookmark,
        NextBookmark,
        Back5,
        Forward5,
        Sound,
        Mute,
        Memo,
        SortAscending,
        SortDescending,
        Minus,
        Plus,
        Lock,
        Unlock
    };

    // The skin's colours, the one place they are written out.
    static constexpr QColor kPanel{25, 25, 25};  // every panel and window background
    static constexpr QColor kAccent{254, 198, 3};
    static constexpr QColor kMessage{255, 204, 0};
    static constexpr QColor kGreyText{153, 153, 153};
    static constexpr QColor kWell{10, 10, 10};  // recessed areas

    // A rounded button face with a pictogram, on the panel colour.
    static QImage button(int w, int h, Look look, Glyph glyph);
    // A small flat plate (speed label, dialog buttons, address button) without a pictogram.
    static QImage plate(int w, int h, Look look);
    // A kind-filter toggle: a lamp at the left, lit when `on`.
    static QImage kindToggle(int w, int h, Look look, bool on, QColor lamp);
    // A check-style toggle of the settings editor.
    static QImage checkToggle(int w, int h, Look look, bool checked);
    // A camera-name tab.
    static QImage cameraTab(int w, int h);
    static void drawGlyph(QPainter &p, const QRectF &r, Glyph glyph, const QColor &colour);
    // A recessed well with a hairline edge.
    static void drawWell(QPainter &p, const QRectF &r, qreal radius = 3);
    // A raised panel.
    static void drawPanel(QPainter &p, const QRectF &r, qreal radius = 6);
    // The speed gauge with its needle at `speed` km/h, and its shape (black inside, white out).
    static QImage gauge(int w, int h, double speed);
    static QImage gaugeMask(int w, int h);
    // Message-box icons: 0 notice, 1 loading, 2 warning, 3 question.
    static QImage dialogIcon(int w, int h, int kind);
    // The 132x14 product mark.
    static QImage logo();
};
