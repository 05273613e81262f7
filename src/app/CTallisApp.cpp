#include "CTallisApp.h"

#include "AppSession.h"
#include "CConfigExDlg.h"
#include "CTallisDlg.h"
#include "PlayerController.h"
#include "SingleInstance.h"
#include "StartupEnvironment.h"
#include "ViewerCommandLine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>

QString CTallisApp::lockFilePath()
{
    return StartupEnvironment::runtimeFolder() + QLatin1String(StartupEnvironment::kProductTitle)
           + QLatin1String(".lock");
}

int CTallisApp::run(const ViewerCommandLine &commandLine)
{
    QDir().mkpath(StartupEnvironment::runtimeFolder());
    QLockFile lock(lockFilePath());
    lock.setStaleLockTime(0);  // a lock left by a crashed run is stale as soon as its process is gone
    const QString folder = commandLine.folderToOpen();
    SingleInstance instance(SingleInstance::socketPathBeside(lockFilePath()));
    if (!lock.tryLock(0)) {
        instance.handOver(folder);
        return 0;
    }

    StartupEnvironment environment;
    environment.setProgramPath(QCoreApplication::applicationFilePath());

    const int language = commandLine.languageIndex(StartupEnvironment::languageIndexFromEnvironment());

    AppSession session(environment);
    session.open();
    CTallisDlg dialog(session);
    dialog.initialise(language);
    dialog.show();

    instance.listen();
    QObject::connect(&instance, &SingleInstance::activationRequested, &dialog,
                     [&dialog](const QString &handedOver) { dialog.bringToFront(handedOver); });

    if (commandLine.hasSettingsFolder())
        return runSettingsEditor(dialog, commandLine.settingsFolder(), commandLine.screenshot());

    const QString recording = commandLine.recordingToPlay();
    const int line = commandLine.playLine();
    const QString screenshot = commandLine.screenshot();
    const double after = commandLine.afterSeconds();
    // After the window is up: the folder as if chosen, the line (or the recording file) to play,
    // then the screenshot once that much playback has passed.
    QTimer::singleShot(0, &dialog, [&dialog, folder, recording, line, screenshot, after] {
        if (!folder.isEmpty())
            dialog.controller().openFolder(folder);
        const int playLine = line < 0 && !recording.isEmpty() ? playListLineOf(dialog, recording) : line;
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

int CTallisApp::playListLineOf(CTallisDlg &dialog, const QString &fileName)
{
    const PlayerController &controller = dialog.controller();
    const std::vector<int> &playlist = controller.playlist();
    for (size_t line = 0; line < playlist.size(); ++line) {
        if (controller.recordings()[size_t(playlist[line])].relativePath() == fileName)
            return int(line);
    }
    return -1;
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
