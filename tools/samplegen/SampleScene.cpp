/*
 * Builds each picture in two layers: the constructor paints what never moves (sky, hills, road,
 * edge lines) once, and each render copies that and adds dashes, posts, labels and the barcode.
 * Positions are metres on a flat road, x to the side and z along it, and become pixels by dividing
 * by z with two scales taken from the picture size. Those scales have to be set before the first
 * road shape is drawn. The channel mirrors x for the rear camera and decides which way the
 * markings travel.
 */
#include "SampleScene.h"

#include "FrameBarcode.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr double kNear = 3.0;  // nearest ground distance in view (m)
constexpr double kFar = 400.0;
constexpr double kCameraHeight = 1.3;  // m

struct Glyph {
    char c;
    std::array<uint8_t, 7> rows;
};

// 5x7 pixel font, one byte per row, bit 4 = leftmost column.
constexpr Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};

// Lower case is folded to upper, so "km/h" finds the glyphs of "KM/H". Null means no glyph, as for
// a space; a character outside Latin-1 turns into 0 and matches nothing.
const Glyph *glyphFor(QChar c)
{
    const char ch = char(c.toUpper().toLatin1());
    for (const Glyph &g : kFont) {
        if (g.c == ch)
            return &g;
    }
    return nullptr;
}

}  // namespace

SampleScene::SampleScene(QSize size, int channel) : m_size(size), m_channel(channel)
{
    const int w = size.width();
    const int h = size.height();
    m_horizon = h * 0.42;
    // Puts the ground at kNear on the bottom edge. For h = 360 the horizon is at 151.2 and m_k is
    // 626.4, so ground 6 m away lies at row 255.6 and ground at kFar at about 152.8.
    m_k = (h - m_horizon) * kNear;
    // At kNear, 3.5 m to the side covers 55 % of the width: for w = 640 that is 352 pixels from
    // the centre, just outside the picture.
    m_kx = 0.55 * w * kNear / 3.5;

    m_background = QImage(size, QImage::Format_RGB32);
    QPainter p(&m_background);
    QLinearGradient sky(0, 0, 0, m_horizon);
    if (channel == 0) {
        sky.setColorAt(0, QColor(70, 120, 190));
        sky.setColorAt(1, QColor(185, 210, 235));
    } else {
        // The rear camera looks through tinted glass.
        sky.setColorAt(0, QColor(50, 80, 120));
        sky.setColorAt(1, QColor(130, 150, 170));
    }
    p.fillRect(QRectF(0, 0, w, m_horizon), sky);
    p.fillRect(QRectF(0, m_horizon, w, h - m_horizon), channel == 0 ? QColor(88, 128, 70) : QColor(70, 100, 60));
    // Hills on the horizon.
    QPolygonF hills;
    hills << QPointF(0, m_horizon);
    for (int i = 0; i <= 16; ++i) {
        const double x = w * i / 16.0;
        // Between -1 % and 9 % of the height. The channel shifts the sine, so the two cameras get
        // different skylines.
        const double rise = h * (0.04 + 0.03 * std::sin(i * 1.7 + channel) + 0.02 * std::cos(i * 0.6));
        hills << QPointF(x, m_horizon - rise);
    }
    hills << QPointF(w, m_horizon);
    p.setPen(Qt::NoPen);
    p.setBrush(channel == 0 ? QColor(95, 115, 105) : QColor(75, 90, 85));
    p.drawPolygon(hills);
    // The road from the nearest visible point to the horizon; the car keeps to the right lane.
    auto roadEdge = [&](double x) {
        return QPolygonF() << QPointF(screenX(x - 0.15, kNear * 0.8), h) << QPointF(screenX(x + 0.15, kNear * 0.8), h)
                           << QPointF(screenX(x + 0.15, kFar), groundY(kFar))
                           << QPointF(screenX(x - 0.15, kFar), groundY(kFar));
    };
    // The edge lines at 1.75 and -5.25 and the dashes around -1.75 bound two lanes of 3.5 m, with
    // the camera at x = 0 in the middle of its own. The surface reaches 0.15 m past the centres of
    // the edge lines.
    QPolygonF road;
    road << QPointF(screenX(-5.4, kNear * 0.8), h) << QPointF(screenX(1.9, kNear * 0.8), h)
         << QPointF(screenX(1.9, kFar), groundY(kFar)) << QPointF(screenX(-5.4, kFar), groundY(kFar));
    p.setBrush(QColor(72, 72, 76));
    p.drawPolygon(road);
    p.setBrush(QColor(225, 225, 225));
    p.drawPolygon(roadEdge(1.75));
    p.drawPolygon(roadEdge(-5.25));
    p.end();
}

double SampleScene::groundY(double z) const
{
    return m_horizon + m_k / z;
}

double SampleScene::screenX(double x, double z) const
{
    // Looking back, the centre line is on the other side.
    const double side = m_channel == 0 ? 1.0 : -1.0;
    return m_size.width() / 2.0 + side * x * m_kx / z;
}

