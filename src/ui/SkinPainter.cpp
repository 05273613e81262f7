/*
 * Paints the skin's pictures with QPainter from plain numbers, so a picture can be made at the
 * size asked for. The image-returning methods create an opaque canvas (the logo a transparent
 * one), paint a face or shape on it with the shared helpers and hand it back by value.
 * drawGlyph(), drawWell() and drawPanel() instead paint through the caller's painter and restore
 * its state afterwards. The gauge is layered: a dial kept between calls, then the lit arc, the
 * needle and the hub, with one geometry struct keeping them aligned.
 */
#include "SkinPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {
// RGB32 carries no transparency, so whatever a rounded shape leaves uncovered shows the fill. The
// default panel colour makes those corners blend into a panel behind the picture.
QImage canvas(int w, int h, const QColor &fill = SkinPainter::kPanel)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Pressed and Hover share the accent colour, so only the face behind the pictogram tells those two
// apart.
QColor glyphColour(SkinPainter::Look look)
{
    switch (look) {
    case SkinPainter::Pressed:
    case SkinPainter::Hover: return SkinPainter::kAccent;
    case SkinPainter::Disabled: return QColor(78, 78, 78);
    case SkinPainter::Normal: break;
    }
    return QColor(206, 206, 206);
}

// Paints the rounded background shared by buttons, plates and kind toggles. Raised looks run from
// light at the top to dark at the bottom; Pressed reverses that and appears sunken. The caller
// sets antialiasing beforehand, and pen and brush are left changed.
void face(QPainter &p, const QRectF &r, SkinPainter::Look look, qreal radius)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    QColor border;
    switch (look) {
    case SkinPainter::Normal:
        g.setColorAt(0, QColor(62, 62, 62));
        g.setColorAt(1, QColor(36, 36, 36));
        border = QColor(74, 74, 74);
        break;
    case SkinPainter::Hover:
        g.setColorAt(0, QColor(72, 72, 72));
        g.setColorAt(1, QColor(44, 44, 44));
        border = QColor(254, 198, 3, 170);
        break;
    case SkinPainter::Pressed:
        g.setColorAt(0, QColor(20, 20, 20));
        g.setColorAt(1, QColor(40, 40, 40));
        border = QColor(254, 198, 3);
        break;
    case SkinPainter::Disabled:
        g.setColorAt(0, QColor(38, 38, 38));
        g.setColorAt(1, QColor(32, 32, 32));
        border = QColor(48, 48, 48);
        break;
    }
    p.setPen(QPen(border, 1));
    p.setBrush(g);
    // The half-pixel inset puts the centre of the 1-pixel outline on pixel centres, which keeps
    // the line crisp and inside r.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // A faint white line just under the top border adds a bevel to the raised looks only. It stops
    // short by the radius at both ends to stay off the curved corners.
    if (look == SkinPainter::Normal || look == SkinPainter::Hover) {
        p.setPen(QPen(QColor(255, 255, 255, 28), 1));
        p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
    }
}

QPainterPath triangle(QPointF a, QPointF b, QPointF c)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}
}  // namespace

