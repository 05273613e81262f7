/*
 * Holds one camera's settings as text and knows each item's name, default and allowed values. A
 * constant table, indexed by the Id enum, drives the name lookup, the defaults and the choice of
 * items the editor offers. Values and present flags are separate state: resetting changes values
 * only, marking changes flags only, so a fresh object needs both before it is written. Plain
 * setters store text unchecked; normalizedValue is the separate check, and the slider methods
 * convert between stored values and positions within the same limits.
 */
#include "DeviceSettings.h"

#include "SettingsNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Fixed facts about one item. The Id is not stored here, so the table's order alone ties a row to
// its enum value, and a new Id needs its row at the same place.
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

QString DeviceSettings::itemName(Id id)
{
    return QString::fromLatin1(kItems[id].name);
}

std::optional<DeviceSettings::Id> DeviceSettings::itemFromName(const QString &name)
{
    // The match is exact, including case. The loop index is the Id itself, because the rows follow
    // the enum.
    for (int i = 0; i < ItemCount; ++i) {
        if (name == QLatin1String(kItems[i].name))
            return static_cast<Id>(i);
    }
    return std::nullopt;
}

QString DeviceSettings::defaultValue(Id id)
{
    return QString::fromLatin1(kItems[id].defaultValue);
}

bool DeviceSettings::isOffered(Id id)
{
    return kItems[id].offered;
}

void DeviceSettings::setGmtOffset(const QString &text)
{
    m_gmtOffset = text;
    // Keeping the number in step with the text is why the offset is set only through here: "09" is
    // kept as written while timeZoneOffset() becomes 9.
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
    // Goes through the setter so that the numeric offset is reset along with the text.
    setGmtOffset(QString::fromLatin1(kDefaultGmtOffset));
    captureDisplayClock(now);
    if (clearIdentity) {
        m_modelName.clear();
        m_hwVersion.clear();
        m_swVersion.clear();
    }
}

void DeviceSettings::clearAll()
{
    *this = DeviceSettings();
}

void DeviceSettings::markOfferedItems()
{
    for (int i = 0; i < ItemCount; ++i) {
        if (kItems[i].offered)
            m_items[i].present = true;
    }
    // Neither item is offered, so the loop above leaves their flags as they were; a flag set
    // earlier, such as by reading a file, has to be cleared here.
    m_items[SECURITY_LED].present = false;
    m_items[LED_BLINK].present = false;
}

std::optional<QString> DeviceSettings::normalizedValue(Id id, const QString &text)
{
    struct Band {
        double low12, high12, low24, high24;
    };
    auto voltage = [&](Band band) -> std::optional<QString> {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::abs(v) > 1000)
            return std::nullopt;
        // Compare in tenths of a volt, the file's resolution.
        const long long tenths = std::llround(v * 10);
        // Refuses finer steps than a tenth: "12.55" gives 125.5, which is 0.5 away from 126. The
        // small tolerance lets through binary rounding noise in values such as 12.3.
        if (std::abs(v * 10 - static_cast<double>(tenths)) > 1e-6)
            return std::nullopt;
        auto within = [&](double low, double high) {
            return tenths >= std::llround(low * 10) && tenths <= std::llround(high * 10);
        };
        // The gap between the bands is refused too: for IGNITION_LEVEL, 13.0 and 24.0 pass, but
        // 13.1 lies in neither band.
        if (!within(band.low12, band.high12) && !within(band.low24, band.high24))
            return std::nullopt;
        return SettingsNumbers::oneDecimal(static_cast<double>(tenths) / 10.0);
    };
    switch (id) {
    case SAFER_LEFEL: return voltage({11.8, 12.8, 23.8, 24.8});
    case IGNITION_LEVEL: return voltage({12.0, 13.0, 24.0, 25.0});
    case PARKING_LEVEL: return voltage({12.5, 13.0, 24.5, 25.0});
    default: break;
    }
    // These start values are the range of a switch; items with a wider range replace one or both
    // ends below.
    int low = 0;
    int high = 1;
    switch (id) {
    case DRIVE_SHOCK_SENSITIVITY: high = 10; break;
    case PARKING_SHOCK_SENSITIVITY:
        low = 1;
        high = 5;
        break;
    case MOTION_FRONT_SENSITIVITY:
        low = 1;
        high = 10;
        break;
    case MOTION_REAR_SENSITIVITY:
        low = 1;
        high = 3;
        break;
    case SPK_VOLUME: high = 5; break;
    case SYSTEM_OPERATION:
    case LED_OPERATION: high = 2; break;
    case PARKING_TIMER:
        low = 5;
        high = 20;
        break;
    case LED_BLINK:
        low = 100;
        high = 2000;
        break;
    default: break;  // switches
    }
    bool ok = false;
    // Base 10 is given so that "010" means ten and "0x10" fails. Text with a fraction fails as
    // well.
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok || v < low || v > high)
        return std::nullopt;
    return QString::number(v);
}

std::optional<DeviceSettings::SliderRange> DeviceSettings::sliderRange(Id id)
{
    switch (id) {
    // Each range plus its offset spans what normalizedValue accepts: positions 0 to 4 with offset
    // 1 stand for the values 1 to 5.
    case DRIVE_SHOCK_SENSITIVITY: return SliderRange{0, 10, 0};
    case PARKING_SHOCK_SENSITIVITY: return SliderRange{0, 4, 1};
    case MOTION_FRONT_SENSITIVITY: return SliderRange{0, 9, 1};
    default: return std::nullopt;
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
    // Clamping before adding the offset keeps the stored value in range: position 12 for
    // PARKING_SHOCK_SENSITIVITY becomes 4 and is stored as "5".
    const int clamped = std::clamp(position, range->minimum, range->maximum);
    setValue(id, QString::number(clamped + range->valueOffset));
}
