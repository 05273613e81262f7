/*
 * Keeps the System Time and Time Zone toggles exclusive by changing the item values and the view
 * flags together in each switch. Turning one on writes "0" to the other, while turning one off
 * leaves the other item's value as it is. Nothing is drawn here: the caller reads view() after an
 * operation and updates its controls.
 */
#include "TimeSettingsRows.h"

#include "CityTable.h"

namespace {
QString bracket(int offset)
{
    // The width of three includes the sign, so 9 gives "[GMT +09:00]", -5 gives "[GMT -05:00]" and
    // 0 gives "[GMT +00:00]".
    return QString::asprintf("[GMT %+03d:00]", offset);
}

QString withCity(int offset, int languageIndex)
{
    const QString city = CityTable::city(offset, languageIndex);
    return city.isEmpty() ? bracket(offset) : bracket(offset) + u' ' + city;
}
}  // namespace

QString TimeSettingsRows::offsetCaption(int offset, int languageIndex)
{
    return withCity(offset, languageIndex);
}

QString TimeSettingsRows::pickerCaption(int offset, int languageIndex)
{
    return QStringLiteral("● ") + withCity(offset, languageIndex);
}

void TimeSettingsRows::switchSystemTimeOn(const QDateTime &now)
{
    m_settings.setValue(DeviceSettings::SYSTEM_TIME, QStringLiteral("1"));
    m_settings.captureDisplayClock(now);
    m_view.systemTimeChecked = true;
    m_view.dateTimeEnabled = true;
    m_settings.setValue(DeviceSettings::GMT_SET, QStringLiteral("0"));
    m_view.timeZoneChecked = false;
    m_view.offsetCaptionEnabled = false;
    m_view.selectShown = false;
    // Summer time is disabled but keeps its value and its check, so both are back as they were
    // when the row is enabled again.
    m_view.summerTimeEnabled = false;
}

// GMT_SET is not touched, so both items can be off afterwards.
void TimeSettingsRows::switchSystemTimeOff()
{
    m_settings.setValue(DeviceSettings::SYSTEM_TIME, QStringLiteral("0"));
    m_view.systemTimeChecked = false;
    m_view.offsetCaptionEnabled = true;
    m_view.selectShown = true;
    m_view.summerTimeEnabled = true;
}

void TimeSettingsRows::switchTimeZoneOn()
{
    m_settings.setValue(DeviceSettings::GMT_SET, QStringLiteral("1"));
    m_view.timeZoneChecked = true;
    m_view.offsetCaptionEnabled = true;
    m_view.selectShown = true;
    m_view.summerTimeEnabled = true;
    m_settings.setValue(DeviceSettings::SYSTEM_TIME, QStringLiteral("0"));
    m_view.systemTimeChecked = false;
    m_view.dateTimeEnabled = false;
}

void TimeSettingsRows::switchTimeZoneOff()
{
    m_settings.setValue(DeviceSettings::GMT_SET, QStringLiteral("0"));
    m_view.timeZoneChecked = false;
    m_view.dateTimeEnabled = true;
}

void TimeSettingsRows::switchSummerTimeOn()
{
    m_settings.setValue(DeviceSettings::SUMMER_TIME, QStringLiteral("1"));
    m_view.summerTimeChecked = true;
}

void TimeSettingsRows::switchSummerTimeOff()
{
    m_settings.setValue(DeviceSettings::SUMMER_TIME, QStringLiteral("0"));
    m_view.summerTimeChecked = false;
}

bool TimeSettingsRows::applyPickedOffset(int offset)
{
    if (offset == m_settings.timeZoneOffset())
        return false;
    m_settings.setPresent(DeviceSettings::GMT_SET, true);
    // Stored with sign and two digits, so 9 becomes "+09". The offset is set before the row is
    // switched on, so a caller that redraws afterwards gets the new caption.
    m_settings.setGmtOffset(QString::asprintf("%+03d", offset));
    m_view.systemTimeChecked = false;
    switchTimeZoneOn();
    return true;
}

void TimeSettingsRows::refresh()
{
    // The toggles start unchecked whatever the item values are; the values themselves are not
    // changed.
    m_view = View();
    // Recomputes the cached integer offset from the text.
    m_settings.setGmtOffset(m_settings.gmtOffset());
}