// Draws in the largest square that fits r, centred, so a wide rectangle does not distort the
// pictogram.
void SkinPainter::drawGlyph(QPainter &p, const QRectF &r, Glyph glyph, const QColor &c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(r.width(), r.height());
    const QPointF o = r.center();
    const qreal u = s / 10.0;  // one unit of a 10x10 design grid
    // Maps grid coordinates to painter coordinates, with (5, 5) at the centre of r. In a 20x14
    // rectangle s is 14 and u is 1.4, so P(0.5, 2) lies 6.3 pixels left of the centre and 4.2
    // above it.
    auto P = [&](qreal x, qreal y) { return QPointF(o.x() + (x - 5) * u, o.y() + (y - 5) * u); };
    // The stroke grows with the glyph but keeps a minimum of 1.2 pixels, which takes effect once
    // the square is smaller than about 11 pixels.
    const QPen line(c, std::max(1.2, u * 1.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case NoGlyph: break;
    case Folder: {
        QPainterPath path;
        path.moveTo(P(0.5, 2));
        path.lineTo(P(4, 2));
        path.lineTo(P(5, 3));
        path.lineTo(P(9.5, 3));
        path.lineTo(P(9.5, 8.5));
        path.lineTo(P(0.5, 8.5));
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(P(0.5, 4.5), P(9.5, 4.5));
        break;
    }
    case Map: {
        QPainterPath path;
        path.moveTo(P(0.5, 2));
        path.lineTo(P(3.5, 1));
        path.lineTo(P(6.5, 2));
        path.lineTo(P(9.5, 1));
        path.lineTo(P(9.5, 8));
        path.lineTo(P(6.5, 9));
        path.lineTo(P(3.5, 8));
        path.lineTo(P(0.5, 9));
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(P(3.5, 1), P(3.5, 8));
        p.drawLine(P(6.5, 2), P(6.5, 9));
        break;
    }
    case Camera:
        p.drawRoundedRect(QRectF(P(0.5, 2.5), P(9.5, 8.5)), u, u);
        p.drawEllipse(P(5, 5.5), 1.8 * u, 1.8 * u);
        p.drawLine(P(3, 2.5), P(3.8, 1.3));
        p.drawLine(P(3.8, 1.3), P(6.2, 1.3));
        p.drawLine(P(6.2, 1.3), P(7, 2.5));
        break;
    case Printer:
        p.drawRect(QRectF(P(2.5, 0.8), P(7.5, 3.5)));
        p.drawRoundedRect(QRectF(P(0.5, 3.5), P(9.5, 7.5)), u * 0.7, u * 0.7);
        // The lower sheet is filled with a fixed dark grey, not left hollow, so that it hides the
        // part of the printer body's bottom edge that runs behind it.
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(QRectF(P(2.5, 5.8), P(7.5, 9.2)));
        break;
    case FullScreen:
        // The signs sx and sy select one of the four corners, and both arms run from it toward the
        // centre. For -1, -1 the corner is P(0.7, 1.4) and the arms end at x = 3.3 and y = 3.6.
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                const QPointF corner = P(5 + sx * 4.3, 5 + sy * 3.6);
                p.drawLine(corner, corner - QPointF(sx * 2.6 * u, 0));
                p.drawLine(corner, corner - QPointF(0, sy * 2.2 * u));
            }
        break;
    case Gear: {
        p.drawEllipse(P(5, 5), 2.6 * u, 2.6 * u);
        p.drawEllipse(P(5, 5), 0.9 * u, 0.9 * u);
        // Eight teeth, 45 degrees apart, start at 2.7 units, just outside the ring of radius 2.6,
        // and end at 4.1.
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            p.drawLine(P(5 + 2.7 * qCos(a), 5 + 2.7 * qSin(a)), P(5 + 4.1 * qCos(a), 5 + 4.1 * qSin(a)));
        }
        break;
    }
    case Info:
        p.drawEllipse(P(5, 5), 4.2 * u, 4.2 * u);
        p.drawLine(P(5, 4.3), P(5, 7.4));
        p.setBrush(c);
        p.drawEllipse(P(5, 2.6), 0.45 * u, 0.45 * u);
        break;
    case Minimise: p.drawLine(P(2, 7.5), P(8, 7.5)); break;
    case Close:
        p.drawLine(P(2.5, 2.5), P(7.5, 7.5));
        p.drawLine(P(7.5, 2.5), P(2.5, 7.5));
        break;
    case Play:
        p.setBrush(c);
        p.drawPath(triangle(P(3, 1.5), P(8, 5), P(3, 8.5)));
        break;
    case Pause:
        p.setBrush(c);
        p.drawRect(QRectF(P(2.5, 1.8), P(4, 8.2)));
        p.drawRect(QRectF(P(6, 1.8), P(7.5, 8.2)));
        break;
    case PrevFile:
        p.setBrush(c);
        p.drawPath(triangle(P(8, 1.8), P(3.2, 5), P(8, 8.2)));
        p.drawLine(P(2.2, 1.8), P(2.2, 8.2));
        break;
    case NextFile:
        p.setBrush(c);
        p.drawPath(triangle(P(2, 1.8), P(6.8, 5), P(2, 8.2)));
        p.drawLine(P(7.8, 1.8), P(7.8, 8.2));
        break;
    case PrevBookmark:
    case NextBookmark: {
        const bool next = glyph == NextBookmark;
        // Mirrors the whole pictogram about x = 5: the pin's stem stands at 7.6 for the next
        // bookmark and at 2.4 for the previous one, and the arrow turns with it.
        const qreal fx = next ? 1 : -1;
        // a pin and an arrow toward it
        p.setBrush(c);
        p.drawPath(triangle(P(5 + fx * 1.0, 1.5), P(5 + fx * 4.2, 1.5), P(5 + fx * 2.6, 4)));
        p.drawLine(P(5 + fx * 2.6, 4), P(5 + fx * 2.6, 8.5));
        p.setBrush(Qt::NoBrush);
        p.drawLine(P(5 - fx * 4, 6), P(5 + fx * 0.5, 6));
        p.drawLine(P(5 + fx * 0.5, 6), P(5 - fx * 1.2, 4.4));
        p.drawLine(P(5 + fx * 0.5, 6), P(5 - fx * 1.2, 7.6));
        break;
    }
    case Back5:
        p.setBrush(c);
        p.drawPath(triangle(P(5, 1.8), P(0.6, 5), P(5, 8.2)));
        p.drawPath(triangle(P(9.4, 1.8), P(5, 5), P(9.4, 8.2)));
        break;
    case Forward5:
        p.setBrush(c);
        p.drawPath(triangle(P(0.6, 1.8), P(5, 5), P(0.6, 8.2)));
        p.drawPath(triangle(P(5, 1.8), P(9.4, 5), P(5, 8.2)));
        break;
    case Sound:
    case Mute: {
        p.setBrush(c);
        QPainterPath speaker;
        speaker.moveTo(P(0.8, 3.6));
        speaker.lineTo(P(2.8, 3.6));
        speaker.lineTo(P(5.2, 1.4));
        speaker.lineTo(P(5.2, 8.6));
        speaker.lineTo(P(2.8, 6.4));
        speaker.lineTo(P(0.8, 6.4));
        speaker.closeSubpath();
        p.drawPath(speaker);
        p.setBrush(Qt::NoBrush);
        if (glyph == Sound) {
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. Starting at -60 degrees and spanning 120 makes both sound waves bulge to
            // the right.
            p.drawArc(QRectF(P(4.4, 3.2), P(7.2, 6.8)), -60 * 16, 120 * 16);
            p.drawArc(QRectF(P(4.2, 1.6), P(9.2, 8.4)), -60 * 16, 120 * 16);
        } else {
            p.drawLine(P(6.4, 3.4), P(9.2, 6.6));
            p.drawLine(P(9.2, 3.4), P(6.4, 6.6));
        }
        break;
    }
    case Memo:
        p.drawRect(QRectF(P(1, 1), P(7, 9)));
        p.drawLine(P(2.6, 3.4), P(5.4, 3.4));
        p.drawLine(P(2.6, 5.4), P(5.4, 5.4));
        // The pencil is a single stroke with a thicker pen than the sheet and its text lines. The
        // pen stays set until the restore at the end.
        p.setPen(QPen(c, u * 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(P(9.2, 2.8), P(5.2, 7.8));
        break;
    case SortAscending:
    case SortDescending: {
        const bool up = glyph == SortAscending;
        p.drawLine(P(3, 1.2), P(3, 8.8));
        if (up) {
            p.drawLine(P(3, 1.2), P(1.2, 3.4));
            p.drawLine(P(3, 1.2), P(4.8, 3.4));
        } else {
            p.drawLine(P(3, 8.8), P(1.2, 6.6));
            p.drawLine(P(3, 8.8), P(4.8, 6.6));
        }
        for (int i = 0; i < 3; ++i) {
            // The bars grow downward for ascending order (1.6, 2.9, 4.2 units) and shrink for
            // descending order (4.2, 2.9, 1.6).
            const qreal len = up ? 1.6 + i * 1.3 : 4.2 - i * 1.3;
            p.drawLine(P(6, 2 + i * 3), P(6 + len, 2 + i * 3));
        }
        break;
    }
    case Minus: p.drawLine(P(2, 5), P(8, 5)); break;
    case Plus:
        p.drawLine(P(2, 5), P(8, 5));
        p.drawLine(P(5, 2), P(5, 8));
        break;
    case Lock:
    case Unlock:
        p.drawRoundedRect(QRectF(P(2, 4.5), P(8, 9)), u * 0.6, u * 0.6);
        // The shackle is the upper half of an ellipse. Locked, it is centred over the body, which
        // spans 2 to 8; unlocked, it moves 2 units right and ends at 8.8, past the body's edge.
        if (glyph == Lock)
            p.drawArc(QRectF(P(3.2, 1), P(6.8, 7)), 0, 180 * 16);
        else
            p.drawArc(QRectF(P(5.2, 0.6), P(8.8, 6.6)), 0, 180 * 16);
        break;
    }
    p.restore();
}

// Layers the face first and the pictogram over it, both taking their colours from the same look.
QImage SkinPainter::button(int w, int h, Look look, Glyph glyph)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, w, h);
    // Corners have a radius of 4 pixels, reduced to a quarter of the height for buttons lower than
    // 16 pixels.
    face(p, r, look, std::min(4.0, h / 4.0));
    // The pictogram's square is 8 pixels smaller than the shorter side, leaving a margin of at
    // least 4 all round: a 52x25 button gets a 17-pixel glyph.
    const qreal gs = std::min(h - 8.0, w - 8.0);
    QRectF g(0, 0, gs, gs);
    // A pressed button's pictogram moves half a pixel right and down, which supports the sunken
    // face.
    g.moveCenter(r.center() + (look == Pressed ? QPointF(0.5, 0.5) : QPointF(0, 0)));
    drawGlyph(p, g, glyph, glyphColour(look));
    return image;
}

