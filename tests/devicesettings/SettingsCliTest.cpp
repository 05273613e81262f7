/*
 * Runs the command line tool's settings command as a separate process on temporary folders and
 * judges it by exit code, printed lines and the files left behind. The first test moves one folder
 * from empty to created to refused changes, so its steps depend on their order. The second covers
 * the choice between a folder's own file and the one in SYSTEM/.
 */
#include "KoreanSettingsForm.h"
#include "ProcessRun.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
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
    // The default value is listed even though the item is not flagged, so value and presence have
    // to be read separately.
    EXPECT_TRUE(r.out.contains("SPK_VOLUME=4 present=0\n"));

    // Without --create the creation question is answered no: nothing is written.
    r = cli({dir.path(), "--set", "DRIVE_SHOCK_SENSITIVITY=3"});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(QFile::exists(cfg));

    r = cli({dir.path(), "--create", "korean", "--set", "DRIVE_SHOCK_SENSITIVITY=03", "--clock"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    DeviceSettings expected = testsupport::editorDefaults();
    expected.setValue(DeviceSettings::DRIVE_SHOCK_SENSITIVITY, "3");
    // The saved file matches the form writer's output byte for byte, with "03" stored as 3. The
    // clock request shows up in time.cfg and the printed SYSTEM_TIME, not in this file.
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

// A card copied into an ordinary folder keeps its files in SYSTEM/; one --set takes several pairs.
TEST(SettingsCli, CopiedCardUsesItsSystemFolderAndOneSetTakesSeveralPairs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("SYSTEM"));
    const QString cfg = dir.filePath("SYSTEM/Setting.cfg");
    ASSERT_TRUE(KoreanSettingsForm::write(testsupport::editorDefaults(), cfg));

    CliRun r = cli({dir.path(), "--set", "DRIVE_SHOCK_SENSITIVITY=3", "PARKING_SHOCK_SENSITIVITY=2", "--clock"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("FILE=%1\n").arg(cfg))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("SYSTEM")) << "says which file it used";
    EXPECT_TRUE(r.out.contains("DRIVE_SHOCK_SENSITIVITY=3 present=1\n"));
    EXPECT_TRUE(r.out.contains("PARKING_SHOCK_SENSITIVITY=2 present=1\n"));
    EXPECT_EQ(testsupport::readAll(dir.filePath("SYSTEM/time.cfg")).size(), 20);
    // Saving goes back to the file that was read and leaves no second one beside SYSTEM/.
    EXPECT_FALSE(QFile::exists(dir.filePath("Setting.cfg")));

    // The folder's own file wins over SYSTEM/.
    ASSERT_TRUE(KoreanSettingsForm::write(testsupport::editorDefaults(), dir.filePath("Setting.cfg")));
    r = cli({dir.path()});
    EXPECT_TRUE(r.out.contains(QStringLiteral("FILE=%1\n").arg(dir.filePath("Setting.cfg")))) << r.out.toStdString();

    // A malformed pair after --set is refused, not taken for the folder.
    r = cli({dir.path(), "--set", "DRIVE_SHOCK_SENSITIVITY=4", "GMT_OFFSET=99"});
    EXPECT_EQ(r.code, 2);
}
