/*
 * Paints a label in three layers, background, border and text, and turns a left press into a drag
 * request. The setters store a value and schedule a repaint; paintEvent reads them all afresh.
 */
#include "CSkinStatic.h"

#include "SkinFonts.h"

#include <QMouseEvent>
#include <QPainter>

CSkinStatic::CSkinStatic(QWidget *parent, int controlId) : QWidget(parent), m_controlId(controlId)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSkinStatic::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void CSkinStatic::setTransparent(bool on)
{
    m_transparent = on;
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    update();
}

void CSkinStatic::setSkinFont(const QFont &font)
{
    m_font = font;
    m_hasFont = true;
    update();
}

QFont CSkinStatic::effectiveFont() const
{
    return m_hasFont ? m_font : SkinFonts::dotum(m_fontHeight, m_bold);
}

void CSkinStatic::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_transparent) {
        // The border pen is centred on its line, so the frame moves in by half its width. At width
        // 3 the line runs at 1.5 and covers pixels 0 to 2, while the fill starts at 1, under the
        // border.
        const int inset = m_borderWidth / 2;
        p.fillRect(rect().adjusted(inset, inset, -inset, -inset), m_background);
    }
    if (m_borderWidth > 0) {
        QPen pen(m_borderColour, m_borderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        const qreal half = m_borderWidth / 2.0;
        p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
    p.setFont(effectiveFont());
    p.setPen(m_textColour);
    p.drawText(rect(), m_format, m_text);
}

void CSkinStatic::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit dragRequested(m_controlId, event->globalPosition());
    // The base handler ignores the event, so the press also travels on to the parent widget.
    QWidget::mousePressEvent(event);
}