QImage SkinPainter::plate(int w, int h, Look look)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Uses the corner rule of button(), so plates and buttons of equal height match side by side.
    face(p, QRectF(0, 0, w, h), look, std::min(4.0, h / 4.0));
    return image;
}

// The lamp sits at a fixed distance from the left edge whatever the width, leaving the rest of the
// face free.
QImage SkinPainter::kindToggle(int w, int h, Look look, bool on, QColor lamp)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    face(p, QRectF(0, 0, w, h),
         look == Disabled ? Disabled : (look == Pressed ? Pressed : (look == Hover ? Hover : Normal)), 4);
    const QPointF centre(10.5, h / 2.0);
    // A disabled toggle shows the unlit lamp even when `on` is true, so its picture does not
    // reveal the state.
    if (on && look != Disabled) {
        // The glow starts brighter than the lamp colour and fades to the same colour at zero
        // alpha, so it melts into the face. The solid core of radius 3.4 is painted over it
        // afterwards.
        QRadialGradient glow(centre, 6);
        glow.setColorAt(0, lamp.lighter(130));
        glow.setColorAt(0.55, lamp);
        glow.setColorAt(1, QColor(lamp.red(), lamp.green(), lamp.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(centre, 6, 6);
        p.setBrush(lamp);
        p.drawEllipse(centre, 3.4, 3.4);
    } else {
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(QColor(18, 18, 18));
        p.drawEllipse(centre, 3.4, 3.4);
    }
    return image;
}

// Paints no face, so the area around the box is plain panel colour. Hover and Pressed look alike,
// and Disabled looks like Normal.
QImage SkinPainter::checkToggle(int w, int h, Look look, bool checked)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Centres the box vertically; its outline takes up 14 pixels. At a height of 22 the box runs
    // from 4.5 to 17.5, and the half-pixel offsets keep its edges sharp for even heights.
    const QRectF box(3.5, (h - 14) / 2.0 + 0.5, 13, 13);
    p.setPen(QPen(look == Hover || look == Pressed ? kAccent : QColor(96, 96, 96), 1));
    p.setBrush(QColor(12, 12, 12));
    p.drawRoundedRect(box, 2, 2);
    if (checked) {
        p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Two strokes share their lowest point to form the tick. At height 22 they run from (6.5,
        // 11) to (9, 14) and on to (14, 7.5).
        p.drawLine(QPointF(box.left() + 3, box.center().y()), QPointF(box.left() + 5.5, box.bottom() - 3.5));
        p.drawLine(QPointF(box.left() + 5.5, box.bottom() - 3.5), QPointF(box.right() - 2.5, box.top() + 3));
    }
    return image;
}

QImage SkinPainter::cameraTab(int w, int h)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(54, 54, 54));
    g.setColorAt(1, QColor(34, 34, 34));
    QPainterPath tab;
    // The path is left open at the bottom: the fill closes it implicitly, but no outline is
    // stroked there, so the tab has no line between it and what lies below.
    tab.moveTo(0.5, h);
    tab.lineTo(0.5, 5);
    tab.quadTo(0.5, 0.5, 5, 0.5);
    tab.lineTo(w - 5, 0.5);
    tab.quadTo(w - 0.5, 0.5, w - 0.5, 5);
    tab.lineTo(w - 0.5, h);
    p.setPen(QPen(QColor(74, 74, 74), 1));
    p.setBrush(g);
    p.drawPath(tab);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(8, h / 2.0 - 3, 6, 6), 1.5, 1.5);
    return image;
}

