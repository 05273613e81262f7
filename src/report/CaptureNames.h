#pragma once

#include <QDateTime>
#include <QString>

// The capture's file names: "YYYYMMDD_hhmmss_front.jpg" and "..._rear.jpg" in the capture
// folder, from the computer's local time when the command runs. Window-free; stateless.
class CaptureNames {
public:
    // `folder` with or without a trailing slash.
    static QString front(const QString &folder, const QDateTime &localTime);
    static QString rear(const QString &folder, const QDateTime &localTime);

private:
    static QString name(const QString &folder, const QDateTime &localTime, const char *camera);
};
