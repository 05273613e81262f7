/*
 * Tests in three layers: where the settings files belong on disk, how time.cfg is written or
 * deleted, and what a SettingsSession does when it loads, saves or restores defaults. The path and
 * clock functions are called directly on temporary folders. The session tests drive a
 * ScriptedPort, which answers from queues filled beforehand and records messages, so the order and
 * number of messages are part of what is checked. Saved files are compared with the bytes the form
 * writers make from a separately built DeviceSettings, and a session needs its folder set or
 * chosen before it can load or save.
 */
#include "SettingsSession.h"
#include "DeviceSettingsFiles.h"
#include "EnglishSettingsForm.h"
#include "KoreanSettingsForm.h"
#include "SettingsTestSupport.h"
#include "SettingsTexts.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using Id = DeviceSettings::Id;
using testsupport::readAll;
using testsupport::ScriptedPort;
using testsupport::writeAll;

namespace {
// The month, day and second have one digit, so the expected texts "2024/05/01" and "13:45:07" also
// prove the zero padding.
const QDateTime kNow(QDate(2024, 5, 1), QTime(13, 45, 7));

// The default of 1 is the English interface. A test that builds its session with language 0 has to
// pass 0 here as well, or the texts will not match.
QString msg(SettingsTexts::Message m, int language = 1)
{
    return SettingsTexts::message(m, language);
}

// Members are built in declaration order and destroyed in reverse, so port must stay above
// session: it has to exist when it is handed to the session and must outlive it.
struct Fixture {
    QTemporaryDir dir;
    ScriptedPort port;
    SettingsSession session;
    explicit Fixture(int language = 1) : session(port, language)
    {
        // A fixed clock makes the contents of time.cfg predictable, so it is set before a test
        // loads or saves.
        session.setClock([] { return kNow; });
        // With a folder set here, open() goes straight to loading and shows neither the warning
        // nor the folder picker.
        session.setFolder(dir.path());
    }
    QString cfg() const { return dir.filePath("Setting.cfg"); }
    QString clock() const { return dir.filePath("time.cfg"); }
};
}  // namespace

TEST(SettingsFiles, LocationRule)
{
    QTemporaryDir dir;
    EXPECT_FALSE(DeviceSettingsFiles::isCardRoot(dir.path()));
    // A trailing slash makes no difference: both spellings give one separator before the file
    // name.
    EXPECT_EQ(DeviceSettingsFiles::settingsFilePath(dir.path() + "/"), dir.path() + "/Setting.cfg");
    EXPECT_EQ(DeviceSettingsFiles::settingsFilePath(dir.path()), dir.path() + "/Setting.cfg");
    // A path that already points into SYSTEM/ is an ordinary folder, so no second SYSTEM is added.
    EXPECT_EQ(DeviceSettingsFiles::clockFilePath(dir.path() + "/SYSTEM/"), dir.path() + "/SYSTEM/time.cfg");
    // The root of a mounted file system is a card root.
    EXPECT_TRUE(DeviceSettingsFiles::isCardRoot("/"));
    // Only a card root gets the extra level: "/" becomes "/SYSTEM/Setting.cfg", while the
    // temporary folder above keeps its file directly inside.
    EXPECT_EQ(DeviceSettingsFiles::settingsFilePath("/"), "/SYSTEM/Setting.cfg");
    EXPECT_EQ(DeviceSettingsFiles::clockFilePath("/"), "/SYSTEM/time.cfg");
    // An empty path means that no folder is chosen and must not be taken for a root.
    EXPECT_FALSE(DeviceSettingsFiles::isCardRoot(""));
}

// A card chosen by its top folder is worked on in SYSTEM/, the way the camera keeps it.
TEST(SettingsFiles, CardChosenByItsTopFolderUsesItsSystemFolder)
{
    QTemporaryDir dir;
    const QString top = dir.path();
    struct Case {
        const char *name;
        // Builds the folder contents for one case. It receives an existing, empty folder.
        std::function<void(QDir &)> make;
        QString expected;
    } cases[] = {
        {"plain folder", [](QDir &) {}, top},
        {"card with SYSTEM/Setting.cfg",
         [](QDir &d) {
             d.mkpath("SYSTEM");
             writeAll(d.filePath("SYSTEM/Setting.cfg"), "x");
         },
         top + "/SYSTEM/"},
        {"card with an empty SYSTEM/", [](QDir &d) { d.mkpath("SYSTEM"); }, top + "/SYSTEM/"},
        {"own Setting.cfg wins",
         [](QDir &d) {
             d.mkpath("SYSTEM");
             // SYSTEM/ exists here too, so this case shows the priority: a Setting.cfg directly in
             // the chosen folder beats the subfolder.
             writeAll(d.filePath("Setting.cfg"), "x");
         },
         top},
        {"SYSTEM is a file", [](QDir &d) { writeAll(d.filePath("SYSTEM"), "x"); }, top},
    };
    for (const Case &c : cases) {
        QDir d(top);
        // This deletes the top folder itself along with its contents, so mkpath(".") has to
        // recreate it before the case can put files there.
        d.removeRecursively();
        d.mkpath(".");
        c.make(d);
        // The slash is part of the expectation: a switch to the subfolder returns "SYSTEM/" with
        // one, while an unchanged path comes back exactly as given.
        EXPECT_EQ(DeviceSettingsFiles::settingsFolder(top), c.expected) << c.name;
    }
    EXPECT_EQ(DeviceSettingsFiles::settingsFolder(""), "");
}

