/*
 * Decides where a card's settings and clock files lie, tells which language form a settings file
 * has, and writes the clock file and a sample card. The path methods hinge on whether the folder
 * is a mounted root: there the files go into SYSTEM/, elsewhere directly into the folder. A folder
 * chosen by the user should pass through settingsFolder first, and its result goes to the path
 * methods.
 */
#include "DeviceSettingsFiles.h"

#include "KoreanSettingsForm.h"
#include "SettingsFileText.h"
#include "SettingsTexts.h"
#include "SettingsUserPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
QString withSeparator(const QString &folder)
{
    // An empty folder stays empty, so the paths built from it remain relative; adding a slash
    // would point them at the file system's root.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}
}  // namespace

bool DeviceSettingsFiles::isCardRoot(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QStorageInfo storage(folder);
    if (!storage.isValid())
        return false;
    // Both sides are cleaned because a trailing slash or a ".." would make equal folders compare
    // as different texts.
    return QDir::cleanPath(storage.rootPath()) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString DeviceSettingsFiles::settingsFolder(const QString &folder)
{
    // A card root is returned as it is, since settingsFilePath and clockFilePath add SYSTEM/ to it
    // themselves.
    if (folder.isEmpty() || isCardRoot(folder))
        return folder;
    const QDir dir(folder);
    // A Setting.cfg directly in the folder wins over one in SYSTEM/. Without it, a copied card at
    // /copy gives /copy/SYSTEM/, and settingsFilePath then adds just the file name.
    if (dir.exists(QStringLiteral("Setting.cfg")) || !QFileInfo(dir.filePath(QStringLiteral("SYSTEM"))).isDir())
        return folder;
    return withSeparator(folder) + QStringLiteral("SYSTEM/");
}

QString DeviceSettingsFiles::settingsFilePath(const QString &folder)
{
    const QString base = withSeparator(folder);
    return isCardRoot(folder) ? base + QStringLiteral("SYSTEM/Setting.cfg") : base + QStringLiteral("Setting.cfg");
}

QString DeviceSettingsFiles::clockFilePath(const QString &folder)
{
    const QString base = withSeparator(folder);
    return isCardRoot(folder) ? base + QStringLiteral("SYSTEM/time.cfg") : base + QStringLiteral("time.cfg");
}

void DeviceSettingsFiles::prepareFolder(const QString &folder)
{
    if (isCardRoot(folder))
        QDir(folder).mkdir(QStringLiteral("SYSTEM"));
}

int DeviceSettingsFiles::detectKind(const QByteArray &bytes)
{
    static const QString korean[] = {QStringLiteral("모 델 명"), QStringLiteral("H/W 버젼"),
                                     QStringLiteral("S/W 버젼")};
    static const QString english[] = {QStringLiteral("Product Name"), QStringLiteral("H/W Version"),
                                      QStringLiteral("S/W Version")};
    const QStringList lines = SettingsFileText::splitLines(bytes);
    // The first line with a known label decides, and later lines are not looked at. Labels may
    // stand anywhere in a line, as the written forms indent them.
    for (const QString &line : lines) {
        for (const QString &label : korean) {
            if (line.contains(label))
                return Korean;
        }
        for (const QString &label : english) {
            if (line.contains(label))
                return English;
        }
    }
    return Unknown;
}

int DeviceSettingsFiles::detectSettingsFileKind(const QString &path, SettingsUserPort *port, int languageIndex)
{
    if (!SettingsFileText::isReadWritable(path)) {
        if (port)
            port->warn(SettingsTexts::message(SettingsTexts::SettingsFileNotAvailable, languageIndex));
        return Unknown;
    }
    QByteArray bytes;
    // Only the access check above warns; a read that fails after it gives Unknown without a
    // message.
    if (!SettingsFileText::readFile(path, &bytes))
        return Unknown;
    return detectKind(bytes);
}

QByteArray DeviceSettingsFiles::clockFileBytes(const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    // Ten characters of date, two of line end and eight of time make the 20 bytes. They are all
    // ASCII, so Latin-1 loses nothing.
    return QString::asprintf("%04d/%02d/%02d\r\n%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second())
        .toLatin1();
}

bool DeviceSettingsFiles::writeClockFile(const QString &folder, const DeviceSettings &settings, const QDateTime &now)
{
    const QString path = clockFilePath(folder);
    if (settings.value(DeviceSettings::SYSTEM_TIME) == u"0") {
        // Its absence tells the camera to leave its clock alone.
        if (!QFile::remove(path))
            QFile::remove(path);
        return true;
    }
    // Has to come before the write, because on a card root the path lies inside SYSTEM/, which may
    // not exist yet.
    prepareFolder(folder);
    return SettingsFileText::replaceFile(path, clockFileBytes(now));
}

bool DeviceSettingsFiles::writeSampleCardSettings(const QString &folder)
{
    DeviceSettings settings;
    settings.resetToDefaults(true);
    settings.markOfferedItems();
    // A camera ships the file with its identity filled in.
    settings.setModelName(QStringLiteral("BX-2CH"));
    settings.setHwVersion(QStringLiteral("1.0"));
    settings.setSwVersion(QStringLiteral("2.1.4"));
    // A sample card is an ordinary folder standing for a card root, so SYSTEM/ is explicit.
    const QString base = withSeparator(folder);
    // mkpath creates missing parents and succeeds when the folder is already there, so a sample
    // can be written again over an earlier one.
    if (!QDir().mkpath(base + QStringLiteral("SYSTEM")))
        return false;
    return KoreanSettingsForm::write(settings, base + QStringLiteral("SYSTEM/Setting.cfg"));
}
