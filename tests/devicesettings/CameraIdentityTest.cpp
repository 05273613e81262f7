// The camera a recording came from, found through the settings file on its card.
#include "CameraIdentity.h"
#include "DeviceSettings.h"
#include "EnglishSettingsForm.h"
#include "KoreanSettingsForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A record with just enough set to be written out in either form; an empty model is allowed and
// gives a file with no model in it.
DeviceSettings camera(const QString &model)
{
    DeviceSettings s;
    s.resetToDefaults(true);
    s.setModelName(model);
    s.setHwVersion(QStringLiteral("1.0"));
    return s;
}

// Makes the parent folders first, since opening a file for writing doesn't create them. True means
// that write() accepted all the bytes; the file is closed on return, before the caller reads it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
}  // namespace

TEST(CameraIdentity, FromEitherFormOfTheSettingsFile)
{
    // Kept in a named variable, unlike the Korean cases, because the English writer also puts the
    // maker name into the record it is given.
    DeviceSettings english = camera(QStringLiteral("BX-1"));
    const struct {
        const char *what;
        QByteArray bytes;
        QString make;
        QString model;
    } cases[] = {
        {"Korean form", KoreanSettingsForm::toBytes(camera(QStringLiteral("BV-700"))), "Brevik", "BV-700"},
        {"English form", EnglishSettingsForm::toBytes(english), "Brevik", "BX-1"},
        {"no model written", KoreanSettingsForm::toBytes(camera(QString())), "Brevik", ""},
        {"not a settings file", QByteArray("hello\r\nworld [1]\r\n"), "", ""},
        {"empty", QByteArray(), "", ""},
    };
    // A known form gives the make even when no model is written, while text of no known form gives
    // neither. An empty make is therefore the sign that nothing was recognised.
    for (const auto &c : cases) {
        const CameraIdentity id = CameraIdentity::fromSettingsBytes(c.bytes);
        EXPECT_EQ(id.make, c.make) << c.what;
        EXPECT_EQ(id.model, c.model) << c.what;
    }
}

TEST(CameraIdentity, FoundFromWhereverTheCardFilesARecording)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString card = dir.filePath(QStringLiteral("card"));
    ASSERT_TRUE(writeFile(card + QStringLiteral("/SYSTEM/Setting.cfg"), KoreanSettingsForm::toBytes(camera("BV-700"))));
    // The recordings lie zero, two and three folders below the card's root, so the search has to
    // climb from the recording until it meets SYSTEM/Setting.cfg.
    for (const char *place :
         {"240521_090000_I0.mp4", "DCIM/100REC/20240521_091000_I0.mp4", "BACKUP/2024/0521/240521_080000_I0.mp4"}) {
        const QString recording = card + u'/' + QLatin1String(place);
        // The content is no real video: the identity has to come from the settings file alone.
        ASSERT_TRUE(writeFile(recording, "x"));
        EXPECT_EQ(CameraIdentity::forRecording(recording).model, QStringLiteral("BV-700")) << place;
    }

    // The file copied beside the recordings, without its SYSTEM folder, is found too.
    const QString copied = dir.filePath(QStringLiteral("copied"));
    ASSERT_TRUE(writeFile(copied + QStringLiteral("/Setting.cfg"), KoreanSettingsForm::toBytes(camera("BV-9"))));
    EXPECT_EQ(CameraIdentity::forRecording(copied + QStringLiteral("/a.mp4")).model, QStringLiteral("BV-9"));

    // No settings file, or one of no known form: nothing is claimed.
    const QString bare = dir.filePath(QStringLiteral("bare/a.mp4"));
    // This folder is a sibling of "card" and "copied", so the search must not pick up a settings
    // file from a neighbouring folder.
    ASSERT_TRUE(writeFile(bare, "x"));
    EXPECT_TRUE(CameraIdentity::forRecording(bare).make.isEmpty());
    const QString odd = dir.filePath(QStringLiteral("odd"));
    // The file is in the right place but unreadable as settings; being found is not enough to name
    // a camera.
    ASSERT_TRUE(writeFile(odd + QStringLiteral("/SYSTEM/Setting.cfg"), "not the camera's file"));
    EXPECT_TRUE(CameraIdentity::forRecording(odd + QStringLiteral("/a.mp4")).make.isEmpty());
}