TEST(SettingsFiles, ClockFileBytesAndDeletion)
{
    QTemporaryDir dir;
    DeviceSettings s = testsupport::editorDefaults();
    s.setValue(Id::SYSTEM_TIME, "1");
    ASSERT_TRUE(DeviceSettingsFiles::writeClockFile(dir.path() + "/", s, kNow));
    const QByteArray bytes = readAll(dir.filePath("time.cfg"));
    EXPECT_EQ(bytes, QByteArray("2024/05/01\r\n13:45:07"));
    // Ten characters of date, two for the line break and eight of time make 20, so there is no
    // line break at the end.
    EXPECT_EQ(bytes.size(), 20);

    s.setValue(Id::SYSTEM_TIME, "0");
    // The file from the first write is still there, so this call has to delete it, and the
    // deletion counts as success.
    EXPECT_TRUE(DeviceSettingsFiles::writeClockFile(dir.path() + "/", s, kNow));
    EXPECT_FALSE(QFile::exists(dir.filePath("time.cfg")));
    EXPECT_TRUE(DeviceSettingsFiles::writeClockFile(dir.path() + "/", s, kNow)) << "a missing file is fine";

    // Any value other than exactly "0" asks for the clock to be set.
    s.setValue(Id::SYSTEM_TIME, "");
    EXPECT_TRUE(DeviceSettingsFiles::writeClockFile(dir.path() + "/", s, kNow));
    EXPECT_TRUE(QFile::exists(dir.filePath("time.cfg")));
}

TEST(SettingsSession, FirstLoadAsksForAFolderAndCancelCloses)
{
    ScriptedPort port;
    SettingsSession session(port, 1);
    // No folder is queued, so the picker returns an empty string, which the session treats as a
    // cancel.
    EXPECT_EQ(session.open(), SettingsSession::LoadResult::Cancelled);
    EXPECT_EQ(port.shown, QStringList({"warn:" + msg(SettingsTexts::SelectFolderToSave), "choose"}));

    QTemporaryDir dir;
    port.shown.clear();
    port.folders.push_back(dir.path());
    EXPECT_EQ(session.loadDeviceSettings(), SettingsSession::LoadResult::Loaded);
    // The folder is stored with a trailing slash although it was picked without one.
    EXPECT_EQ(session.folder(), dir.path() + "/");
    EXPECT_EQ(port.paths.last(), dir.path() + "/Setting.cfg");
    // The cancelled attempt left no folder behind, so the second load warns and asks again.
    EXPECT_EQ(port.shown, QStringList({"warn:" + msg(SettingsTexts::SelectFolderToSave), "choose"}));
}

TEST(SettingsSession, LoadResetsToDefaultsKeepsIdentityAndReadsTheDetectedForm)
{
    Fixture f;
    DeviceSettings &s = f.session.settings();
    s.resetToDefaults(true, kNow);
    s.markOfferedItems();
    s.setModelName("KEEP");
    // Differs from the default of 6, so the next load shows whether the record was really reset.
    s.setValue(Id::DRIVE_SHOCK_SENSITIVITY, "2");

    // No file: defaults, identity kept, no message.
    EXPECT_EQ(f.session.loadDeviceSettings(), SettingsSession::LoadResult::Loaded);
    EXPECT_EQ(s.value(Id::DRIVE_SHOCK_SENSITIVITY), "6");
    EXPECT_EQ(s.modelName(), "KEEP");
    EXPECT_TRUE(f.port.shown.isEmpty());
    // One load causes one refresh.
    EXPECT_EQ(f.port.refreshes, 1);

    // English first: read with the English reader even with Korean labels later.
    writeAll(f.cfg(),
             testsupport::cp949(QStringLiteral(" Product Name [P]\r\n G Sensor Level [ 9]\r\n● 모 델 명 [K]\r\n")));
    // The file holds an identity line in both languages. The result "P" instead of "K" shows that
    // the English one wins, and "[ 9]" is read as "9" without its padding.
    f.session.loadDeviceSettings();
    EXPECT_EQ(s.value(Id::DRIVE_SHOCK_SENSITIVITY), "9");
    EXPECT_EQ(s.modelName(), "P");

    // No identity line: nothing is read.
    writeAll(f.cfg(), " G Sensor Level [ 3]\r\n");
    f.session.loadDeviceSettings();
    // The value falls back to 6 and not to the 9 of the previous load, because each load starts
    // again from the defaults.
    EXPECT_EQ(s.value(Id::DRIVE_SHOCK_SENSITIVITY), "6");
    EXPECT_TRUE(f.port.shown.isEmpty());

    // Present but read-only: the file is not available, nothing read.
    writeAll(f.cfg(), " Product Name [P]\r\n G Sensor Level [ 3]\r\n");
    // Only the write permission is missing. The file could still be read, yet the load refuses it
    // and warns.
    QFile::setPermissions(f.cfg(), QFile::ReadOwner | QFile::ReadUser);
    f.session.loadDeviceSettings();
    EXPECT_EQ(s.value(Id::DRIVE_SHOCK_SENSITIVITY), "6");
    EXPECT_EQ(f.port.shown, QStringList({"warn:" + msg(SettingsTexts::SettingsFileNotAvailable)}));
}

