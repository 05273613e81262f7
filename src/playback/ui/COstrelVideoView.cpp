#include "COstrelVideoView.h"

#include "FrameConverter.h"

#include <QPainter>

COstrelVideoView::COstrelVideoView(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(name);
    // The picture and its bands cover the whole widget; skipping the background erase avoids
    // flicker.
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

QRect COstrelVideoView::pictureRect() const
{
    if (m_frame.isNull())
        return {};
    // The engine's pictures already have the fitted size; others (a resize still on its way)
    // are fitted here.
    const QSize fitted = FrameConverter::fittedSize(m_frame.size(), 1.0, size());
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void COstrelVideoView::paintEvent(QPaintEvent *)
{
    if (m_frame.isNull())
        return;
    QPainter painter(this);
    const QRect picture = pictureRect();
    for (const QRect &band : QRegion(rect()).subtracted(QRegion(picture)))
        painter.fillRect(band, m_bandColour);
    painter.drawImage(picture, m_frame);
}
