#include "CTallisApp.h"

#include "CTallisDlg.h"
#include "StartupEnvironment.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLockFile>
#include <QTimer>

QString CTallisApp::lockFilePath()
{
    return StartupEnvironment::runtimeFolder() + QLatin1String(StartupEnvironment::kProductTitle)
           + QLatin1String(".lock");
}

int CTallisApp::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Viewer for dash camera recordings"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Recording folder to open"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("Save the player window as a PNG and exit."),
                                              QStringLiteral("file"));
    const QCommandLineOption langOption(QStringLiteral("lang"),
                                        QStringLiteral("Interface language: ko or en."),
                                        QStringLiteral("language"));
    const QCommandLineOption afterOption(QStringLiteral("after"),
                                         QStringLiteral("Seconds to wait before the screenshot."),
                                         QStringLiteral("seconds"), QStringLiteral("0"));
    parser.addOptions({screenshotOption, langOption, afterOption});
    parser.process(arguments);

    QDir().mkpath(StartupEnvironment::runtimeFolder());
    QLockFile lock(lockFilePath());
    lock.setStaleLockTime(0);  // a lock left by a crashed run is stale as soon as its process is gone
    if (!lock.tryLock(0))
        return 0;

    StartupEnvironment environment;
    environment.setProgramPath(QCoreApplication::applicationFilePath());

    int language = -1;
    if (parser.isSet(langOption))
        language = parser.value(langOption) == QLatin1String("ko") ? 0 : 1;

    CTallisDlg dialog(environment);
    dialog.initialise(language);
    dialog.show();

    if (parser.isSet(screenshotOption)) {
        const QString file = parser.value(screenshotOption);
        const int afterMs = int(parser.value(afterOption).toDouble() * 1000);
        QTimer::singleShot(afterMs, &dialog, [&dialog, file] {
            const bool saved = dialog.grab().save(file, "PNG");
            dialog.releaseTemporaryFiles();
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}
