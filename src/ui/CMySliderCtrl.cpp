/*
 * Paints a horizontal slider from pictures and turns mouse events into values. The pixel
 * arithmetic is left to m_geometry: the handlers give it x positions, store the result through
 * applyValue and report by signals carrying m_controlId. m_buttonDown covers the whole press and
 * blocks setPosition, while m_dragging is set only if the thumb itself was grabbed. A press ends
 * in captureEnded, on release or when the widget is disabled, and a changed value is committed
 * there.
 */
#include "CMySliderCtrl.h"

#include "Skin.h"
#include "SkinPainter.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kThumbBitmap = 2003;
}

CMySliderCtrl::CMySliderCtrl(QWidget *parent, int controlId) : QWidget(parent), m_controlId(controlId)
{
    setMouseTracking(true);
    // Qt does not clear the widget before painting, so paintEvent has to fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_geometry.setRange(1);
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverDelayMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] { emit hovered(m_controlId); });
}

void CMySliderCtrl::setSkin(int trackBitmap, int width, int height, int thumbWidth, int thumbHeight)
{
    setSkinPixmaps(Skin::bitmap(trackBitmap), Skin::bitmap(kThumbBitmap), width, height, thumbWidth, thumbHeight);
}

void CMySliderCtrl::setSkinPixmaps(const QPixmap &track, const QPixmap &thumbs, int width, int height, int thumbWidth,
                                   int thumbHeight)
{
    m_track = track;
    m_thumbHeight = thumbHeight;
    // cut the thumb pictures and key out magenta
    QImage strip = thumbs.toImage().convertToFormat(QImage::Format_ARGB32);
    // The comparison masks out alpha; writing 0 makes the pixel fully transparent, which needs the
    // alpha channel of ARGB32.
    for (int y = 0; y < strip.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFF00FF)
                line[x] = 0;
    }
    for (int i = 0; i < 3; ++i) {
        // Frame i starts at i * thumbWidth: with 12-pixel thumbs the dragged picture (i = 2)
        // begins at x 24.
        QImage frame = strip.copy(i * thumbWidth, 0, thumbWidth, strip.height());
        if (frame.height() != thumbHeight)
            frame = frame.scaled(thumbWidth, thumbHeight);
        m_thumbs[i] = QPixmap::fromImage(frame);
    }
    resize(width, height);
    m_geometry.setSize(width, thumbWidth);
    update();
}

void CMySliderCtrl::setRange(int maximum)
{
    if (m_geometry.setRange(maximum) && isEnabled())
        update();
}

void CMySliderCtrl::setSelection(int maximum)
{
    m_geometry.setSelection(maximum);
    update();
}

void CMySliderCtrl::setPosition(int value)
{
    // Only the slider's own disabling drops updates: a modal box that disables the owner window
    // must not leave the thumb at a stale place.
    if (m_buttonDown || value == m_geometry.position() || testAttribute(Qt::WA_ForceDisabled))
        return;
    if (m_geometry.setPosition(value))
        update();
}

void CMySliderCtrl::setSecondPosition(int value)
{
    m_geometry.setSecondPosition(value);
}

void CMySliderCtrl::setBand(int from, int to)
{
    // A negative start clears the band whatever the end is. An end before the start is raised to
    // it below, so (8, 3) is stored as 8 to 8.
    if (from < 0)
        from = to = -1;
    if (from == m_bandFrom && to == m_bandTo)
        return;
    m_bandFrom = from;
    m_bandTo = std::max(from, to);
    update();
}

void CMySliderCtrl::applyValue(int value)
{
    // The user's own changes come through here because setPosition returns early while the button
    // is down.
    if (value != m_geometry.position() && isEnabled() && m_geometry.setPosition(value))
        update();
}

void CMySliderCtrl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), SkinPainter::kPanel);
    if (m_track.isNull())
        return;
    const int h = m_thumbHeight > 0 ? m_thumbHeight : height();
    const int sourceWidth = std::max(1, m_track.width() - m_geometry.thumbWidth());
    for (const auto &s : m_geometry.trackStrips(isEnabled())) {
        if (s.x1 <= s.x0)
            continue;
        p.drawPixmap(QRect(s.x0, 0, s.x1 - s.x0, height()), m_track, QRect(0, s.strip * h, sourceWidth, h));
    }
    if (m_bandFrom >= 0 && m_geometry.rangeSize() > 0) {
        // Under the thumb, centred on the values' thumb centres.
        const auto centre = [this](int value) {
            // With a track length of 200, minimum 0, range size 100 and a 10-pixel thumb, value 50
            // gives 100 + 5 = 105.
            return m_geometry.trackLength() * (value - m_geometry.minimum()) / m_geometry.rangeSize()
                   + m_geometry.thumbWidth() / 2;
        };
        const int x0 = centre(m_bandFrom);
        const int x1 = std::max(centre(m_bandTo), x0 + 2);
        const int bandHeight = std::max(4, height() / 3);
        p.fillRect(QRect(x0, (height() - bandHeight) / 2, x1 - x0, bandHeight), QColor(236, 88, 0, 200));
    }
    const int frame = !isEnabled() ? 0 : m_dragging ? 2 : 1;
    p.drawPixmap(m_geometry.thumbLeft(), 0, m_thumbs[frame]);
}

void CMySliderCtrl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Taken before the click can jump the thumb, so that captureEnded sees the jump as a change.
    m_positionAtPress = m_geometry.position();
    m_buttonDown = true;
    if (m_dragging)
        return;
    update();
    const int x = int(event->position().x());
    if (m_geometry.onThumb(x)) {
        // Remembers where the thumb was gripped, so it does not leap to the pointer. Gripped at x
        // 46 with its left edge at 40, the offset is 6, and a move to x 60 asks for the value at
        // 54.
        m_dragOffset = x - m_geometry.thumbLeft();
        m_dragging = true;
    } else {
        const int value = m_geometry.valueForClick(x);
        // A negative result leaves the position alone, but pressed is still emitted.
        if (value >= 0)
            applyValue(value);
    }
    emit pressed(m_controlId);
}

void CMySliderCtrl::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        // Starts the timer once per visit; leaveEvent clears the flag for the next one.
        if (!m_hoverTracking) {
            m_hoverTracking = true;
            m_hoverTimer.start();
        }
        return;
    }
    applyValue(m_geometry.valueForDrag(int(event->position().x()) - m_dragOffset));
    // Sent for each move of a drag, even if the value stayed the same.
    emit dragged(m_controlId);
}

void CMySliderCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_buttonDown) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_buttonDown = false;
    if (m_dragging) {
        m_dragging = false;
        update();
    }
    captureEnded();
}

void CMySliderCtrl::captureEnded()
{
    if (m_geometry.position() != m_positionAtPress) {
        // Moving the reference forward keeps a second call from committing the same change again.
        m_positionAtPress = m_geometry.position();
        emit valueCommitted(m_controlId);
    }
}

void CMySliderCtrl::leaveEvent(QEvent *event)
{
    m_hoverTimer.stop();
    m_hoverTracking = false;
    emit left(m_controlId);
    QWidget::leaveEvent(event);
}

void CMySliderCtrl::changeEvent(QEvent *event)
{
    // hidden or disabled in the middle of a press: the capture is gone
    if (event->type() == QEvent::EnabledChange && !isEnabled() && m_buttonDown) {
        // Clearing the flags lets setPosition work again and makes a later release count as none
        // of ours; a value already changed by the press is still committed.
        m_buttonDown = false;
        m_dragging = false;
        captureEnded();
    }
    QWidget::changeEvent(event);
}
