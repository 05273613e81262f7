// Feeds arbitrary bytes to both Setting.cfg readers and the form detection, then writes the
// resulting record in both forms and reads those back: whatever a card holds, reading and
// rewriting it must neither crash nor misbehave.
#include "DeviceSettings.h"
#include "DeviceSettingsFiles.h"
#include "EnglishSettingsForm.h"
#include "KoreanSettingsForm.h"
#include "SettingsFileText.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)DeviceSettingsFiles::detectKind(bytes);

    DeviceSettings korean;
    korean.resetToDefaults(true);
    KoreanSettingsForm::applyBytes(korean, bytes);
    // Every item present, so the writers format every value the reader let through.
    for (int i = 0; i < DeviceSettings::ItemCount; ++i)
        korean.setPresent(static_cast<DeviceSettings::Id>(i), true);
    const QByteArray koreanOut = KoreanSettingsForm::toBytes(korean);
    DeviceSettings again;
    KoreanSettingsForm::applyBytes(again, koreanOut);
    (void)again.sliderPosition(DeviceSettings::MOTION_FRONT_SENSITIVITY);

    DeviceSettings english;
    english.resetToDefaults(false);
    EnglishSettingsForm::applyBytes(english, bytes);
    english.markOfferedItems();
    const QByteArray englishOut = EnglishSettingsForm::toBytes(english);
    EnglishSettingsForm::applyBytes(again, englishOut);
    (void)again.sliderPosition(DeviceSettings::PARKING_SHOCK_SENSITIVITY);
    return 0;
}
