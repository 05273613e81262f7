#pragma once

#include "DeviceSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The compact English Setting.cfg the viewer writes (one " Label  [value]" line per
// setting, CR LF), and the reader that also accepts the camera's English long form.
// Stateless; any thread.
class EnglishSettingsForm {
public:
    // Maker name written when the record has no model name.
    static const QString &makerName();

    // The file bytes. Fills an empty MODEL_NAME with makerName() in the record too.
    static QByteArray toBytes(DeviceSettings &settings);
    // Replaces the file through a temporary file; false when it cannot be written.
    static bool write(DeviceSettings &settings, const QString &path);

    // Applies the English label table (long and short layouts). Never changes a present flag.
    static void apply(DeviceSettings &settings, const QStringList &lines);
    static void applyBytes(DeviceSettings &settings, const QByteArray &bytes);
    // Reads the file; one that cannot be opened is ignored.
    static void read(DeviceSettings &settings, const QString &path);
};
