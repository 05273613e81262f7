#pragma once

#include "DeviceSettings.h"

#include <QDateTime>
#include <QString>

#include <functional>

class SettingsUserPort;

// The settings editor's working state (folder, UI language, record) and its load and save
// procedures, which talk to the user only through a SettingsUserPort.
// UI thread only (or any single thread, in tests and the command line).
class SettingsSession {
public:
    enum class LoadResult { Loaded, Cancelled };

    SettingsSession(SettingsUserPort &port, int languageIndex);

    DeviceSettings &settings() { return m_settings; }
    const DeviceSettings &settings() const { return m_settings; }
    int languageIndex() const { return m_languageIndex; }
    // The settings folder; a trailing '/' is added to a non-empty folder. A card chosen by
    // its top folder is worked on in its SYSTEM/ folder (DeviceSettingsFiles::settingsFolder).
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    QString settingsFilePath() const;
    // Source of "now" for the display texts and the clock file (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }

    // What the editor does when it opens: defaults with identity cleared, offered items
    // marked present, then loadDeviceSettings().
    LoadResult open();
    // Reads Setting.cfg of the folder into the record (asking for a folder first when there
    // is none). Cancelled when the user cancels that folder question.
    LoadResult loadDeviceSettings();
    // Writes Setting.cfg (asking before creating it) and time.cfg. False when the settings
    // file was not written; the user has been told why, except after a "no".
    bool saveDeviceSettings();
    // The editor's OK: warns without a folder, otherwise saves and on success says so.
    bool save();
    // The folder button: picks a folder and loads from it; false when cancelled.
    bool chooseFolderAndLoad();
    // The Default button: asks, then resets everything but the identity.
    bool restoreDefaults();

private:
    QString text(int message) const;

    SettingsUserPort &m_port;
    int m_languageIndex = 1;
    QString m_folder;
    DeviceSettings m_settings;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
