/*
 * Draws the program's skin pictures in code and hands them out by number. buildTable links each id
 * to a size and a drawing function without painting anything; image() runs that function on the
 * first request and keeps the result in imageCache, and bitmap() keeps a pixmap made from it.
 * size(), contains() and ids() read the table alone. An unknown id gives a null picture or an
 * invalid size. The caches are function statics filled without a lock, so calls belong on one
 * thread. The logo has no id and keeps its own cached copy.
 */
#include "Skin.h"

#include "PngResource.h"
#include "SkinPainter.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {
using Draw = std::function<QImage()>;
using L = SkinPainter::Look;
using G = SkinPainter::Glyph;

// The size is written apart from the drawing so that Skin::size can answer without painting; a
// change to one needs the same change to the other.
struct Entry {
    QSize size;
    Draw draw;
};

// Painted back to front: fill, frame, panels, wells, then hairlines and rails, since each layer
// covers what lies under it. Coordinates ending in .5 centre a one-pixel line on a pixel row or
// column; on whole coordinates anti-aliasing would spread it over two fainter ones.
QImage background()
{
    QImage image(1024, 600, QImage::Format_RGB32);
    image.fill(SkinPainter::kPanel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // a faint top light and an outer frame
    QLinearGradient top(0, 0, 0, 36);
    top.setColorAt(0, QColor(255, 255, 255, 14));
    top.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRect(1, 1, 1022, 4), top);
    p.setPen(QPen(QColor(58, 58, 58), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 1023, 599));
    p.setPen(QPen(QColor(254, 198, 3, 110), 1));
    p.drawLine(QPointF(1, 1.5), QPointF(1022, 1.5));

    // panels
    SkinPainter::drawPanel(p, QRectF(814, 35, 206, 561), 6);  // list, memo, gauge, trip
    SkinPainter::drawPanel(p, QRectF(4, 492, 808, 104), 6);   // transport, slider, graph
    // wells behind the video, the graph, the list and the memo
    SkinPainter::drawWell(p, QRectF(110, 42, 600, 450), 2);
    SkinPainter::drawWell(p, QRectF(90, 521, 720, 43), 2);
    SkinPainter::drawWell(p, QRectF(819, 73, 198, 234), 2);
    SkinPainter::drawWell(p, QRectF(824, 343, 188, 47), 2);
    // the trip figures sit on a hairline grid
    p.setPen(QPen(QColor(50, 50, 50), 1));
    p.drawLine(QPointF(824, 545.5), QPointF(1012, 545.5));
    p.drawLine(QPointF(824, 567.5), QPointF(1012, 567.5));
    p.drawLine(QPointF(824, 412.5), QPointF(1012, 412.5));
    p.drawLine(QPointF(824, 312.5), QPointF(1012, 312.5));
    // separators of the transport row
    p.drawLine(QPointF(196.5, 571), QPointF(196.5, 591));
    p.drawLine(QPointF(548.5, 571), QPointF(548.5, 591));
    // side rails beside the video view
    for (qreal x : {56.0, 762.0}) {
        // The gradient is laid out in image coordinates, from y 42 to 492, not along the line. The
        // rail is strongest half way, at 267, and its ends at 60 and 474 are down to about 5 of
        // the 60 alpha.
        QLinearGradient rail(0, 42, 0, 492);
        rail.setColorAt(0, QColor(254, 198, 3, 0));
        rail.setColorAt(0.5, QColor(254, 198, 3, 60));
        rail.setColorAt(1, QColor(254, 198, 3, 0));
        p.setPen(QPen(QBrush(rail), 1));
        p.drawLine(QPointF(x + 0.5, 60), QPointF(x + 0.5, 474));
    }
    return image;
}

// The default well is a null rectangle, which isValid() rejects, so callers that pass none get no
// well. The frame and the accent line come last because the title strip starts on row 1, the row
// the accent line takes.
QImage dialogBackground(int w, int h, bool titleBar, QRectF well = QRectF())
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(SkinPainter::kPanel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (titleBar) {
        // the memo box's title strip, RGB 47,47,47 behind its grey title
        p.fillRect(QRect(1, 1, w - 2, 26), QColor(47, 47, 47));
        p.setPen(QColor(60, 60, 60));
        p.drawLine(QPointF(1, 27.5), QPointF(w - 1, 27.5));
    }
    if (well.isValid())
        SkinPainter::drawWell(p, well, 2);
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.setPen(QPen(QColor(254, 198, 3, 150), 1));
    p.drawLine(QPointF(1, 1.5), QPointF(w - 2, 1.5));
    return image;
}