// Both edges are drawn outside r, reaching 2 pixels beyond it, so the whole of r stays usable and
// the caller has to leave that space around it.
void SkinPainter::drawWell(QPainter &p, const QRectF &r, qreal radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(6, 6, 6), 1));
    p.setBrush(kWell);
    p.drawRoundedRect(r.adjusted(-0.5, -0.5, 0.5, 0.5), radius, radius);
    p.setPen(QPen(QColor(62, 62, 62), 1));
    p.setBrush(Qt::NoBrush);
    // The light outer edge lies one pixel further out, and its radius is one larger to keep the
    // two curves parallel.
    p.drawRoundedRect(r.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1, radius + 1);
    p.restore();
}

void SkinPainter::drawPanel(QPainter &p, const QRectF &r, qreal radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(52, 52, 52), 1));
    p.setBrush(kPanel);
    // Unlike drawWell(), the outline is pulled inward and nothing is painted outside r.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}

// Antialiasing stays off here, so the mask holds pure black and white with no grey edge pixels.
QImage SkinPainter::gaugeMask(int w, int h)
{
    QImage mask = canvas(w, h, Qt::white);
    QPainter p(&mask);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // This radius and centre repeat the GaugeGeometry constructor and have to change together with
    // it, or the mask no longer fits the dial. For 150x120 the radius is min(75, 74.4) - 0.5 =
    // 73.9 and the centre lies at y = 74.9.
    const qreal radius = std::min(w / 2.0, h * 0.62) - 0.5;
    const QPointF c(w / 2.0, radius + 1);
    // the dial and its flat foot, so the gauge sits on the panel as one shape
    p.drawEllipse(c, radius, radius);
    p.drawRect(QRectF(c.x() - radius * 0.72, c.y(), radius * 1.44, h - c.y()));
    return mask;
}

