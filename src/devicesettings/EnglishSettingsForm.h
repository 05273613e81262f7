#pragma once

#include "DeviceSettings.h"
#include "SettingsFormSteps.h"
#include "SettingsLabelReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The compact English Setting.cfg the viewer writes (one " Label  [value]" line per
// setting, CR LF), and the reader that also accepts the camera's English long form.
// Reading never changes a present flag. Stateless; any thread.
class EnglishSettingsForm : public SettingsFormSteps<EnglishSettingsForm> {
public:
    // Maker name written when the record has no model name.
    static const QString &makerName();

    // The file bytes. Fills an empty MODEL_NAME with makerName() in the record too.
    static QByteArray toBytes(DeviceSettings &settings);
    // The English label table (long and short layouts).
    static const std::vector<SettingsLabelReader::Rule> &rules();
};