TEST(SettingsSession, SaveAsksBeforeCreatingInTheLanguagesForm)
{
    for (int language : {0, 1}) {
        Fixture f(language);
        f.session.open();
        // The answer is No, so save() returns false and leaves the folder without a file.
        f.port.answers = {false};
        EXPECT_FALSE(f.session.save());
        EXPECT_FALSE(QFile::exists(f.cfg()));
        EXPECT_EQ(f.port.shown, QStringList({"ask:" + msg(SettingsTexts::CreateNewSettingFile, language)}));

        f.port.shown.clear();
        f.port.answers = {true};
        EXPECT_TRUE(f.session.save());
        EXPECT_EQ(f.port.shown, QStringList({"ask:" + msg(SettingsTexts::CreateNewSettingFile, language),
                                             "inform:" + msg(SettingsTexts::SettingFileSaved, language)}));
        DeviceSettings expected = testsupport::editorDefaults();
        // With no file to take the form from, the interface language decides: 0 writes the Korean
        // form, 1 the English one.
        const QByteArray bytes =
            language == 0 ? KoreanSettingsForm::toBytes(expected) : EnglishSettingsForm::toBytes(expected);
        EXPECT_EQ(readAll(f.cfg()), bytes) << language;
        EXPECT_FALSE(QFile::exists(f.clock())) << "System Time off: no clock file";

        // An existing file is rewritten without a question.
        f.port.shown.clear();
        // The answer queue is empty now, so a question would make the port throw and fail the
        // test.
        EXPECT_TRUE(f.session.save());
        EXPECT_EQ(f.port.shown, QStringList({"inform:" + msg(SettingsTexts::SettingFileSaved, language)}));
        EXPECT_TRUE(QDir(f.dir.path()).entryList({"*.tmp", ".*"}, QDir::Files | QDir::Hidden).isEmpty())
            << "no temporary file left behind";
    }
}

TEST(SettingsSession, SaveRewritesTheDetectedFormAndMirrorsTheRecord)
{
    Fixture f;
    // A Korean file stays Korean even with an English interface; its unknown lines disappear.
    const QByteArray korean = KoreanSettingsForm::toBytes(testsupport::editorDefaults()) + "UNKNOWN LINE\r\n";
    writeAll(f.cfg(), korean);
    f.session.open();
    f.session.settings().setValue(Id::DRIVE_SHOCK_SENSITIVITY, "3");
    f.session.settings().setValue(Id::SYSTEM_TIME, "1");
    ASSERT_TRUE(f.session.save());
    // SYSTEM_TIME is left out of the expected record on purpose: the saved Korean bytes match
    // without it, and the switch shows up in time.cfg instead.
    DeviceSettings expected = testsupport::editorDefaults();
    expected.setValue(Id::DRIVE_SHOCK_SENSITIVITY, "3");
    EXPECT_EQ(readAll(f.cfg()), KoreanSettingsForm::toBytes(expected));
    EXPECT_EQ(readAll(f.clock()), QByteArray("2024/05/01\r\n13:45:07"));

    // A file without identity lines is left unread and replaced by the English form.
    writeAll(f.cfg(), "junk [1]\r\n");
    f.session.loadDeviceSettings();
    // time.cfg still exists from the save above, so this save also has to delete it.
    f.session.settings().setValue(Id::SYSTEM_TIME, "0");
    f.port.shown.clear();
    ASSERT_TRUE(f.session.save());
    EXPECT_TRUE(readAll(f.cfg()).startsWith(" Product Name    [Brevik]\r\n"));
    EXPECT_FALSE(QFile::exists(f.clock()));
    // The file could not be interpreted, but it exists and is writable, so it is replaced without
    // the question about creating one.
    EXPECT_EQ(f.port.shown, QStringList({"inform:" + msg(SettingsTexts::SettingFileSaved)}));
}