namespace {
// Shared by the dial, the lit arc and the needle, so a speed falls on the same direction in all
// three. Angles are mathematical: zero points right and they grow counter-clockwise.
struct GaugeGeometry {
    qreal radius;
    QPointF centre;
    static constexpr double kMaxSpeed = 220;
    static constexpr double kStart = 210;  // degrees: 0 km/h at lower left
    static constexpr double kSweep = 240;  // to lower right at 220 km/h
    GaugeGeometry(int w, int h) : radius(std::min(w / 2.0, h * 0.62) - 0.5), centre(w / 2.0, radius + 1) {}
    // Speeds outside the scale are held at its ends. 0 gives 210 degrees, 110 gives 90 (straight
    // up) and 220 gives -30, returned in radians.
    double angle(double v) const
    {
        return qDegreesToRadians(kStart - kSweep * std::clamp(v, 0.0, kMaxSpeed) / kMaxSpeed);
    }
    // The sine is subtracted because y grows downward on the image.
    QPointF at(double a, qreal r) const { return {centre.x() + r * qCos(a), centre.y() - r * qSin(a)}; }
    QRectF arcRect() const
    {
        // Six pixels inside the rim, the 3-pixel arc ends 7.5 pixels in and stays clear of the
        // ticks, which start at 10.
        const qreal r = radius - 6;
        return {centre.x() - r, centre.y() - r, 2 * r, 2 * r};
    }
};

// The dial without needle and lit arc; drawn once, every frame starts from it.
QImage gaugeDial(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // The area around the dial is black, not panel colour; gaugeMask() describes which part
    // belongs to the gauge.
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const GaugeGeometry g(w, h);
    const QPointF c = g.centre;
    QRadialGradient face(c, g.radius);
    face.setColorAt(0, QColor(44, 44, 44));
    face.setColorAt(0.85, QColor(20, 20, 20));
    face.setColorAt(1, QColor(10, 10, 10));
    p.setPen(QPen(QColor(70, 70, 70), 1.5));
    p.setBrush(face);
    p.drawEllipse(c, g.radius - 1, g.radius - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(14, 14, 14));
    // The foot has the same width as in the mask but starts 0.55 of the radius below the centre,
    // leaving the face visible down to there. It is painted before the scale, so it cannot cover
    // the arc or ticks.
    p.drawRect(QRectF(c.x() - g.radius * 0.72, c.y() + g.radius * 0.55, g.radius * 1.44, h - c.y() - g.radius * 0.55));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(48, 48, 48), 3, Qt::SolidLine, Qt::FlatCap));
    // The negative span runs clockwise, from the lower left over the top to the lower right.
    p.drawArc(g.arcRect(), int(GaugeGeometry::kStart * 16), int(-GaugeGeometry::kSweep * 16));
    // ticks every 10 km/h, numbers every 40
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    for (int v = 0; v <= 220; v += 10) {
        const double a = g.angle(v);
        // Long ticks with numbers fall on 0, 40 and so on up to 200; the last tick, 220, is a
        // short one without a number.
        const bool major = v % 40 == 0;
        p.setPen(QPen(major ? QColor(220, 220, 220) : QColor(120, 120, 120), major ? 1.6 : 1));
        p.drawLine(g.at(a, g.radius - 10), g.at(a, g.radius - (major ? 17 : 14)));
        if (major) {
            const QPointF tp = g.at(a, g.radius - 25);
            p.setPen(QColor(200, 200, 200));
            p.drawText(QRectF(tp.x() - 12, tp.y() - 6, 24, 12), Qt::AlignCenter, QString::number(v));
        }
    }
    font.setPixelSize(8);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(130, 130, 130));
    p.drawText(QRectF(c.x() - 20, c.y() + 12, 40, 10), Qt::AlignCenter, QStringLiteral("km/h"));
    return image;
}
}  // namespace

