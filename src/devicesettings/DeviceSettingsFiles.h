#pragma once

#include "DeviceSettings.h"

#include <QDateTime>
#include <QString>

class SettingsUserPort;

// Where the camera's files live on a card or in a folder, form detection, and the clock
// file. File-system calls on the caller's thread; no shared state.
class DeviceSettingsFiles {
public:
    enum Kind { Unknown = -1, Korean = 0, English = 1 };

    // A folder that is the root of a mounted file system is the card root: its files go into
    // its SYSTEM folder. Any other folder holds them directly.
    static bool isCardRoot(const QString &folder);
    // The folder to work on when the user chose `folder`: its SYSTEM/ folder when it is a card
    // that is not recognised as a card root (copied into an ordinary folder, or mounted below
    // another file system's root) and has no Setting.cfg of its own, so both the camera's file
    // and time.cfg are found where the camera keeps them; otherwise `folder` itself.
    static QString settingsFolder(const QString &folder);
    // Folder + (SYSTEM/ for a card root) + Setting.cfg.
    static QString settingsFilePath(const QString &folder);
    // Same rule for time.cfg.
    static QString clockFilePath(const QString &folder);
    // Creates SYSTEM/ in a card root; other folders and failures are left alone.
    static void prepareFolder(const QString &folder);

    // 0 Korean, 1 English, -1 unknown. A missing or not read-writable file makes `port`
    // warn "The file is not available." (when a port is given) and gives -1; a file without
    // identity line gives -1 quietly.
    static int detectSettingsFileKind(const QString &path, SettingsUserPort *port, int languageIndex);
    // The same test on file bytes, for readers that already hold them.
    static int detectKind(const QByteArray &bytes);

    // SYSTEM_TIME "0": deletes time.cfg (missing is fine). Otherwise writes `now` as
    // "YYYY/MM/DD\r\nhh:mm:ss" (20 bytes, no final line end). False when it cannot be written.
    static bool writeClockFile(const QString &folder, const DeviceSettings &settings, const QDateTime &now);
    // The 20 bytes of a clock file for `now`.
    static QByteArray clockFileBytes(const QDateTime &now);

    // A card's Korean Setting.cfg as the camera ships it: defaults with the editor's offered
    // items present, written as `cardFolder`/SYSTEM/Setting.cfg (SYSTEM/ is created). The
    // sample card generator calls this.
    static bool writeSampleCardSettings(const QString &cardFolder);
};
