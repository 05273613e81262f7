/*
 * Runs the load and save procedures over one settings record and reaches the user through the port
 * it was given. A load turns the folder into a file path, resets the record, lets the Korean or
 * English reader fill it according to the detected kind, and refreshes the display. A save detects
 * the kind again, writes the record in that form and adds the clock file. Both depend on the
 * folder, where empty means that none has been chosen yet.
 */
#include "SettingsSession.h"

#include "DeviceSettingsFiles.h"
#include "EnglishSettingsForm.h"
#include "KoreanSettingsForm.h"
#include "SettingsFileText.h"
#include "SettingsTexts.h"
#include "SettingsUserPort.h"

#include <QFileInfo>

SettingsSession::SettingsSession(SettingsUserPort &port, int languageIndex)
    : m_port(port), m_languageIndex(languageIndex)
{
}

QString SettingsSession::text(int message) const
{
    return SettingsTexts::message(static_cast<SettingsTexts::Message>(message), m_languageIndex);
}

void SettingsSession::setFolder(const QString &folder)
{
    m_folder = DeviceSettingsFiles::settingsFolder(folder);
    // An empty folder must stay empty: load and save test for that to know that none is chosen,
    // and a lone slash would pass for the root folder.
    if (!m_folder.isEmpty() && !m_folder.endsWith(u'/'))
        m_folder += u'/';
}

QString SettingsSession::settingsFilePath() const
{
    return DeviceSettingsFiles::settingsFilePath(m_folder);
}

SettingsSession::LoadResult SettingsSession::open()
{
    m_settings.resetToDefaults(true, now());
    m_settings.markOfferedItems();
    // The load below may stop at the folder picker and return without a refresh, so the defaults
    // have to be on display already.
    m_port.refresh();
    return loadDeviceSettings();
}

SettingsSession::LoadResult SettingsSession::loadDeviceSettings()
{
    if (m_folder.isEmpty()) {
        m_port.warn(text(SettingsTexts::SelectFolderToSave));
        const QString chosen = m_port.chooseFolder();
        if (chosen.isEmpty())
            return LoadResult::Cancelled;
        setFolder(chosen);
    }
    const QString path = settingsFilePath();
    m_port.showSettingsFilePath(path);
    // Clears what an earlier folder left in the record. With no file, or a kind that is neither
    // Korean nor English, these defaults stay and the result is still Loaded.
    m_settings.resetToDefaults(false, now());
    if (QFileInfo::exists(path)) {
        const int kind = DeviceSettingsFiles::detectSettingsFileKind(path, &m_port, m_languageIndex);
        if (kind == DeviceSettingsFiles::Korean)
            KoreanSettingsForm::read(m_settings, path);
        else if (kind == DeviceSettingsFiles::English)
            EnglishSettingsForm::read(m_settings, path);
    }
    m_port.refresh();
    return LoadResult::Loaded;
}

bool SettingsSession::saveDeviceSettings()
{
    const QString path = settingsFilePath();
    DeviceSettingsFiles::prepareFolder(m_folder);

    if (!SettingsFileText::isReadWritable(path)) {
        if (!m_port.askYesNo(text(SettingsTexts::CreateNewSettingFile)))
            return false;
        // A new file has no form of its own yet, so the user interface language decides: index 0
        // gives the Korean form, the others the English one.
        const bool created = m_languageIndex == 0 ? KoreanSettingsForm::write(m_settings, path)
                                                  : EnglishSettingsForm::write(m_settings, path);
        if (!created) {
            m_port.warn(text(SettingsTexts::FailedToCreateFolder));
            return false;
        }
    }

    // The file always mirrors the record; a file without identity becomes the English form.
    const int kind = DeviceSettingsFiles::detectSettingsFileKind(path, &m_port, m_languageIndex);
    // From here the file decides, not the language: a Korean file stays Korean when edited under
    // an English interface.
    const bool written = kind == DeviceSettingsFiles::Korean ? KoreanSettingsForm::write(m_settings, path)
                                                             : EnglishSettingsForm::write(m_settings, path);
    if (!written)
        m_port.warn(text(SettingsTexts::FailedToCreateFolder));

    // A failed clock file gets one more attempt. Its outcome is not part of the result, which
    // speaks for the settings file alone.
    if (!DeviceSettingsFiles::writeClockFile(m_folder, m_settings, now()))
        DeviceSettingsFiles::writeClockFile(m_folder, m_settings, now());
    return written;
}

bool SettingsSession::save()
{
    if (m_folder.isEmpty()) {
        m_port.warn(text(SettingsTexts::SelectFolderToSave));
        return false;
    }
    if (!saveDeviceSettings())
        return false;
    m_port.inform(text(SettingsTexts::SettingFileSaved));
    return true;
}

bool SettingsSession::chooseFolderAndLoad()
{
    const QString chosen = m_port.chooseFolder();
    if (chosen.isEmpty())
        return false;
    setFolder(chosen);
    loadDeviceSettings();
    return true;
}

bool SettingsSession::restoreDefaults()
{
    if (!m_port.askYesNo(text(SettingsTexts::DefaultTheSettings)))
        return false;
    m_settings.resetToDefaults(false, now());
    m_port.refresh();
    return true;
}
