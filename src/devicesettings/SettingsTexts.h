#pragma once

#include <QString>

#include <array>

// The settings editor's words: row titles and button texts, the value labels beside its
// controls, and its messages. Label records have six entries (Korean, English, English
// short, Chinese, Russian, and an empty sixth that is never selected); message records have
// the five columns of the common tables. A text is record[languageIndex]; an empty entry
// shows as empty. Immutable; any thread.
class SettingsTexts {
public:
    using LabelRecord = std::array<const char8_t *, 6>;
    using MessageRecord = std::array<const char8_t *, 5>;

    // Named after their English text.
    enum Label {
        SettingFile,
        DrivingImpactSensor,
        ParkingImpactSensor,
        MotionSensor,
        VoiceRecording,
        SoundEffectSettings,
        SystemRunningMode,
        SystemTime,
        TimeZone,
        DaylightSavings,
        FactoryReset,
        Configuration,
        Default,
        Select,
        OkButton,
        CancelButton,
        VersionInformation,
        LabelCount
    };

    enum Message {
        DefaultTheSettings,        // "Do you want to default the settings?"
        SelectFolderToSave,        // "Select folder to save the settings."
        CreateNewSettingFile,      // "The file is not available.\nDo you want to create ..."
        SettingsFileNotAvailable,  // "The file is not available." (the settings file's own)
        SettingFileSaved,          // "The setting file is saved."
        FailedToCreateFolder,      // "Failed to create setting folder."
        MessageCount
    };

    // Rows of the value-label table that the editor uses.
    enum ValueLabelRow {
        DrivingSliderRow = 0,     // under the driving G-sensor slider, left to right
        ParkingSliderRow = 1,     // parking G-sensor slider ends
        MotionSliderRow = 2,      // motion slider ends
        VoiceButtonsRow = 3,      // OFF, ON
        EffectButtonsRow = 4,     // OFF, ON
        OperatingButtonsRow = 5,  // A, B, C
        SeparatorRow = 12,        // entry 1: between the date and time boxes
        FactoryButtonsRow = 15,   // OFF, ON
    };

    static QString label(Label label, int languageIndex);
    static QString message(Message message, int languageIndex);
    // Entry `entry` of value-label row `row`; empty for rows or entries the table lacks.
    static QString valueLabel(int row, int entry, int languageIndex);
    static int valueLabelCount(int row);
    // " - " between the date and time boxes.
    static QString dateTimeSeparator(int languageIndex) { return valueLabel(SeparatorRow, 1, languageIndex); }
    // The "Version Information" box text; empty versions show as "-----".
    static QString versionInformation(const QString &hwVersion, const QString &swVersion, int languageIndex);

    static const LabelRecord &labelRecord(Label label);
    static const MessageRecord &messageRecord(Message message);
    // nullptr for rows or entries the table lacks.
    static const LabelRecord *valueLabelRecord(int row, int entry);
};