// Paints only the moving parts on a copy of the dial, which saves redrawing ticks and text for a
// new speed.
QImage SkinPainter::gauge(int w, int h, double speed)
{
    static QImage dial;
    // One dial is kept, for the last size used. The first call finds a null image and draws it;
    // switching between two sizes draws it again at each switch.
    if (dial.size() != QSize(w, h))
        dial = gaugeDial(w, h);
    QImage image = dial.copy();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const GaugeGeometry g(w, h);
    // At zero or below no arc is lit, while the needle rests at 0. At 110 the span is -240 * 0.5 *
    // 16 = -1920, half the sweep.
    if (speed > 0) {
        p.setPen(QPen(kAccent, 3, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(
            g.arcRect(), int(GaugeGeometry::kStart * 16),
            int(-GaugeGeometry::kSweep * std::min(speed, GaugeGeometry::kMaxSpeed) / GaugeGeometry::kMaxSpeed * 16));
    }
    const double a = g.angle(speed);
    // A slim four-cornered shape: the tip reaches 12 pixels short of the radius, the sides lie 2.2
    // pixels off the centre, and a tail extends 8 pixels the opposite way.
    QPainterPath needle;
    needle.moveTo(g.at(a, g.radius - 12));
    needle.lineTo(g.at(a + M_PI / 2, 2.2));
    needle.lineTo(g.at(a + M_PI, 8));
    needle.lineTo(g.at(a - M_PI / 2, 2.2));
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 90, 40));
    p.drawPath(needle);
    p.setBrush(QColor(60, 60, 60));
    // The hub is painted last to cover the needle's widest part at the pivot.
    p.drawEllipse(g.centre, 4.5, 4.5);
    p.setBrush(kAccent);
    p.drawEllipse(g.centre, 2, 2);
    return image;
}

