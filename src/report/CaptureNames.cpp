/*
 * Builds a capture's path from the folder, the time and the camera's word. Times are cut to whole
 * seconds, so two captures within one second share a name.
 */
#include "CaptureNames.h"

#include <QDir>

QString CaptureNames::name(const QString &folder, const QDateTime &localTime, const char *camera)
{
    return QDir(folder).filePath(localTime.toString(QStringLiteral("yyyyMMdd_HHmmss_")) + QLatin1String(camera)
                                 + QLatin1String(".jpg"));
}

QString CaptureNames::front(const QString &folder, const QDateTime &localTime)
{
    return name(folder, localTime, "front");
}

QString CaptureNames::rear(const QString &folder, const QDateTime &localTime)
{
    return name(folder, localTime, "rear");
}
