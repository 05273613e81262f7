/*
 * Draws a scroll bar from a sheet of square parts and translates the mouse into part codes.
 * Positions and hit tests come from m_geometry; scrolled carries the code to the owner, who is
 * expected to answer with setInfo. A press on an arrow or the track emits at once and then repeats
 * by timer, while a press on the thumb starts a drag that reports ThumbTrack positions and ends
 * with one ThumbPosition. m_pressedPart and m_dragging tell the two kinds of press apart.
 */
#include "CSkinScrollBar.h"

#include "Skin.h"
#include "SkinPainter.h"

#include <QMouseEvent>
#include <QPainter>

CSkinScrollBar::CSkinScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_firstRepeat.setSingleShot(true);
    m_firstRepeat.setInterval(500);
    m_repeat.setInterval(100);
    connect(&m_firstRepeat, &QTimer::timeout, this, [this] {
        // Start before the tick: repeatTick may stop m_repeat at the end of the range, and a later
        // start would undo that.
        m_repeat.start();
        repeatTick();
    });
    connect(&m_repeat, &QTimer::timeout, this, &CSkinScrollBar::repeatTick);
}

void CSkinScrollBar::setSkin(int bitmapId)
{
    setSkinPixmap(Skin::bitmap(bitmapId));
}

void CSkinScrollBar::setSkinPixmap(const QPixmap &parts)
{
    m_parts = parts;
    // The sheet has nine columns, so a width of 117 gives 13-pixel parts. The part size also fixes
    // the thickness of the bar.
    m_part = parts.isNull() ? 13 : parts.width() / 9;
    m_geometry.setPartSize(m_part);
    if (m_orientation == Qt::Vertical)
        setFixedWidth(m_part);
    else
        setFixedHeight(m_part);
    update();
}

void CSkinScrollBar::setInfo(const ScrollBarGeometry::Info &info, bool redraw)
{
    // The owner may send new information in the middle of a drag; the tracked position is put back
    // so the drag does not lose its place.
    const int track = m_geometry.info().trackPosition;
    m_geometry.setInfo(info);
    if (m_dragging)
        m_geometry.info().trackPosition = track;
    if (redraw)
        update();
}

int CSkinScrollBar::along(const QPointF &pos) const
{
    return int(m_orientation == Qt::Vertical ? pos.y() : pos.x());
}

void CSkinScrollBar::resizeEvent(QResizeEvent *event)
{
    m_geometry.setLength(m_orientation == Qt::Vertical ? height() : width());
    QWidget::resizeEvent(event);
}

QRect CSkinScrollBar::partRect(int start, int length) const
{
    return m_orientation == Qt::Vertical ? QRect(0, start, width(), length) : QRect(start, 0, length, height());
}

void CSkinScrollBar::drawPart(QPainter &p, int column, int row, const QRect &target, bool thumb)
{
    const QRect source(column * m_part, row * m_part, m_part, m_part);
    if (!thumb) {
        p.drawPixmap(target, m_parts, source);
        return;
    }
    // end caps of 3 pixels, the middle tiled
    const int cap = 3;
    const bool vertical = m_orientation == Qt::Vertical;
    const int length = vertical ? target.height() : target.width();
    if (length <= 2 * cap) {
        p.drawPixmap(target, m_parts, source);
        return;
    }
    const int inner = m_part - 2 * cap;
    if (vertical) {
        p.drawPixmap(QRect(target.left(), target.top(), target.width(), cap), m_parts,
                     source.adjusted(0, 0, 0, -(m_part - cap)));
        // Tiles the middle in steps of inner and cuts the last tile to fit. With 13-pixel parts
        // and a thumb 20 long at y 30, the caps take 30-32 and 47-49, and two tiles of 7 fill
        // 33-46.
        for (int y = target.top() + cap; y < target.bottom() + 1 - cap; y += inner) {
            const int h = std::min(inner, target.bottom() + 1 - cap - y);
            p.drawPixmap(QRect(target.left(), y, target.width(), h), m_parts,
                         QRect(source.left(), source.top() + cap, m_part, h));
        }
        p.drawPixmap(QRect(target.left(), target.bottom() + 1 - cap, target.width(), cap), m_parts,
                     QRect(source.left(), source.bottom() + 1 - cap, m_part, cap));
    } else {
        p.drawPixmap(QRect(target.left(), target.top(), cap, target.height()), m_parts,
                     source.adjusted(0, 0, -(m_part - cap), 0));
        for (int x = target.left() + cap; x < target.right() + 1 - cap; x += inner) {
            const int w = std::min(inner, target.right() + 1 - cap - x);
            p.drawPixmap(QRect(x, target.top(), w, target.height()), m_parts,
                         QRect(source.left() + cap, source.top(), w, m_part));
        }
        p.drawPixmap(QRect(target.right() + 1 - cap, target.top(), cap, target.height()), m_parts,
                     QRect(source.right() + 1 - cap, source.top(), cap, m_part));
    }
}

void CSkinScrollBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_parts.isNull()) {
        p.fillRect(rect(), SkinPainter::kPanel);
        return;
    }
    const bool vertical = m_orientation == Qt::Vertical;
    // Columns 0 to 3 hold the vertical parts and 4 to 7 the horizontal ones, each as two arrows,
    // thumb and track.
    const int base = vertical ? 0 : 4;
    const int L = m_geometry.length();
    const int s = m_geometry.arrowLength();
    // A size of 0 means no thumb, and the track then fills all the space between the arrows.
    const int th = isEnabled() && m_geometry.scrollable() ? m_geometry.thumbSize() : 0;
    const int r = th > 0 ? m_geometry.thumbOffset() : 0;
    // Only the arrows have a pressed look here; a held track area gets none, and the thumb picks
    // its row below.
    auto rowFor = [&](int code) {
        if (m_pressedPart == code && (code == ScrollBarGeometry::LineUp || code == ScrollBarGeometry::LineDown))
            return 2;
        return m_hoverPart == code ? 1 : 0;
    };
    drawPart(p, base + 0, rowFor(ScrollBarGeometry::LineUp), partRect(0, s), false);
    drawPart(p, base + 1, rowFor(ScrollBarGeometry::LineDown), partRect(L - s, s), false);
    const int t = std::max(0, L - 2 * s);
    // track before and after the thumb, tiled
    const QRect before = partRect(s, r), after = partRect(s + r + th, t - r - th);
    const QRect trackSource(base * m_part + 3 * m_part, 0, m_part, m_part);
    const QRect trackSourceFixed((base + 3) * m_part, 0, m_part, m_part);
    Q_UNUSED(trackSource);
    // drawTiledPixmap repeats a whole pixmap, so the track cell is first cut out of the sheet.
    const QPixmap trackPiece = m_parts.copy(trackSourceFixed);
    if (before.isValid())
        p.drawTiledPixmap(before, trackPiece);
    if (after.isValid())
        p.drawTiledPixmap(after, trackPiece);
    if (th > 0) {
        const int row = m_dragging ? 2 : m_hoverPart == ScrollBarGeometry::ThumbTrack ? 1 : 0;
        drawPart(p, base + 2, row, partRect(s + r, th), true);
    }
}

void CSkinScrollBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    const int c = along(event->position());
    m_pointer = c;
    const auto part = m_geometry.hitTest(c);
    if (part == ScrollBarGeometry::ThumbTrack && m_geometry.thumbSize() > 0) {
        m_dragging = true;
        m_dragStartPointer = c;
        m_dragStartPosition = m_geometry.info().position;
        // Starting from the current position means the first move reports only if it really
        // changes something.
        m_geometry.info().trackPosition = m_geometry.info().position;
        update();
        return;
    }
    m_pressedPart = part;
    // The first step happens at once; the timer adds more only if the button stays down for half a
    // second.
    emit scrolled(part, 0);
    m_firstRepeat.start();
    update();
}

// The base class would pass a double click on to mousePressEvent; this empty handler makes the
// second press do nothing.
void CSkinScrollBar::mouseDoubleClickEvent(QMouseEvent *)
{
}

void CSkinScrollBar::repeatTick()
{
    if (m_pressedPart < 0) {
        m_repeat.stop();
        return;
    }
    const auto &info = m_geometry.info();
    // Relies on the owner having set the new position after the previous step.
    if ((m_pressedPart == ScrollBarGeometry::LineUp && info.position <= info.minimum)
        || (m_pressedPart == ScrollBarGeometry::LineDown && info.position >= m_geometry.maximumPosition())) {
        m_repeat.stop();
        return;
    }
    // The timer keeps running here, so paging resumes if the held pointer moves on past the thumb.
    if ((m_pressedPart == ScrollBarGeometry::PageUp || m_pressedPart == ScrollBarGeometry::PageDown)
        && m_geometry.hitTest(m_pointer) == ScrollBarGeometry::ThumbTrack)
        return;  // the thumb has reached the pointer
    emit scrolled(m_pressedPart, 0);
}

void CSkinScrollBar::mouseMoveEvent(QMouseEvent *event)
{
    const int c = along(event->position());
    m_pointer = c;
    if (m_dragging) {
        // Computed from the start of the drag and not from the last move, so rounding does not add
        // up.
        const int pos = m_geometry.dragPosition(m_dragStartPosition, c - m_dragStartPointer);
        if (pos != m_geometry.info().trackPosition) {
            m_geometry.info().trackPosition = pos;
            update();
            emit scrolled(ScrollBarGeometry::ThumbTrack, pos);
        }
        return;
    }
    const int part = rect().contains(event->position().toPoint()) ? int(m_geometry.hitTest(c)) : -1;
    if (part != m_hoverPart) {
        m_hoverPart = part;
        update();
    }
}

void CSkinScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_dragging) {
        const int pos = m_geometry.info().trackPosition;
        // Cleared before the signal so that a setInfo from the owner's slot is taken in full; pos
        // was read first because that call may overwrite it.
        m_dragging = false;
        emit scrolled(ScrollBarGeometry::ThumbPosition, pos);
        m_geometry.info().trackPosition = -1;
        update();
        return;
    }
    // Either timer may be the one running, depending on how long the button was held.
    m_firstRepeat.stop();
    m_repeat.stop();
    m_pressedPart = -1;
    update();
}

void CSkinScrollBar::leaveEvent(QEvent *event)
{
    m_hoverPart = -1;
    update();
    QWidget::leaveEvent(event);
}
