/*
 * Turns environment variables, locale names and the program's own path into folders, a language
 * index and a screen class. The folder functions share one pattern: an override variable first,
 * then a standard location from Qt, and a closing slash so that names can be appended directly.
 * setProgramPath must run before settingsFilePath, which builds the file name from the stored
 * program name; the other functions here are static and keep no state.
 */
#include "StartupEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
QString envFolder(const char *name)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString() : QDir::cleanPath(v);
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
}  // namespace

int StartupEnvironment::languageIndexFor(const QString &interfaceLanguage, const QString &systemLanguage)
{
    if (interfaceLanguage == QLatin1String("en"))
        return 1;
    if (interfaceLanguage == QLatin1String("ko"))
        return 0;
    if (systemLanguage == QLatin1String("en"))
        return 1;
    if (systemLanguage == QLatin1String("ko"))
        return 0;
    return 1;
}

QString StartupEnvironment::primaryLanguage(const QString &localeName)
{
    QString name = localeName.trimmed();
    // Cuts at the first separator, so "ko_KR.UTF-8" gives "ko", and "C.UTF-8" gives "c" after
    // lowering, which the test below turns into no language.
    const int cut = name.indexOf(QRegularExpression(QStringLiteral("[_.@-]")));
    if (cut >= 0)
        name.truncate(cut);
    name = name.toLower();
    if (name == QLatin1String("c") || name == QLatin1String("posix"))
        return {};
    return name;
}

int StartupEnvironment::languageIndexFromEnvironment()
{
    QString ui = qEnvironmentVariable("LC_ALL");
    // An LC_ALL of "C" is not empty, so it hides LC_MESSAGES and, naming no language, leaves the
    // choice to LANG.
    if (ui.isEmpty())
        ui = qEnvironmentVariable("LC_MESSAGES");
    return languageIndexFor(primaryLanguage(ui), primaryLanguage(qEnvironmentVariable("LANG")));
}

int StartupEnvironment::screenClassFor(int width, int height)
{
    // One small side is enough: 1920x480 gives 0 and 1280x600 gives 1.
    if (width <= 800 || height <= 480)
        return 0;
    if (width <= 1024 || height <= 600)
        return 1;
    return 2;
}

void StartupEnvironment::setProgramPath(const QString &programFilePath)
{
    const QFileInfo info(programFilePath);
    m_exeFolder = withSlash(info.absolutePath());
    // Only the last suffix is dropped: "viewer.1.bin" gives "viewer.1".
    m_exeName = info.completeBaseName();
}

QString StartupEnvironment::runtimeFolder()
{
    QString folder = envFolder(kRuntimeDirVar);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return withSlash(folder);
}

QString StartupEnvironment::tempFolder()
{
    return runtimeFolder() + QLatin1String(kProductTitle) + QLatin1Char('/');
}

QString StartupEnvironment::configFolder()
{
    QString folder = envFolder(kConfigDirVar);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return withSlash(folder);
}

QString StartupEnvironment::settingsFilePath() const
{
    return configFolder() + m_exeName + QLatin1String(".ini");
}

QString StartupEnvironment::captureFolder()
{
    QString folder = envFolder(kCaptureDirVar);
    if (folder.isEmpty()) {
        QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (pictures.isEmpty())
            pictures = QDir::homePath();
        // Only the default place gets the product subfolder; a folder from the variable is used as
        // given.
        folder = withSlash(pictures) + QLatin1String(kProductTitle) + QLatin1String("/capture");
    }
    return withSlash(folder);
}
