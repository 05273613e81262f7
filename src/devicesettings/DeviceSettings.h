#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

// One camera setting: whether the editor offers it and the writers emit it, and its value
// as text (plain decimal integers, "0"/"1" switches, "0"/"1"/"2" choices, "12.5" voltages).
struct SettingItem {
    bool present = false;
    QString value;
};

// The viewer's picture of the camera's Setting.cfg: identity texts, one SettingItem per
// setting, the PC date/time display texts and the time-zone offset text.
// Plain value type; use from one thread at a time.
class DeviceSettings {
public:
    // Names are the camera's own keys, kept verbatim (SAFER_LEFEL included).
    enum Id {
        DRIVE_SHOCK_SENSITIVITY,
        PARKING_SHOCK_SENSITIVITY,
        MOTION_FRONT_SENSITIVITY,
        MOTION_REAR_SENSITIVITY,
        VOICE_RECORD,
        EFFECT_SET,
        SPK_VOLUME,
        SYSTEM_OPERATION,
        PARKING_TIMER,
        SECURITY_LED,
        LED_BLINK,
        LED_OPERATION,
        SECURITY_MOTION,
        SYSTEM_TIME,
        GMT_SET,
        SUMMER_TIME,
        FACTORY_RESET,
        INPUT_LEVEL,
        BATTERY_SAFER,
        SAFER_LEFEL,
        IGNITION_LEVEL,
        BATTERY_PARKING,
        PARKING_LEVEL,
        ItemCount
    };

    // Slider ranges of the offered level items (position = value - offset).
    struct SliderRange {
        int minimum;
        int maximum;
        int valueOffset;
    };

    // Every text empty and every flag false (the state before any defaults are applied).
    DeviceSettings() = default;

    static QString itemName(Id id);
    static std::optional<Id> itemFromName(const QString &name);
    static QString defaultValue(Id id);
    // Whether the editor offers (marks present) this item.
    static bool isOffered(Id id);

    SettingItem &item(Id id) { return m_items[id]; }
    const SettingItem &item(Id id) const { return m_items[id]; }
    QString value(Id id) const { return m_items[id].value; }
    void setValue(Id id, const QString &value) { m_items[id].value = value; }
    bool isPresent(Id id) const { return m_items[id].present; }
    void setPresent(Id id, bool present) { m_items[id].present = present; }

    QString modelName() const { return m_modelName; }
    QString hwVersion() const { return m_hwVersion; }
    QString swVersion() const { return m_swVersion; }
    void setModelName(const QString &text) { m_modelName = text; }
    void setHwVersion(const QString &text) { m_hwVersion = text; }
    void setSwVersion(const QString &text) { m_swVersion = text; }

    QString gmtOffset() const { return m_gmtOffset; }
    // Stores the offset text and recomputes timeZoneOffset() from it.
    void setGmtOffset(const QString &text);
    // Integer value of GMT_OFFSET ("+09" -> 9, "-05" -> -5, "" -> 0).
    int timeZoneOffset() const { return m_timeZoneOffset; }

    QString displayDate() const { return m_displayDate; }
    QString displayTime() const { return m_displayTime; }
    // Fills the two display texts ("%04d / %02d / %02d", "%02d : %02d : %02d").
    void captureDisplayClock(const QDateTime &now);

    // Item values and GMT_OFFSET to their defaults, the display texts from `now`; identity
    // texts emptied only with clearIdentity. Present flags are left alone.
    void resetToDefaults(bool clearIdentity, const QDateTime &now = QDateTime::currentDateTime());
    void clearAll();
    // What the editor does when it lays out its rows: the offered items become present,
    // SECURITY_LED and LED_BLINK absent; other flags unchanged.
    void markOfferedItems();

    // The item's value domain: `text` normalised to the stored form ("06" -> "6",
    // "12.50" -> "12.5"), or nullopt when it lies outside (voltages: either supply band).
    static std::optional<QString> normalizedValue(Id id, const QString &text);

    // Value <-> slider position of the offered level items; nullopt for other items.
    static std::optional<SliderRange> sliderRange(Id id);
    int sliderPosition(Id id) const;
    void setFromSliderPosition(Id id, int position);

private:
    QString m_modelName;
    QString m_hwVersion;
    QString m_swVersion;
    std::array<SettingItem, ItemCount> m_items{};
    QString m_displayDate;
    QString m_displayTime;
    QString m_gmtOffset;
    int m_timeZoneOffset = 0;
};
