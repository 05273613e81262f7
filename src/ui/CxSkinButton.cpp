/*
 * Draws a button from one picture per state and keeps the hover, held and check states that go
 * with them. The mouse handlers update m_hover and m_held, then pass events to QAbstractButton,
 * which tracks the down state through hitButton and calls nextCheckState when a click completes.
 * That goes through setCheck, so a clicked radio button unchecks its siblings. paintEvent chooses
 * the picture, emits hovered or left on the way, and leaves clipping and scaling to drawPicture.
 * Setting a skin resets several drawing options, so the skin has to be set before them.
 */
#include "CxSkinButton.h"

#include "MaskRegion.h"
#include "Skin.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFocusRect>

CxSkinButton::CxSkinButton(QWidget *parent, int controlId, Mode mode) : QAbstractButton(parent), m_controlId(controlId)
{
    const QPalette pal = QApplication::palette();
    m_textColour = pal.color(QPalette::ButtonText);
    m_highlightColour = m_textColour;
    m_alternateColour = pal.color(QPalette::Disabled, QPalette::Text);
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    // Clicks and the Tab key do not focus the button, so the focus picture and focus frame show
    // only if the policy is changed or setFocus is called.
    setFocusPolicy(Qt::NoFocus);
    setMode(mode);
}

void CxSkinButton::setMode(Mode mode)
{
    m_mode = mode;
    setCheckable(mode != PushButton);
    if (mode == PushButton)
        setChecked(false);
}

void CxSkinButton::setSkin(int normal, int pressed, int hover, int disabled, int mask)
{
    auto pm = [](int id) { return id > 0 ? Skin::bitmap(id) : QPixmap(); };
    setSkinPixmaps(pm(normal), pm(pressed), pm(hover), pm(disabled), pm(mask));
}

// Replaces the whole look, not just the pictures: focus picture, draw mode, border and focus
// margin go back to plain values. Call setFocusPixmap, setDrawMode, setBorder and setFocusMargin
// after this, or their effect is lost.
void CxSkinButton::setSkinPixmaps(const QPixmap &normal, const QPixmap &pressed, const QPixmap &hover,
                                  const QPixmap &disabled, const QPixmap &mask)
{
    m_normal = normal;
    m_pressed = pressed;
    m_hoverPicture = hover;
    m_disabled = disabled.isNull() ? normal : disabled;
    m_mask = mask;
    m_focus = QPixmap();
    m_drawMode = Unscaled;
    m_border = false;
    m_focusMargin = 0;
    m_region = QRegion();
    // The old shape must go first, since a new skin without a mask would otherwise stay cut to the
    // previous outline.
    clearMask();
    if (!mask.isNull()) {
        m_region = MaskRegion::fromMask(mask.toImage());
        resize(mask.size());
        setMask(m_region);
    }
    update();
}

void CxSkinButton::setTextColours(const QColor &normal, const QColor &highlight)
{
    m_textColour = normal;
    m_highlightColour = highlight;
    update();
}

void CxSkinButton::setCheck(bool checked)
{
    if (m_mode == PushButton)
        checked = false;
    // toggled is emitted inside this call, before uncheckGroup runs, so a slot may still find the
    // group's previous radio button checked.
    setChecked(checked);
    if (checked && m_mode == RadioButton)
        uncheckGroup();
    update();
}

void CxSkinButton::uncheckGroup()
{
    if (!parentWidget())
        return;
    // Only direct children of the same parent are searched, so radio buttons in a nested container
    // form separate groups even with an equal group number.
    const auto siblings = parentWidget()->findChildren<CxSkinButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (CxSkinButton *other : siblings) {
        if (other != this && other->m_mode == RadioButton && other->m_radioGroup == m_radioGroup
            && other->isChecked()) {
            other->setChecked(false);
            other->update();
        }
    }
}

QSize CxSkinButton::sizeHint() const
{
    if (!m_mask.isNull())
        return m_mask.size();
    if (!m_normal.isNull())
        return m_normal.size();
    return {60, 22};
}

// QAbstractButton asks this on press, move and release, so a press on the white part of a mask
// does not count. With no mask region the whole rectangle reacts.
bool CxSkinButton::hitButton(const QPoint &pos) const
{
    if (!m_region.isEmpty())
        return m_region.contains(pos);
    return rect().contains(pos);
}

void CxSkinButton::nextCheckState()
{
    // check boxes toggle, radio buttons only ever check themselves
    if (m_mode == CheckBox)
        setCheck(!isChecked());
    else if (m_mode == RadioButton)
        setCheck(true);
}

void CxSkinButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Hover is dropped for the length of the press. After the release the plain look returns
        // until the next move over the button sets it again.
        m_hover = false;
        m_held = hitButton(event->position().toPoint());
    }
    QAbstractButton::mousePressEvent(event);
}

void CxSkinButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // a double click is a second press
    mousePressEvent(event);
}

void CxSkinButton::mouseMoveEvent(QMouseEvent *event)
{
    if (m_held) {
        // QAbstractButton follows the pointer on and off the button (pushed state)
        QAbstractButton::mouseMoveEvent(event);
        update();
        return;
    }
    if (!m_hover && hitButton(event->position().toPoint())) {
        m_hover = true;
        update();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void CxSkinButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before the base call, because that call emits clicked and its slots should already
    // see isHeld() as false.
    if (event->button() == Qt::LeftButton)
        m_held = false;
    QAbstractButton::mouseReleaseEvent(event);
    update();
}

void CxSkinButton::leaveEvent(QEvent *event)
{
    emit left(m_controlId);
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CxSkinButton::focusOutEvent(QFocusEvent *event)
{
    m_held = false;
    QAbstractButton::focusOutEvent(event);
}

void CxSkinButton::drawPicture(QPainter &p, const QPixmap &picture)
{
    const QRect r = rect();
    if (m_drawMode == Tiled) {
        p.drawTiledPixmap(r, picture);
        return;
    }
    if (!m_region.isEmpty()) {
        // black of the mask shows the picture, white shows what lies behind the button
        p.save();
        // m_region has the mask's own size, so a picture stretched to another size needs a clip
        // rebuilt from the scaled mask. This happens on each such paint.
        if (m_drawMode == Stretched && m_mask.size() != r.size()) {
            const QRegion scaled = MaskRegion::fromMask(m_mask.toImage().scaled(r.size()));
            p.setClipRegion(scaled);
        } else {
            p.setClipRegion(m_region);
        }
        if (m_drawMode == Stretched)
            p.drawPixmap(r, picture);
        else
            p.drawPixmap(0, 0, picture);
        p.restore();
        return;
    }
    if (m_drawMode == Stretched)
        p.drawPixmap(r, picture);
    else
        p.drawPixmap(0, 0, picture);
}

void CxSkinButton::paintEvent(QPaintEvent *)
{
    if (!m_drawEnabled)
        return;
    QPainter p(this);
    const QColor buttonFace = palette().color(QPalette::Button);
    // With focus margin 3 and text offset 2, a 60 by 22 button gives a text box at (5, 2), 50 wide
    // and 20 high. Centred text then sits one pixel lower than without the offset.
    QRect textRect = rect().adjusted(m_focusMargin + 2, m_textOffset, -(m_focusMargin + 2), 0);
    QColor textColour = m_textColour;
    bool sunken = false;

    if (!isEnabled()) {
        if (!m_disabled.isNull())
            drawPicture(p, m_disabled);
        else
            p.fillRect(rect(), buttonFace);
        textColour = m_useAlternate ? m_alternateColour : m_textColour;
    } else if (isDown() || isChecked()) {
        textColour = m_highlightColour;
        if (!m_pressed.isNull()) {
            // hovered and left are emitted from painting, so they repeat with each repaint and
            // slots must tolerate that. A disabled button, or one without the picture for its
            // state, emits neither here.
            emit hovered(m_controlId);
            drawPicture(p, m_pressed);
        } else {
            p.fillRect(rect(), buttonFace);
        }
        sunken = true;
    } else if (!m_normal.isNull()) {
        if (m_hover && !m_hoverPicture.isNull()) {
            textColour = m_highlightColour;
            emit hovered(m_controlId);
            drawPicture(p, m_hoverPicture);
        } else {
            emit left(m_controlId);
            drawPicture(p, hasFocus() && !m_focus.isNull() ? m_focus : m_normal);
        }
    } else {
        p.fillRect(rect(), buttonFace);
    }

    if (m_border) {
        p.setPen(sunken ? QColor(20, 20, 20) : QColor(110, 110, 110));
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(sunken ? QColor(110, 110, 110) : QColor(20, 20, 20));
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    if (hasFocus() && m_focusMargin > 0) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(m_focusMargin, m_focusMargin, -m_focusMargin, -m_focusMargin);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
    if (!text().isEmpty()) {
        p.setFont(font());
        p.setPen(textColour);
        const int flags = m_textFormat ? m_textFormat : int(Qt::AlignCenter);
        p.drawText(textRect, flags | Qt::TextSingleLine, text());
    }
}