// The inverse of screenX for the same z, mirrored the same way; keep the two in step.
double SampleScene::lateralAt(double x, double z) const
{
    const double side = m_channel == 0 ? 1.0 : -1.0;
    return side * (x - m_size.width() / 2.0) * z / m_kx;
}

const QImage &SampleScene::render(int frame, double distanceMetres, const QString &dateTime, const QString &speed)
{
    // Reuse the frame's buffer: a fresh 1-8 MB image per frame costs more than drawing it.
    if (m_frame.size() != m_background.size() || m_frame.format() != m_background.format())
        m_frame = QImage(m_background.size(), m_background.format());
    // One block copy is enough because equal size and format give equal line lengths. bits()
    // detaches first, so a QImage copy that a caller kept of the last picture stays as it was.
    std::memcpy(m_frame.bits(), m_background.constBits(), size_t(m_background.sizeInBytes()));
    const int w = m_size.width();
    const int h = m_size.height();
    QPainter p(&m_frame);
    p.setPen(Qt::NoPen);
    // Toward the front camera the markings come closer as the car moves; the rear camera
    // sees them recede.
    const double sign = m_channel == 0 ? -1.0 : 1.0;
    // Calls drawAt for each repeat of a marking in view, nearest first. Only the distance within
    // one period matters, so the pattern wraps without a jump. At 13 m with a period of 10 the
    // front camera gets z = 7, 17, 27 and the rear one 3, 13, 23. The front's extra period keeps
    // its first z above zero, and the lower limit keeps the divisions by z away from zero.
    auto ahead = [&](double period, double firstZ, auto &&drawAt) {
        const double phase = std::fmod(distanceMetres, period);
        for (int k = 0; k < 60; ++k) {
            const double z = firstZ + k * period + sign * phase + (m_channel == 0 ? period : 0);
            if (z < kNear * 0.8)
                continue;
            if (z > kFar)
                break;
            drawAt(z);
        }
    };
    p.setBrush(QColor(240, 220, 90));
    ahead(10.0, 0.0, [&](double z) {
        const double z2 = z + 3.0;
        QPolygonF dash;
        dash << QPointF(screenX(-1.85, z), groundY(z)) << QPointF(screenX(-1.65, z), groundY(z))
             << QPointF(screenX(-1.65, z2), groundY(z2)) << QPointF(screenX(-1.85, z2), groundY(z2));
        p.drawPolygon(dash);
    });
    p.setBrush(QColor(235, 235, 235));
    ahead(25.0, 0.0, [&](double z) {
        for (double x : {3.2, -8.6}) {
            const double base = groundY(z);
            // The drop from the horizon to the ground, m_k / z, stands for the camera's height of
            // 1.3 m, so a 1.2 m post takes 1.2 / 1.3 of it and ends just below the horizon at
            // every distance.
            const double top = base - 1.2 * m_k / (kCameraHeight * z);
            // 0.12 m to each side, but at least 0.6 pixels, so distant posts keep some width.
            const double half = std::max(0.6, 0.12 * m_kx / z);
            p.drawRect(QRectF(screenX(x, z) - half, top, 2 * half, base - top));
        }
    });
    // Has to end here: label() and drawText() open painters of their own on m_frame, and an image
    // takes only one active painter at a time.
    p.end();

    // The size of a font pixel follows the picture: 3 at 360 rows, 9 at 1080, and never below 1.
    const int dot = std::max(1, h / 120);
    const int margin = 2 * dot;
    auto label = [&](int x, int y, const QString &text) {
        QPainter shade(&m_frame);
        shade.fillRect(x - dot, y - dot, textWidth(text, dot) + dot, 9 * dot, QColor(0, 0, 0, 110));
        shade.end();
        drawText(m_frame, x, y, dot, text, qRgb(255, 255, 255));
    };
    label(margin, margin, m_channel == 0 ? QStringLiteral("FRONT") : QStringLiteral("REAR"));
    label(w - margin - textWidth(dateTime, dot), margin, dateTime);
    // Sits above the barcode strip: the shade behind the text ends one margin short of it.
    label(margin, h - FrameBarcode::stripHeight(h) - margin - 8 * dot, speed);

    // Comes last so that no other drawing covers the barcode.
    FrameBarcode::draw(m_frame, m_channel, frame);
    return m_frame;
}

void SampleScene::drawText(QImage &image, int x, int y, int dot, const QString &text, QRgb colour)
{
    QPainter p(&image);
    for (int i = 0; i < text.size(); ++i) {
        const Glyph *g = glyphFor(text.at(i));
        if (!g)
            continue;
        // Five columns and one of spacing, matching textWidth(). The place comes from the index,
        // so a character without a glyph leaves a gap.
        const int gx = x + i * 6 * dot;
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (g->rows[size_t(row)] & (0x10 >> col))
                    p.fillRect(gx + col * dot, y + row * dot, dot, dot, QColor(colour));
            }
        }
    }
}
