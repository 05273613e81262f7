#include "CTallisApp.h"

#include "AppSession.h"
#include "CConfigExDlg.h"
#include "CTallisDlg.h"
#include "PlayerController.h"
#include "SingleInstance.h"
#include "StartupEnvironment.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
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
    const QCommandLineOption playOption(QStringLiteral("play"),
                                        QStringLiteral("Play line N of the recording list (0 is the first)."),
                                        QStringLiteral("N"));
    const QCommandLineOption settingsOption(QStringLiteral("settings"),
                                            QStringLiteral("Open the camera settings editor on FOLDER, then exit."),
                                            QStringLiteral("FOLDER"));
    parser.addOptions({screenshotOption, langOption, afterOption, playOption, settingsOption});
    parser.process(arguments);

    QDir().mkpath(StartupEnvironment::runtimeFolder());
    QLockFile lock(lockFilePath());
    lock.setStaleLockTime(0);  // a lock left by a crashed run is stale as soon as its process is gone
    const QStringList folders = parser.positionalArguments();
    SingleInstance instance(SingleInstance::socketPathBeside(lockFilePath()));
    if (!lock.tryLock(0)) {
        instance.handOver(folders.isEmpty() ? QString() : QDir(folders.first()).absolutePath());
        return 0;
    }

    StartupEnvironment environment;
    environment.setProgramPath(QCoreApplication::applicationFilePath());

    int language = StartupEnvironment::languageIndexFromEnvironment();
    if (parser.isSet(langOption))
        language = parser.value(langOption) == QLatin1String("ko") ? 0 : 1;

    AppSession session(environment);
    session.open();
    CTallisDlg dialog(session);
    dialog.initialise(language);
    dialog.show();

    instance.listen();
    QObject::connect(&instance, &SingleInstance::activationRequested, &dialog,
                     [&dialog](const QString &folder) { dialog.bringToFront(folder); });

    if (parser.isSet(settingsOption))
        return runSettingsEditor(dialog, parser.value(settingsOption), parser.value(screenshotOption));

    const int playLine = parser.isSet(playOption) ? parser.value(playOption).toInt() : -1;
    const QString screenshot = parser.value(screenshotOption);
    const double after = parser.value(afterOption).toDouble();
    // After the window is up: the folder as if chosen, the line to play, then the screenshot
    // once that much playback has passed.
    QTimer::singleShot(0, &dialog, [&dialog, folders, playLine, screenshot, after] {
        if (!folders.isEmpty())
            dialog.controller().openFolder(QDir(folders.first()).absolutePath());
        if (playLine >= 0)
            dialog.controller().playListItem(playLine);
        if (screenshot.isEmpty())
            return;
        QTimer::singleShot(int(after * 1000), &dialog, [&dialog, screenshot] {
            QCoreApplication::exit(dialog.saveScreenshot(screenshot) ? 0 : 1);
            dialog.releaseTemporaryFiles();
        });
    });
    return QApplication::exec();
}

int CTallisApp::runSettingsEditor(CTallisDlg &dialog, const QString &folder, const QString &screenshot)
{
    // As if the folder had been chosen with the editor's folder button.
    const QString chosen = QFileInfo(folder).absoluteFilePath() + u'/';
    CConfigExDlg::setLastFolder(chosen);
    dialog.setSettingsFolder(chosen);
    int code = 0;
    QTimer::singleShot(0, &dialog, [&dialog, &code, screenshot] {
        if (!screenshot.isEmpty()) {
            // Taken from inside the editor's own loop, once it is laid out and shown.
            QTimer::singleShot(200, &dialog, [&code, screenshot] {
                QWidget *editor = QApplication::activeModalWidget();
                code = editor && editor->grab().save(screenshot, "PNG") ? 0 : 1;
                if (editor)
                    editor->close();
            });
        }
        dialog.showSettings();
        dialog.releaseTemporaryFiles();
        QCoreApplication::exit(code);
    });
    return QApplication::exec();
}
