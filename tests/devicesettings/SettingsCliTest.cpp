#include "KoreanSettingsForm.h"
#include "ProcessRun.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
struct CliRun {
    int code;
    QString out;
    QString err;
};

CliRun cli(const QStringList &args)
{
    const testsupport::ProcessRun r = testsupport::runCli(QStringList{"settings"} + args);
    return {r.exitCode, r.outText(), r.errText()};
}
}  // namespace

TEST(SettingsCli, ShowsChangesAndSavesThroughTheEditorsProcedures)
{
    QTemporaryDir dir;
    const QString cfg = dir.filePath("Setting.cfg");

    CliRun r = cli({dir.path()});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains("FORM=missing\n"));
    EXPECT_TRUE(r.out.contains("DRIVE_SHOCK_SENSITIVITY=6 present=1\n"));
    EXPECT_TRUE(r.out.contains("SPK_VOLUME=4 present=0\n"));

    // Without --create the creation question is answered no: nothing is written.
    r = cli({dir.path(), "--set", "DRIVE_SHOCK_SENSITIVITY=3"});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(QFile::exists(cfg));

    r = cli({dir.path(), "--create", "korean", "--set", "DRIVE_SHOCK_SENSITIVITY=03", "--clock"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    DeviceSettings expected = testsupport::editorDefaults();
    expected.setValue(DeviceSettings::DRIVE_SHOCK_SENSITIVITY, "3");
    EXPECT_EQ(testsupport::readAll(cfg), KoreanSettingsForm::toBytes(expected));
    EXPECT_EQ(testsupport::readAll(dir.filePath("time.cfg")).size(), 20);
    EXPECT_TRUE(r.out.contains("SYSTEM_TIME=1 present=1\n"));

    r = cli({dir.path(), "--json"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains("\"form\":\"korean\""));
    EXPECT_TRUE(r.out.contains("{\"name\":\"DRIVE_SHOCK_SENSITIVITY\",\"value\":\"3\",\"present\":true}"));

    // Refused values leave the file alone.
    for (const char *bad : {"PARKING_SHOCK_SENSITIVITY=9", "MODEL_NAME=a]b", "NO_SUCH=1", "GMT_OFFSET=14"}) {
        r = cli({dir.path(), "--set", bad});
        EXPECT_EQ(r.code, 2) << bad;
    }
    EXPECT_EQ(testsupport::readAll(cfg), KoreanSettingsForm::toBytes(expected));
}
