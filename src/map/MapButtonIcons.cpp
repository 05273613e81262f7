/*
 * Paints each button picture from vector shapes, so no image file is needed as a source. draw asks
 * glyphFor for a painting function by file name, lays down the plate in pixel coordinates and then
 * scales the painter, so that the function works on a square from 0 to 1 whatever the real size.
 * fileNames is the list that size checks against, so a new button needs an entry there as well as
 * a branch in glyphFor. The calls share only constants and may come in any order.
 */
#include "MapButtonIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {
const QColor kPlate(28, 30, 34, 220);
const QColor kEdge(120, 126, 136);
const QColor kGlyph(236, 238, 242);
const QColor kService1(64, 156, 255);
const QColor kService2(255, 168, 46);

using Glyph = std::function<void(QPainter &)>;  // draws on a unit square scaled to the size

void pin(QPainter &p, const QColor &colour)
{
    // The outline starts at the tip (0.5, 0.88) and climbs the left side to (0.24, 0.4). The arc's
    // box is centred on (0.5, 0.4), so a sweep of -180 from its left end runs over the top to
    // (0.76, 0.4), where the last curve leads back to the tip.
    QPainterPath path;
    path.moveTo(0.5, 0.88);
    path.cubicTo(0.28, 0.62, 0.24, 0.5, 0.24, 0.4);
    path.arcTo(0.24, 0.14, 0.52, 0.52, 180, -180);
    path.cubicTo(0.76, 0.5, 0.72, 0.62, 0.5, 0.88);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
    // The hole is painted over the pin in the plate's colour rather than cut out. Pen and brush
    // stay changed, which is harmless as draw paints nothing after the glyph.
    p.setBrush(kPlate);
    p.drawEllipse(QPointF(0.5, 0.4), 0.1, 0.1);
}

void corners(QPainter &p, bool outward)
{
    // Four arrow heads in the corners: pointing out for "large", in for "small".
    const double tip = outward ? 0.2 : 0.42, arm = outward ? 0.38 : 0.24, tail = outward ? 0.4 : 0.2;
    for (int sx : {0, 1})
        for (int sy : {0, 1}) {
            // Mirrors one corner's coordinates into the other three: with sx = 1 and sy = 0 the
            // point (0.2, 0.2) becomes (0.8, 0.2).
            const auto at = [sx, sy](double x, double y) { return QPointF(sx ? 1 - x : x, sy ? 1 - y : y); };
            p.drawLine(at(tip, tip), at(tip, arm));
            p.drawLine(at(tip, tip), at(arm, tip));
            p.drawLine(at(tip, tip), at(tail, tail));
        }
}

