#pragma once

#include "DeviceSettings.h"
#include "SettingsFormSteps.h"
#include "SettingsLabelReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The camera's Korean Setting.cfg: a framed banner, the identity, then one labelled block
// per setting, in CP949 with CR LF line ends. Reading applies the label table; only
// FACTORY_RESET's present flag is ever changed. Stateless; any thread.
class KoreanSettingsForm : public SettingsFormSteps<KoreanSettingsForm> {
public:
    // The maker banner line inside the frame.
    static const QString &bannerLine();

    // The whole file as the camera expects it, byte for byte.
    static QByteArray toBytes(const DeviceSettings &settings);
    // The Korean label table.
    static const std::vector<SettingsLabelReader::Rule> &rules();
};
