#include "COstrelVideoView.h"

#include <QPainter>

COstrelVideoView::COstrelVideoView(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(name);
    // The picture covers the whole widget; skipping the background erase avoids flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

QSize COstrelVideoView::surfaceSize() const
{
    return size() * devicePixelRatio();
}

void COstrelVideoView::presentFrame(const QImage &frame)
{
    m_frame = frame;
    update();
}

void COstrelVideoView::paintEvent(QPaintEvent *)
{
    if (m_frame.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), m_frame);
}
