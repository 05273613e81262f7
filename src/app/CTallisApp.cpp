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
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QPainter>
#include <QTimer>
#include <QTranslator>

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
    installQtTranslations(language);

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
    // then the screenshot once that much playback has passed. Its timer runs from before the
    // folder opens: a message box the opening shows (its own event loop) is in the picture and
    // ends with the program, instead of holding it.
    QTimer::singleShot(0, &dialog, [&dialog, folder, recording, line, screenshot, after] {
        if (!screenshot.isEmpty()) {
            QTimer::singleShot(int(after * 1000), &dialog, [&dialog, screenshot] {
                const bool saved = dialog.saveScreenshot(screenshot) && drawOpenBox(screenshot, dialog);
                QCoreApplication::exit(saved ? 0 : 1);
                dialog.releaseTemporaryFiles();
            });
        }
        if (!folder.isEmpty())
            dialog.controller().openFolder(folder);
        const int playLine = line < 0 && !recording.isEmpty() ? playListLineOf(dialog, recording) : line;
        if (playLine >= 0)
            dialog.controller().playListItem(playLine);
    });
    return QApplication::exec();
}

bool CTallisApp::installQtTranslations(int languageIndex)
{
    static const QString kName = QStringLiteral("norvane-qt-translations");
    if (auto *old = qApp->findChild<QTranslator *>(kName, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    if (languageIndex != 0)
        return true;
    // The distribution's catalogue "qt" names the module files (qtbase, qtmultimedia ...).
    auto *translator = new QTranslator(qApp);
    translator->setObjectName(kName);
    if (!translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool CTallisApp::drawOpenBox(const QString &file, const QWidget &player)
{
    QWidget *box = QApplication::activeModalWidget();
    if (!box || !box->isVisible() || box == &player)
        return true;
    QImage picture(file);
    if (picture.isNull())
        return false;
    QPainter painter(&picture);
    painter.drawPixmap(box->mapToGlobal(QPoint(0, 0)) - player.mapToGlobal(QPoint(0, 0)), box->grab());
    painter.end();
    return picture.save(file, "PNG");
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
        dialog.view().showSettings();
        dialog.releaseTemporaryFiles();
        QCoreApplication::exit(code);
    });
    return QApplication::exec();
}