// Names are matched exactly, case included. An unknown name gives an empty function, which draw
// tests before it paints.
Glyph glyphFor(const QString &name)
{
    if (name == QLatin1String("_zoom_in.png"))
        return [](QPainter &p) {
            p.drawLine(QPointF(0.25, 0.5), QPointF(0.75, 0.5));
            p.drawLine(QPointF(0.5, 0.25), QPointF(0.5, 0.75));
        };
    if (name == QLatin1String("_zoom_out.png"))
        return [](QPainter &p) { p.drawLine(QPointF(0.25, 0.5), QPointF(0.75, 0.5)); };
    if (name == QLatin1String("_large_map.png"))
        return [](QPainter &p) { corners(p, true); };
    if (name == QLatin1String("_small_map.png"))
        return [](QPainter &p) { corners(p, false); };
    if (name == QLatin1String("_map_google.png"))
        return [](QPainter &p) { pin(p, kService1); };
    if (name == QLatin1String("_map_daum.png"))
        return [](QPainter &p) { pin(p, kService2); };
    if (name == QLatin1String("_mode_normal.png"))
        return [](QPainter &p) {
            // a folded road map
            const QPolygonF fold{{0.2, 0.28}, {0.4, 0.2}, {0.6, 0.28}, {0.8, 0.2},
                                 {0.8, 0.72}, {0.6, 0.8}, {0.4, 0.72}, {0.2, 0.8}};
            p.drawPolygon(fold);
            p.drawLine(QPointF(0.4, 0.2), QPointF(0.4, 0.72));
            p.drawLine(QPointF(0.6, 0.28), QPointF(0.6, 0.8));
        };
    if (name == QLatin1String("_mode_satellite.png"))
        return [](QPainter &p) {
            // a satellite: body and two panels
            p.save();
            // The origin moves to the centre first, so the rotation turns the shapes about the
            // middle of the picture and not about its corner.
            p.translate(0.5, 0.5);
            p.rotate(-35);
            p.drawRect(QRectF(-0.1, -0.1, 0.2, 0.2));
            p.drawRect(QRectF(-0.38, -0.07, 0.2, 0.14));
            p.drawRect(QRectF(0.18, -0.07, 0.2, 0.14));
            p.restore();
        };
    if (name == QLatin1String("_scroll_on.png") || name == QLatin1String("_scroll_off.png")) {
        const bool on = name == QLatin1String("_scroll_on.png");
        // The flag is captured by value because the function runs after this call has returned.
        return [on](QPainter &p) {
            // a cross-hair: the map follows the car; struck through when it does not
            p.drawEllipse(QPointF(0.5, 0.5), 0.22, 0.22);
            p.drawLine(QPointF(0.5, 0.16), QPointF(0.5, 0.32));
            p.drawLine(QPointF(0.5, 0.68), QPointF(0.5, 0.84));
            p.drawLine(QPointF(0.16, 0.5), QPointF(0.32, 0.5));
            p.drawLine(QPointF(0.68, 0.5), QPointF(0.84, 0.5));
            if (on) {
                p.setBrush(kService1);
                p.drawEllipse(QPointF(0.5, 0.5), 0.07, 0.07);
            } else {
                // The width is taken over from the current pen because it is in unit-square terms;
                // a plain width of 1 would be as wide as the whole picture.
                p.setPen(QPen(QColor(255, 90, 80), p.pen().widthF()));
                p.drawLine(QPointF(0.22, 0.78), QPointF(0.78, 0.22));
            }
        };
    }
    return {};
}
}  // namespace

const QStringList &MapButtonIcons::fileNames()
{
    static const QStringList names{
        QStringLiteral("_large_map.png"),   QStringLiteral("_map_daum.png"),       QStringLiteral("_map_google.png"),
        QStringLiteral("_mode_normal.png"), QStringLiteral("_mode_satellite.png"), QStringLiteral("_scroll_off.png"),
        QStringLiteral("_scroll_on.png"),   QStringLiteral("_small_map.png"),      QStringLiteral("_zoom_in.png"),
        QStringLiteral("_zoom_out.png"),
    };
    return names;
}

QSize MapButtonIcons::size(const QString &fileName)
{
    // An unknown name gives an invalid size, not a zero one.
    if (!fileNames().contains(fileName))
        return {};
    return fileName.startsWith(QLatin1String("_zoom_")) ? QSize(18, 18) : QSize(24, 24);
}

QImage MapButtonIcons::draw(const QString &fileName)
{
    const Glyph glyph = glyphFor(fileName);
    if (!glyph)
        return {};
    const QSize s = size(fileName);
    QImage image(s, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; clearing it also leaves the area outside the rounded
    // corners transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = s.width();
    p.setPen(QPen(kEdge, 1.0));
    p.setBrush(kPlate);
    // The half-pixel inset puts the one-pixel edge on whole pixels: for 24 the rectangle runs from
    // 0.5 to 23.5.
    p.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), 4, 4);
    p.scale(side, side);
    // The scale multiplies pen widths too, so 2.0 / side comes out as two pixels at both sizes.
    p.setPen(QPen(kGlyph, 2.0 / side, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this the closed shapes, such as the map and the cross-hair's ring, would be filled
    // with the plate's brush.
    p.setBrush(Qt::NoBrush);
    glyph(p);
    p.end();
    return image;
}
