/*
 * Reads a numbered PNG out of the resources; the held image is cleared first, so a failed load
 * never leaves the previous picture.
 */
#include "PngResource.h"

#include <QFile>

QString PngResource::pathFor(int resourceNumber)
{
    return QStringLiteral(":/skin/rcdata/%1.png").arg(resourceNumber);
}

bool PngResource::load(int resourceNumber)
{
    m_image = QImage();
    QFile file(pathFor(resourceNumber));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QImage image;
    if (!image.loadFromData(file.readAll(), "PNG"))
        return false;
    m_image = image;
    return true;
}
