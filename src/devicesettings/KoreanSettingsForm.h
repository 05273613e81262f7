#pragma once

#include "DeviceSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The camera's Korean Setting.cfg: a framed banner, the identity, then one labelled block
// per setting, in CP949 with CR LF line ends. Stateless; any thread.
class KoreanSettingsForm {
public:
    // The maker banner line inside the frame.
    static const QString &bannerLine();

    // The whole file as the camera expects it, byte for byte.
    static QByteArray toBytes(const DeviceSettings &settings);
    // Replaces the file through a temporary file; false when it cannot be written.
    static bool write(const DeviceSettings &settings, const QString &path);

    // Applies the Korean label table to `settings`. Only FACTORY_RESET's present flag is
    // ever changed.
    static void apply(DeviceSettings &settings, const QStringList &lines);
    static void applyBytes(DeviceSettings &settings, const QByteArray &bytes);
    // Reads the file; one that cannot be opened is ignored.
    static void read(DeviceSettings &settings, const QString &path);
};
