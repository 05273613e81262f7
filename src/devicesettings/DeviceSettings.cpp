#include "DeviceSettings.h"

#include "SettingsNumbers.h"

#include <algorithm>

namespace {
struct ItemInfo {
    const char *name;
    const char *defaultValue;
    bool offered;
};

// In the order of DeviceSettings::Id.
const ItemInfo kItems[DeviceSettings::ItemCount] = {
    {"DRIVE_SHOCK_SENSITIVITY", "6", true},
    {"PARKING_SHOCK_SENSITIVITY", "4", true},
    {"MOTION_FRONT_SENSITIVITY", "8", true},
    {"MOTION_REAR_SENSITIVITY", "2", false},
    {"VOICE_RECORD", "1", true},
    {"EFFECT_SET", "1", true},
    {"SPK_VOLUME", "4", false},
    {"SYSTEM_OPERATION", "0", true},
    {"PARKING_TIMER", "10", false},
    {"SECURITY_LED", "1", false},
    {"LED_BLINK", "500", false},
    {"LED_OPERATION", "2", false},
    {"SECURITY_MOTION", "1", false},
    {"SYSTEM_TIME", "0", true},
    {"GMT_SET", "0", true},
    // Shown beside the time zone, but never marked present: it has no line of its own.
    {"SUMMER_TIME", "0", false},
    {"FACTORY_RESET", "0", true},
    {"INPUT_LEVEL", "0", false},
    {"BATTERY_SAFER", "1", false},
    {"SAFER_LEFEL", "12.0", false},
    {"IGNITION_LEVEL", "12.5", false},
    {"BATTERY_PARKING", "1", false},
    {"PARKING_LEVEL", "12.5", false},
};

const char *const kDefaultGmtOffset = "09";
}  // namespace

QString DeviceSettings::itemName(Id id) { return QString::fromLatin1(kItems[id].name); }

std::optional<DeviceSettings::Id> DeviceSettings::itemFromName(const QString &name)
{
    for (int i = 0; i < ItemCount; ++i) {
        if (name == QLatin1String(kItems[i].name))
            return static_cast<Id>(i);
    }
    return std::nullopt;
}

QString DeviceSettings::defaultValue(Id id) { return QString::fromLatin1(kItems[id].defaultValue); }

bool DeviceSettings::isOffered(Id id) { return kItems[id].offered; }

void DeviceSettings::setGmtOffset(const QString &text)
{
    m_gmtOffset = text;
    m_timeZoneOffset = SettingsNumbers::intValue(text);
}

void DeviceSettings::captureDisplayClock(const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    m_displayDate = QString::asprintf("%04d / %02d / %02d", d.year(), d.month(), d.day());
    m_displayTime = QString::asprintf("%02d : %02d : %02d", t.hour(), t.minute(), t.second());
}

void DeviceSettings::resetToDefaults(bool clearIdentity, const QDateTime &now)
{
    for (int i = 0; i < ItemCount; ++i)
        m_items[i].value = QString::fromLatin1(kItems[i].defaultValue);
    setGmtOffset(QString::fromLatin1(kDefaultGmtOffset));
    captureDisplayClock(now);
    if (clearIdentity) {
        m_modelName.clear();
        m_hwVersion.clear();
        m_swVersion.clear();
    }
}

void DeviceSettings::clearAll() { *this = DeviceSettings(); }

void DeviceSettings::markOfferedItems()
{
    for (int i = 0; i < ItemCount; ++i) {
        if (kItems[i].offered)
            m_items[i].present = true;
    }
    m_items[SECURITY_LED].present = false;
    m_items[LED_BLINK].present = false;
}

std::optional<DeviceSettings::SliderRange> DeviceSettings::sliderRange(Id id)
{
    switch (id) {
    case DRIVE_SHOCK_SENSITIVITY:
        return SliderRange{0, 10, 0};
    case PARKING_SHOCK_SENSITIVITY:
        return SliderRange{0, 4, 1};
    case MOTION_FRONT_SENSITIVITY:
        return SliderRange{0, 9, 1};
    default:
        return std::nullopt;
    }
}

int DeviceSettings::sliderPosition(Id id) const
{
    const auto range = sliderRange(id);
    if (!range)
        return 0;
    // A value from a file may lie outside what the slider can show; pin it to the ends.
    const long long position = static_cast<long long>(SettingsNumbers::intValue(value(id))) - range->valueOffset;
    return static_cast<int>(std::clamp<long long>(position, range->minimum, range->maximum));
}

void DeviceSettings::setFromSliderPosition(Id id, int position)
{
    const auto range = sliderRange(id);
    if (!range)
        return;
    const int clamped = std::clamp(position, range->minimum, range->maximum);
    setValue(id, QString::number(clamped + range->valueOffset));
}
