// norvane-viewer --settings FOLDER --screenshot FILE, as a separate process.
#include "DeviceSettingsFiles.h"
#include "StartupEnvironment.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs the viewer once per language on a sample card. The settings file is compared byte by byte
// around both runs, so even a rewrite that kept the values but changed the layout would show.
TEST(SettingsOption, OpensTheEditorOnTheFolderAndSavesItsPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(DeviceSettingsFiles::writeSampleCardSettings(dir.path()));
    const QString settings = dir.filePath(QStringLiteral("SYSTEM/Setting.cfg"));
    QFile original(settings);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Config and runtime folders go into the temporary directory too, so the runs neither read nor
    // change the user's own.
    env.insert(QString::fromLatin1(StartupEnvironment::kConfigDirVar), dir.filePath(QStringLiteral("config")));
    env.insert(QString::fromLatin1(StartupEnvironment::kRuntimeDirVar), dir.filePath(QStringLiteral("runtime")));
    for (const char *lang : {"en", "ko"}) {
        const QString shot = dir.filePath(QStringLiteral("editor-%1.png").arg(QLatin1String(lang)));
        QProcess viewer;
        viewer.setProcessEnvironment(env);
        viewer.start(QStringLiteral(NORVANE_VIEWER_PATH),
                     {QStringLiteral("--settings"), dir.filePath(QStringLiteral("SYSTEM")), QStringLiteral("--lang"),
                      QLatin1String(lang), QStringLiteral("--screenshot"), shot});
        ASSERT_TRUE(viewer.waitForFinished(30000)) << lang;
        EXPECT_EQ(viewer.exitCode(), 0) << lang;
        // The size tells which window was photographed: the editor is 680x560. A picture that was
        // not written loads as a null image of size 0x0 and fails here too.
        EXPECT_EQ(QImage(shot).size(), QSize(680, 560)) << lang << ": the editor, not the player";
    }
    // Opened again after the close above, so reading starts at the first byte of the file as it is
    // now.
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before) << "closing the editor writes nothing";
}