TEST(SettingsSession, CardTopFolderReadsAndSavesItsSystemFiles)
{
    QTemporaryDir dir;
    // The card files come first because the choice between the top folder and SYSTEM/ depends on
    // what is on disk.
    ASSERT_TRUE(DeviceSettingsFiles::writeSampleCardSettings(dir.path()));
    ScriptedPort port;
    SettingsSession session(port, 1);
    session.setClock([] { return kNow; });
    session.setFolder(dir.path());
    EXPECT_EQ(session.folder(), dir.path() + "/SYSTEM/");
    ASSERT_EQ(session.open(), SettingsSession::LoadResult::Loaded);
    EXPECT_EQ(port.paths, QStringList{dir.path() + "/SYSTEM/Setting.cfg"});
    EXPECT_EQ(session.settings().swVersion(), "2.1.4");

    session.settings().setValue(Id::DRIVE_SHOCK_SENSITIVITY, "2");
    session.settings().setValue(Id::SYSTEM_TIME, "1");
    ASSERT_TRUE(session.save());
    EXPECT_EQ(port.shown, QStringList({"inform:" + msg(SettingsTexts::SettingFileSaved)})) << "no question to create";
    // The value "2" is padded to two digits in the file.
    EXPECT_TRUE(readAll(dir.filePath("SYSTEM/Setting.cfg")).contains("[02]"));
    EXPECT_EQ(readAll(dir.filePath("SYSTEM/time.cfg")), QByteArray("2024/05/01\r\n13:45:07"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << "nothing stray in the top folder";
}

TEST(SettingsSession, ReadOnlyFileIsRefusedAndKept)
{
    Fixture f;
    const QByteArray original = " Product Name [OLD]\r\n";
    writeAll(f.cfg(), original);
    QFile::setPermissions(f.cfg(), QFile::ReadOwner | QFile::ReadUser);
    f.session.open();
    // Drops the warning from loading the read-only file, so that only the messages of save() are
    // compared.
    f.port.shown.clear();
    // A read-only file counts as not available, so save() offers to create one. Even after Yes it
    // fails with a warning and the old bytes stay.
    f.port.answers = {true};
    EXPECT_FALSE(f.session.save());
    EXPECT_EQ(f.port.shown, QStringList({"ask:" + msg(SettingsTexts::CreateNewSettingFile),
                                         "warn:" + msg(SettingsTexts::FailedToCreateFolder)}));
    EXPECT_EQ(readAll(f.cfg()), original);
}

TEST(SettingsSession, EmptyFolderSaveWarnsAndDefaultButtonAsks)
{
    ScriptedPort port;
    SettingsSession session(port, 0);
    // Without a folder, save() only warns. Unlike loading, it does not go on to the folder picker.
    EXPECT_FALSE(session.save());
    EXPECT_EQ(port.shown, QStringList({"warn:" + msg(SettingsTexts::SelectFolderToSave, 0)}));

    session.settings().resetToDefaults(true);
    session.settings().setModelName("M");
    session.settings().setValue(Id::PARKING_SHOCK_SENSITIVITY, "1");
    // The first restore is declined and must leave the "1" alone, the second is accepted.
    port.answers = {false, true};
    EXPECT_FALSE(session.restoreDefaults());
    EXPECT_EQ(session.settings().value(Id::PARKING_SHOCK_SENSITIVITY), "1");
    EXPECT_TRUE(session.restoreDefaults());
    EXPECT_EQ(session.settings().value(Id::PARKING_SHOCK_SENSITIVITY), "4");
    // Parking positions count from zero, so the value 4 sits at position 3.
    EXPECT_EQ(session.settings().sliderPosition(Id::PARKING_SHOCK_SENSITIVITY), 3);
    EXPECT_EQ(session.settings().modelName(), "M");
}

TEST(SettingsSession, SampleCardGetsAKoreanSystemFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(DeviceSettingsFiles::writeSampleCardSettings(dir.path()));
    const QString path = dir.filePath("SYSTEM/Setting.cfg");
    // The sample card is the default record plus three identity values, so a change to the
    // defaults changes the sample file too.
    DeviceSettings expected = testsupport::editorDefaults();
    expected.setModelName("BX-2CH");
    expected.setHwVersion("1.0");
    expected.setSwVersion("2.1.4");
    EXPECT_EQ(readAll(path), KoreanSettingsForm::toBytes(expected));
    EXPECT_EQ(DeviceSettingsFiles::detectSettingsFileKind(path, nullptr, 1), DeviceSettingsFiles::Korean);
}