QImage SkinPainter::dialogIcon(int w, int h, int kind)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(w / 2.0, h / 2.0);
    // The 3-pixel margin leaves room for the circle's thick outline. A 48x48 icon gets r = 21 and
    // a letter size of int(27.3) = 27 pixels.
    const qreal r = std::min(w, h) / 2.0 - 3;
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setBold(true);
    font.setPixelSize(int(r * 1.3));
    p.setFont(font);
    switch (kind) {
    case 2: {  // warning
        QPainterPath tri = triangle(QPointF(c.x(), c.y() - r), QPointF(c.x() + r * 1.1, c.y() + r * 0.85),
                                    QPointF(c.x() - r * 1.1, c.y() + r * 0.85));
        p.setPen(QPen(kAccent, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(60, 46, 0));
        p.drawPath(tri);
        p.setPen(kAccent);
        // The text box spans 0.55 r above the centre to 0.85 r below it, ending at the triangle's
        // base, so the mark sits low where the triangle is wide enough.
        p.drawText(QRectF(c.x() - r, c.y() - r * 0.55, 2 * r, r * 1.4), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    case 1: {  // loading: an hourglass
        p.setPen(QPen(kAccent, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r, r);
        const qreal s = r * 0.5;
        QPainterPath glass;
        // The corners are visited top left, top right, bottom left, bottom right, so the sides
        // cross at the centre and one path forms both halves of the glass.
        glass.moveTo(c.x() - s, c.y() - s * 1.2);
        glass.lineTo(c.x() + s, c.y() - s * 1.2);
        glass.lineTo(c.x() - s, c.y() + s * 1.2);
        glass.lineTo(c.x() + s, c.y() + s * 1.2);
        glass.closeSubpath();
        p.drawPath(glass);
        break;
    }
    // Any kind other than 1, 2 or 3 also ends up here and gets the "i".
    default: {  // 0 notice "i", 3 question "?"
        QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.4);
        g.setColorAt(0, QColor(70, 70, 70));
        g.setColorAt(1, QColor(30, 30, 30));
        p.setPen(QPen(kAccent, 2.2));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        p.setPen(kAccent);
        p.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter,
                   kind == 3 ? QStringLiteral("?") : QStringLiteral("i"));
        break;
    }
    }
    return image;
}

QImage SkinPainter::logo()
{
    // This picture has an alpha channel and starts transparent, so it can lie on any background.
    QImage image(132, 14, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // the mark: a lens ring with a spark of the accent colour
    p.setPen(QPen(kAccent, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(7, 7), 5.2, 5.2);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(7, 7), 2, 2);
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(12);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    p.setFont(font);
    p.setPen(QColor(235, 235, 235));
    const QString name = QStringLiteral("NORVANE");
    // The first word is measured because its width depends on which font family is found; the
    // second word starts 4 pixels after it and takes what remains of the 132 pixels.
    const qreal nameWidth = QFontMetricsF(font).horizontalAdvance(name);
    p.drawText(QRectF(17, 0, nameWidth + 2, 14), Qt::AlignLeft | Qt::AlignVCenter, name);
    QFont small = font;
    small.setBold(false);
    small.setPixelSize(10);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    p.setFont(small);
    p.setPen(kAccent);
    const qreal x = 17 + nameWidth + 4;
    p.drawText(QRectF(x, 0, 132 - x, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VIEWER"));
    return image;
}
