#pragma once

#include "DeviceSettings.h"
#include "SettingsFileText.h"
#include "SettingsLabelReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The read, apply and write steps both settings-file forms share. `Form` supplies its label
// table (`rules()`) and its file bytes (`toBytes(settings)`). Stateless; any thread.
template <class Form>
class SettingsFormSteps {
public:
    // Applies the form's label table to `settings`.
    static void apply(DeviceSettings &settings, const QStringList &lines)
    {
        SettingsLabelReader::read(settings, lines, Form::rules());
    }
    static void applyBytes(DeviceSettings &settings, const QByteArray &bytes)
    {
        apply(settings, SettingsFileText::splitLines(bytes));
    }
    // Reads the file; one that cannot be opened is ignored.
    static void read(DeviceSettings &settings, const QString &path)
    {
        QByteArray bytes;
        if (SettingsFileText::readFile(path, &bytes))
            applyBytes(settings, bytes);
    }
    // Replaces the file through a temporary file; false when it cannot be written.
    template <class Settings>
    static bool write(Settings &&settings, const QString &path)
    {
        return SettingsFileText::replaceFile(path, Form::toBytes(settings));
    }
};