QImage windowBackground(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(SkinPainter::kPanel);
    QPainter p(&image);
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return image;
}

// The settings editor: a header strip behind the title and hairlines between its groups of rows.
QImage configBackground(int w, int h)
{
    QImage image = dialogBackground(w, h, false);
    QPainter p(&image);
    // Starts at row 2 so that the accent line dialogBackground left on row 1 stays visible; the
    // strip ends at row 29, just above the first hairline.
    p.fillRect(QRect(1, 2, w - 2, 28), QColor(47, 47, 47));
    p.setPen(QColor(60, 60, 60));
    // Fixed rows for the one 680 x 560 picture the table asks for; they do not follow h.
    for (int y : {30, 78, 204, 288, 372, 464, 510})
        p.drawLine(QPointF(12, y + 0.5), QPointF(w - 12, y + 0.5));
    return image;
}

QImage sliderThumbs()
{
    // Four 8 x 14 thumbs side by side, on magenta.
    QImage image(32, 14, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    // no anti-aliasing: the magenta key must stay exact around the thumb
    const QColor fills[4] = {QColor(70, 70, 70), QColor(222, 222, 222), SkinPainter::kAccent, QColor(222, 222, 222)};
    const QColor edges[4] = {QColor(90, 90, 90), QColor(255, 255, 255), QColor(255, 230, 120), QColor(255, 255, 255)};
    for (int i = 0; i < 4; ++i) {
        const int x = i * 8;
        p.setPen(Qt::NoPen);
        p.setBrush(fills[i]);
        p.drawRect(x + 1, 1, 6, 12);
        // Together with the 6 x 12 block this 4 x 14 bar rounds the corners: rows 0 and 13 are
        // painted only in columns 2 to 5, and columns 0 and 7 of each cell stay magenta.
        p.fillRect(x + 2, 0, 4, 14, fills[i]);
        p.fillRect(x + 2, 1, 4, 1, edges[i]);
        p.fillRect(x + 3, 4, 2, 6, fills[i].darker(140));
    }
    return image;
}

QImage sliderTrack(bool thin)
{
    // Every fill spans all ten columns, so the picture can be repeated or stretched sideways
    // without a seam.
    QImage image(10, 56, QImage::Format_RGB32);
    image.fill(SkinPainter::kPanel);
    QPainter p(&image);
    // strips: 0 played part of a disabled slider, 1 idle or outside the allowed range,
    // 2 the usable groove (up to the second position when there is one), 3 after it
    const QColor lines[4] = {QColor(120, 96, 20), QColor(46, 46, 46), QColor(150, 124, 40), QColor(72, 72, 72)};
    const int lineHeight = thin ? 2 : 4;
    for (int k = 0; k < 4; ++k) {
        const int top = k * 14;
        p.fillRect(0, top + 4, 10, 6, QColor(10, 10, 10));
        p.fillRect(0, top + 4, 10, 1, QColor(5, 5, 5));
        p.fillRect(0, top + 9, 10, 1, QColor(48, 48, 48));
        // The groove takes rows 4 to 9 of its strip. Thick: top + 7 - 2 fills rows 5 to 8, all
        // that the two edge rows leave. Thin: top + 7 - 1 fills rows 6 and 7, with a dark row on
        // either side.
        p.fillRect(0, top + 7 - lineHeight / 2, 10, lineHeight, lines[k]);
    }
    return image;
}

QImage scrollParts()
{
    // Columns 0 to 3 hold the up arrow, down arrow, thumb and track, columns 4 to 7 the left
    // arrow, right arrow, thumb and track, and column 8 the corner.
    QImage image(117, 39, QImage::Format_RGB32);
    image.fill(QColor(20, 20, 20));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Equal to ScrollBarGeometry's default part size. The picture's 117 x 39 is nine by three of
    // these cells, so the sizes must change together.
    const int s = 13;
    for (int row = 0; row < 3; ++row) {
        // Row 0 has grey arrows, rows 1 and 2 accent ones, and row 2 also darkens the face behind
        // them. The track and the corner are the same in all three rows.
        const QColor glyph = row == 0 ? QColor(150, 150, 150) : SkinPainter::kAccent;
        const QColor face = row == 2 ? QColor(24, 24, 24) : QColor(44, 44, 44);
        for (int col = 0; col < 9; ++col) {
            const QRectF cell(col * s, row * s, s, s);
            if (col == 3 || col == 7) {  // track
                p.fillRect(cell, QColor(14, 14, 14));
                continue;
            }
            if (col == 8) {  // corner
                p.fillRect(cell, SkinPainter::kPanel);
                continue;
            }
            p.setPen(QPen(QColor(60, 60, 60), 1));
            p.setBrush(face);
            if (col == 2 || col == 6) {  // thumb
                p.setBrush(row == 0 ? QColor(80, 80, 80) : row == 1 ? QColor(110, 110, 110) : QColor(140, 112, 20));
                p.setPen(Qt::NoPen);
                p.drawRoundedRect(cell.adjusted(2, 2, -2, -2), 2, 2);
                continue;
            }
            // Half a pixel in on each side keeps the one-pixel outline inside its own cell, so it
            // cannot tint the neighbouring part.
            p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            QPainterPath tri;
            const QPointF c = cell.center();
            const qreal a = 3;
            // Only columns 0, 1, 4 and 5 get here, the others having left by continue, so default
            // is the right arrow. The tip lies 2.5 pixels from the centre and the base 2 on the
            // other side, with 6 across.
            switch (col) {
            case 0:
                tri.moveTo(c.x(), c.y() - a + 0.5);
                tri.lineTo(c.x() + a, c.y() + a - 1);
                tri.lineTo(c.x() - a, c.y() + a - 1);
                break;
            case 1:
                tri.moveTo(c.x(), c.y() + a - 0.5);
                tri.lineTo(c.x() + a, c.y() - a + 1);
                tri.lineTo(c.x() - a, c.y() - a + 1);
                break;
            case 4:
                tri.moveTo(c.x() - a + 0.5, c.y());
                tri.lineTo(c.x() + a - 1, c.y() - a);
                tri.lineTo(c.x() + a - 1, c.y() + a);
                break;
            default:
                tri.moveTo(c.x() + a - 0.5, c.y());
                tri.lineTo(c.x() - a + 1, c.y() - a);
                tri.lineTo(c.x() - a + 1, c.y() + a);
                break;
            }
            tri.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(glyph);
            p.drawPath(tri);
        }
    }
    return image;
}

// Eight 16x20 list icons side by side: image = (row mod 2) + 2 x playing + 4 x selected.
QImage listIcons(int kind)
{
    // Needs no fill of its own: the eight cells below cover all 128 x 20 pixels.
    QImage image(128, 20, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // kind indexes this array and the letters, so it must be 0, 1 or 2, the values the table
    // passes.
    const QColor kindColours[3] = {QColor(90, 200, 120), QColor(255, 86, 48), QColor(80, 160, 255)};
    const char *letters[3] = {"N", "E", "P"};
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    for (int n = 0; n < 8; ++n) {
        // n = 6 is binary 110: an even row, playing and selected, so a grey cell with an accent
        // triangle. Selection overrides the odd and even shades, and playing hides the kind, as
        // the triangle replaces the lettered badge.
        const bool odd = n & 1, playing = n & 2, selected = n & 4;
        const QRectF cell(n * 16, 0, 16, 20);
        p.fillRect(cell, selected ? QColor(112, 112, 112) : odd ? QColor(51, 51, 51) : QColor(0, 0, 0));
        const QRectF badge(cell.left() + 3, 5, 11, 11);
        if (playing) {
            QPainterPath tri;
            tri.moveTo(badge.left() + 2, badge.top());
            tri.lineTo(badge.right(), badge.center().y());
            tri.lineTo(badge.left() + 2, badge.bottom());
            tri.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(SkinPainter::kAccent);
            p.drawPath(tri);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(kindColours[kind]);
            p.drawRoundedRect(badge, 2.5, 2.5);
            p.setPen(QColor(12, 12, 12));
            p.drawText(badge, Qt::AlignCenter, QString::fromLatin1(letters[kind]));
        }
    }
    return image;
}

// A bookmark pin on the graph strip (13x44) and its shape.
QImage marker(bool set, bool lit, bool mask)
{
    QImage image(13, 44, QImage::Format_RGB32);
    image.fill(mask ? Qt::white : Qt::black);
    QPainter p(&image);
    // The mask may hold pure black and white only; smoothed edges would add greys.
    p.setRenderHint(QPainter::Antialiasing, !mask);
    // lit changes the colour and not the shape, so a mask ignores it and one mask serves both the
    // plain and the lit picture.
    const QColor colour = mask  ? QColor(Qt::black)
                          : set ? (lit ? QColor(255, 230, 120) : SkinPainter::kAccent)
                                : (lit ? QColor(200, 200, 200) : QColor(120, 120, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    if (set) {
        QPainterPath head;
        head.moveTo(0, 0);
        head.lineTo(12, 0);
        head.lineTo(6.5, 9);
        head.closeSubpath();
        p.drawPath(head);
        // Starts at row 8, above the head's tip at 9, so that the two join without a gap.
        p.drawRect(QRectF(5, 8, 3, 36));
    } else {
        p.drawEllipse(QRectF(2, 1, 9, 9));
    }
    return image;
}

// Draws at a fixed 54 x 23, the size registered with its ids. The lamp colours repeat the badge
// colours in listIcons; change both arrays together to keep one colour for each kind.
QImage kindToggle(L look, bool on, int kind)
{
    const QColor lamps[3] = {QColor(90, 200, 120), QColor(255, 86, 48), QColor(80, 160, 255)};
    return SkinPainter::kindToggle(54, 23, look, on, lamps[kind]);
}

// Only registers: the drawing functions are stored here and run later from Skin::image, when their
// id is first asked for.
QHash<int, Entry> buildTable()
{
    QHash<int, Entry> t;
    // insert replaces an entry already there, so a repeated id keeps the last one added; buttons
    // below skips an id already taken and keeps the first.
    auto add = [&](int id, QSize size, Draw draw) { t.insert(id, Entry{size, std::move(draw)}); };
    // four consecutive looks of a pictogram button: normal, pressed, hover, disabled ids
    auto buttons = [&](int normal, int pressed, int hover, int disabled, QSize size, G glyph) {
        // An id of 0 means that the button has no picture for that look, as 2271 to 2273 have none
        // for disabled.
        const int ids[4] = {normal, pressed, hover, disabled};
        const L looks[4] = {L::Normal, L::Pressed, L::Hover, L::Disabled};
        // The drawing lambda captures copies of looks, i, size and glyph, since it runs after
        // these locals are gone.
        for (int i = 0; i < 4; ++i)
            if (ids[i] > 0 && !t.contains(ids[i]))
                add(ids[i], size, [=] { return SkinPainter::button(size.width(), size.height(), looks[i], glyph); });
    };

    add(2001, {1024, 600}, background);
    add(2002, {117, 39}, scrollParts);
    add(2003, {32, 14}, sliderThumbs);
    add(Skin::kThickSliderTrack, {10, 56}, [] { return sliderTrack(false); });
    add(Skin::kThinSliderTrack, {10, 56}, [] { return sliderTrack(true); });
    add(2006, {300, 150}, [] { return windowBackground(300, 150); });
    add(2007, {500, 600}, [] { return windowBackground(500, 600); });
    add(2008, {364, 150}, [] { return dialogBackground(364, 150, false); });
    add(2276, {364, 121}, [] { return dialogBackground(364, 121, false); });
    add(2009, {340, 340}, [] { return dialogBackground(340, 340, true, QRectF(12, 30, 316, 270)); });
    add(2274, {364, 148}, [] { return dialogBackground(364, 148, false); });
    add(Skin::kSettingsBackground, {680, 560}, [] { return configBackground(680, 560); });
    add(Skin::kTimeZoneBackground, {280, 540}, [] { return windowBackground(280, 540); });
    add(2284, {224, 186}, [] { return windowBackground(224, 186); });
    add(2285, {664, 537}, [] { return windowBackground(664, 537); });
    add(2010, {128, 20}, [] { return listIcons(0); });
    add(2219, {128, 20}, [] { return listIcons(1); });
    add(2220, {128, 20}, [] { return listIcons(2); });

    const QSize big(52, 25), small(24, 16), transport(23, 16), square(24, 22);
    buttons(Skin::kFolderButton, Skin::kFolderButtonPressed, Skin::kFolderButtonHover, Skin::kFolderButtonDisabled, big,
            G::Folder);
    // The arguments go normal, pressed, hover, disabled, while the numbers start with disabled:
    // 2015 is the disabled look of 2016.
    buttons(2016, 2017, 2018, 2015, big, G::Map);
    buttons(2022, 2023, 2024, 2021, big, G::Camera);
    buttons(2064, 2065, 2066, 2063, big, G::Printer);
    buttons(2268, 2269, 2270, 2267, big, G::FullScreen);
    buttons(2026, 2027, 2028, 2025, big, G::Gear);
    buttons(2271, 2272, 2273, 0, big, G::Info);
    buttons(2213, 2214, 2215, 0, big, G::Lock);
    buttons(2216, 2217, 2218, 0, big, G::Unlock);
    buttons(2032, 2033, 2034, 2031, small, G::Minimise);
    buttons(2036, 2037, 2038, 0, small, G::Close);
    buttons(2235, 2236, 2237, 0, small, G::Close);
    buttons(2239, 2240, 2241, 2238, square, G::SortAscending);
    buttons(2243, 2244, 2245, 2242, square, G::SortDescending);
    buttons(2192, 2193, 2194, 2191, square, G::Memo);
    buttons(2247, 2248, 2249, 2246, transport, G::Minus);
    buttons(2255, 2256, 2257, 2254, transport, G::Plus);
    buttons(2042, 2043, 2044, 2041, transport, G::PrevFile);
    buttons(2046, 2047, 2048, 2045, transport, G::PrevBookmark);
    buttons(2052, 2053, 2054, 2051, transport, G::Back5);
    buttons(2156, 2157, 2158, 2155, transport, G::Play);
    buttons(2162, 2163, 2164, 2161, transport, G::Pause);
    buttons(2166, 2167, 2168, 2165, transport, G::Forward5);
    buttons(2172, 2173, 2174, 2171, transport, G::NextBookmark);
    buttons(2176, 2177, 2178, 2175, transport, G::NextFile);
    buttons(2182, 2183, 2184, 0, transport, G::Sound);
    // A single picture in the normal look, its glyph in orange, where 2182 to 2184 give the sound
    // button three looks.
    add(2186, transport, [] {
        QImage image = SkinPainter::plate(23, 16, L::Normal);
        QPainter p(&image);
        SkinPainter::drawGlyph(p, QRectF(4, 1, 14, 14), G::Mute, QColor(236, 88, 0));
        return image;
    });
    add(2251, {30, 16}, [] { return SkinPainter::plate(30, 16, L::Normal); });
    add(2252, {30, 16}, [] { return SkinPainter::plate(30, 16, L::Pressed); });
    add(2253, {30, 16}, [] { return SkinPainter::plate(30, 16, L::Hover); });
    add(Skin::kPlate, {60, 22}, [] { return SkinPainter::plate(60, 22, L::Normal); });
    add(Skin::kPlatePressed, {60, 22}, [] { return SkinPainter::plate(60, 22, L::Pressed); });
    add(Skin::kPlateHover, {60, 22}, [] { return SkinPainter::plate(60, 22, L::Hover); });
    add(2275, {270, 20}, [] {
        QImage image(270, 20, QImage::Format_RGB32);
        image.fill(SkinPainter::kPanel);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(170, 176, 190), 1));
        p.setBrush(QColor(214, 218, 226));
        // the address button shows the left 250 pixels; the pill fits inside them
        p.drawRoundedRect(QRectF(0.5, 0.5, 249, 19), 9.5, 9.5);
        return image;
    });
    add(2283, {228, 22}, [] { return SkinPainter::cameraTab(228, 22); });

    // k is the kind and i the look, with three consecutive ids to a group: k = 1 and i = 2 give
    // 2502 for the hover picture when on and 2505 when off.
    for (int k = 0; k < 3; ++k) {
        const int onIds[3] = {2198, 2500, 2506};
        const int offIds[3] = {2201, 2503, 2509};
        const L looks[3] = {L::Normal, L::Pressed, L::Hover};
        for (int i = 0; i < 3; ++i) {
            add(onIds[k] + i, {54, 23}, [=] { return kindToggle(looks[i], true, k); });
            add(offIds[k] + i, {54, 23}, [=] { return kindToggle(looks[i], false, k); });
        }
    }
    for (int i = 0; i < 3; ++i) {
        const L looks[3] = {L::Normal, L::Pressed, L::Hover};
        // Each constant is the first of three ids, in the order normal, pressed, hover. The two
        // must lie at least three apart, or a later insert would replace an earlier picture.
        add(Skin::kTickedToggle + i, {180, 22}, [=] { return SkinPainter::checkToggle(180, 22, looks[i], true); });
        add(Skin::kClearToggle + i, {180, 22}, [=] { return SkinPainter::checkToggle(180, 22, looks[i], false); });
    }

    add(2227, {56, 46}, [] { return SkinPainter::dialogIcon(56, 46, 0); });
    add(2228, {56, 46}, [] { return SkinPainter::dialogIcon(56, 46, 1); });
    add(2229, {56, 46}, [] { return SkinPainter::dialogIcon(56, 46, 2); });
    add(2230, {56, 46}, [] { return SkinPainter::dialogIcon(56, 46, 3); });

    // Each shape has three ids in a row: plain, lit, mask. The set pin starts at 2195, the unset
    // dot at 2204.
    add(2195, {13, 44}, [] { return marker(true, false, false); });
    add(2196, {13, 44}, [] { return marker(true, true, false); });
    add(2197, {13, 44}, [] { return marker(true, false, true); });
    add(2204, {13, 44}, [] { return marker(false, false, false); });
    add(2205, {13, 44}, [] { return marker(false, true, false); });
    add(2206, {13, 44}, [] { return marker(false, false, true); });

    for (int k = 0; k < Skin::kGaugeFrames; ++k) {
        // frame k covers (k + 1) x 2.5 .. (k + 2) x 2.5 km/h; frame 0 also stands for 0
        const double speed = k == 0 ? 0.0 : (k + 1) * 2.5;
        // For k = 3 the speed is (3 + 1) x 2.5 = 10, the low end of that frame's 10 to 12.5 km/h.
        add(Skin::gaugeFrameId(k), {135, 112}, [=] { return SkinPainter::gauge(135, 112, speed); });
        // Each frame has its own mask id, but the static belongs to this one lambda, so the shape
        // is drawn once and all mask ids return images sharing its pixels.
        add(Skin::gaugeMaskId(k), {135, 112}, [] {
            static const QImage shape = SkinPainter::gaugeMask(135, 112);  // one shape for every frame
            return shape;
        });
    }
    return t;
}

// Built on first use and constant afterwards, so references and iterators into it stay valid while
// the program runs.
const QHash<int, Entry> &table()
{
    static const QHash<int, Entry> t = buildTable();
    return t;
}

// Never emptied: a picture once drawn stays in memory until the program ends.
QHash<int, QImage> &imageCache()
{
    static QHash<int, QImage> cache;
    return cache;
}
}  // namespace

// Looks in the cache first, then in the table. An id found in neither is not stored, so it is
// looked up afresh each time. The returned image shares its pixels with the cached one until the
// caller writes to it, when QImage makes a separate copy.
QImage Skin::image(int id)
{
    // The reference matters: a plain auto would copy the hash, and the insert below would be lost.
    auto &cache = imageCache();
    if (auto it = cache.constFind(id); it != cache.cend())
        return *it;
    const auto &t = table();
    const auto entry = t.constFind(id);
    if (entry == t.cend())
        return {};
    QImage image = entry->draw();
    cache.insert(id, image);
    return image;
}

// Goes through image(), so the first call for an id fills both caches. QPixmap needs a running
// QGuiApplication.
QPixmap Skin::bitmap(int id)
{
    static QHash<int, QPixmap> pixmaps;
    if (auto it = pixmaps.constFind(id); it != pixmaps.cend())
        return *it;
    const QImage img = image(id);
    // Leaves before the insert, so that no null pixmap is cached.
    if (img.isNull())
        return {};
    QPixmap pm = QPixmap::fromImage(img);
    pixmaps.insert(id, pm);
    return pm;
}

QSize Skin::size(int id)
{
    const auto &t = table();
    const auto entry = t.constFind(id);
    return entry == t.cend() ? QSize() : entry->size;
}

bool Skin::contains(int id)
{
    return table().contains(id);
}

// QHash returns its keys in no set order, so they are sorted to give the same list on every call.
QList<int> Skin::ids()
{
    QList<int> list = table().keys();
    std::sort(list.begin(), list.end());
    return list;
}

// The PNG resource comes first; the logo drawn by SkinPainter stands in when that is missing or
// cannot be decoded.
QImage Skin::logo()
{
    static QImage cached;
    // A null image doubles as the mark for not loaded yet, so after the first usable result
    // neither source is tried again.
    if (cached.isNull()) {
        PngResource resource;
        cached = resource.load(kLogoResource) ? resource.image() : SkinPainter::logo();
    }
    return cached;
}
