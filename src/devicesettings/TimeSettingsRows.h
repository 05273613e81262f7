#pragma once

#include "DeviceSettings.h"

#include <QDateTime>
#include <QString>

// The editor's System Time and Time Zone rows as a model: which toggle buttons show
// checked, which controls are enabled, and the item values they set. At most one of
// SYSTEM_TIME and GMT_SET is "1" after any operation. UI thread only.
class TimeSettingsRows {
public:
    struct View {
        bool systemTimeChecked = false;
        bool dateTimeEnabled = true;  // date and time boxes (grey text when enabled, dark when not)
        bool timeZoneChecked = false;
        bool offsetCaptionEnabled = true;
        bool selectShown = true;  // the "Select" button, enabled and shown together
        bool summerTimeEnabled = true;
        bool summerTimeChecked = false;
    };

    explicit TimeSettingsRows(DeviceSettings &settings) : m_settings(settings) {}

    const View &view() const { return m_view; }

    // "[GMT %+03d:00] city" for the editor, and "● [GMT %+03d:00] city" for the picker's
    // buttons; an offset without a city shows just the bracket.
    static QString offsetCaption(int offset, int languageIndex);
    static QString pickerCaption(int offset, int languageIndex);
    QString caption(int languageIndex) const { return offsetCaption(m_settings.timeZoneOffset(), languageIndex); }

    // System Time on: SYSTEM_TIME "1", the display clock refilled from `now`, and the
    // time zone row switched off.
    void switchSystemTimeOn(const QDateTime &now);
    void switchSystemTimeOff();
    // Time Zone on: GMT_SET "1", and System Time switched off.
    void switchTimeZoneOn();
    // Time Zone off: GMT_SET "0"; the System Time toggle itself is not changed.
    void switchTimeZoneOff();
    void switchSummerTimeOn();
    void switchSummerTimeOff();
    // The picker's result. A different offset marks GMT_SET present, stores "%+03d",
    // and switches the time zone row on; the same offset changes nothing. True if changed.
    bool applyPickedOffset(int offset);
    // All toggles unchecked and their controls enabled, as after a load.
    void refresh();

private:
    DeviceSettings &m_settings;
    View m_view;
};
