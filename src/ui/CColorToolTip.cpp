/*
 * Paints a one-line tip in its own window and hides it when a single-shot timer runs out. create
 * sets the size first, because showTip works out the position from it.
 */
#include "CColorToolTip.h"

#include <QPainter>

CColorToolTip::CColorToolTip(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Mouse events pass through, so the tip cannot disturb a drag beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setSingleShot(true);
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &CColorToolTip::hideTip);
    hide();
}

void CColorToolTip::create(int width, int height)
{
    setFixedSize(width, height);
}

void CColorToolTip::showTip(const QString &text, int y, int x)
{
    m_text = text;
    // For a 60x20 tip at x 100, y 200 this gives left 70 and top 178.
    move(x - width() / 2, y - 2 - height());
    m_timer.start();
    show();
    raise();
    update();
}

void CColorToolTip::hideTip()
{
    m_timer.stop();
    hide();
}

void CColorToolTip::setColours(const QColor &background, const QColor &text, const QColor &border)
{
    m_background = background;
    m_textColour = text;
    m_border = border;
    update();
}

void CColorToolTip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    p.setPen(m_border);
    // drawRect paints one pixel beyond the given width and height, hence the -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(m_font);
    p.setPen(m_textColour);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
