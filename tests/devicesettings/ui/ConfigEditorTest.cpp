// The settings editor on its real windows (offscreen) over a copy of the sample card's
// SYSTEM/Setting.cfg; only the message boxes and the folder dialog are answered by script.
#include "CConfigExDlg.h"
#include "CMsgBoxDlg.h"
#include "CMySliderCtrl.h"
#include "CSkinEdit.h"
#include "CSkinStatic.h"
#include "CTimeZoneExDlg.h"
#include "CxSkinButton.h"
#include "DeviceSettingsFiles.h"
#include "EnglishSettingsForm.h"
#include "KoreanSettingsForm.h"
#include "SettingsTestSupport.h"
#include "UiTestHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>

using Id = DeviceSettings::Id;
using E = CConfigExDlg;
using testsupport::readAll;

namespace {
// Single-digit month, day and second make missing zero padding visible in the boxes and in
// time.cfg.
const QDateTime kNow(QDate(2024, 5, 1), QTime(13, 45, 7));

// Replaces only the two calls that would wait for a person. Buttons, sliders, loading and saving
// run as in the real dialog.
class ScriptedEditor : public CConfigExDlg {
public:
    using CConfigExDlg::CConfigExDlg;
    std::deque<bool> answers;
    std::deque<QString> folders;
    QStringList shown;
    int pickerOffset = 1000;  // 1000: run the real picker

protected:
    int messageBox(int kind, const QString &text) override
    {
        shown << text;
        // Plain messages return at once and use up no answer, so the queue holds one entry for
        // each yes/no question.
        if (kind != CMsgBoxDlg::YesNo)
            return CMsgBoxDlg::Second;
        // An empty queue means No. A test that forgets an answer therefore sees a refusal, not an
        // error.
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return yes ? CMsgBoxDlg::First : CMsgBoxDlg::Second;
    }
    QString browseFolder(const QString &) override
    {
        shown << QStringLiteral("<folder dialog>");
        // An empty string stands for a cancelled folder dialog.
        if (folders.empty())
            return {};
        const QString f = folders.front();
        folders.pop_front();
        return f;
    }
};

// Each test gets its own temporary card with fresh sample files, so tests may overwrite or delete
// them freely.
class ConfigEditor : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a card
        // that could not be made.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(DeviceSettingsFiles::writeSampleCardSettings(m_dir.path()));
        m_folder = m_dir.path() + QStringLiteral("/SYSTEM/");
        // Kept so that a test can prove later that the file was not touched.
        m_original = readAll(settingsPath());
    }
    QString settingsPath() const { return m_folder + QStringLiteral("Setting.cfg"); }
    QString clockPath() const { return m_folder + QStringLiteral("time.cfg"); }

    std::unique_ptr<ScriptedEditor> open(int language = 1)
    {
        auto editor = std::make_unique<ScriptedEditor>(nullptr, language, m_folder);
        // The clock has to be fixed before openSettings(), because loading fills the record with
        // defaults before the file is read.
        editor->session().setClock([] { return kNow; });
        // EXPECT is used because the ASSERT macros return without a value, which a function with a
        // result does not allow.
        EXPECT_TRUE(editor->openSettings());
        // Child widgets report isVisible() only while their window is shown, and click() depends
        // on that.
        editor->show();
        return editor;
    }
    // What the writer makes of the file's own record with `change` applied.
    QByteArray expected(const std::function<void(DeviceSettings &)> &change, bool korean = true)
    {
        DeviceSettings s = testsupport::editorDefaults();
        // Follows the same steps as a load: defaults first, then the values from the file. The
        // file is read as it stands at the moment of the call, so a call made before the save
        // starts from the old contents.
        s.resetToDefaults(false, kNow);
        if (korean)
            KoreanSettingsForm::read(s, settingsPath());
        else
            EnglishSettingsForm::read(s, settingsPath());
        change(s);
        // Written outside SYSTEM/ and under another name, so that neither the settings file nor
        // the editor's folder is disturbed.
        const QString out = m_dir.path() + QStringLiteral("/expected.cfg");
        EXPECT_TRUE(korean ? KoreanSettingsForm::write(s, out) : EnglishSettingsForm::write(s, out));
        return readAll(out);
    }
    static void click(CxSkinButton *b)
    {
        ASSERT_NE(b, nullptr);
        // Qt ignores click() on a disabled button, so without this check a press that does nothing
        // would go unnoticed.
        ASSERT_TRUE(b->isVisible() && b->isEnabled());
        b->click();
    }
    static void setSlider(CMySliderCtrl *slider, int value)
    {
        for (int x = 0; x < slider->width(); ++x) {
            // Searches from the left for the first pixel the slider itself maps to the wanted
            // value, so tests name values and do not depend on the slider's width.
            if (slider->metrics().valueForClick(x) == value) {
                press(slider, {x, 7});
                release(slider, {x, 7});
                return;
            }
        }
        FAIL() << "no pixel for " << value;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    QByteArray m_original;
};
}  // namespace

TEST_F(ConfigEditor, ShowsTheFileAndSavesExactlyTheUsersChanges)
{
    auto editor = open();
    EXPECT_EQ(editor->pathBox()->text(), settingsPath());
    EXPECT_EQ(editor->valueBox(E::DriveSlider)->text(), QStringLiteral("6"));
    EXPECT_EQ(editor->slider(E::DriveSlider)->position(), 6);
    // The parking value is 4 in the sample, but its positions start at zero. The drive slider
    // shows 6 at position 6.
    EXPECT_EQ(editor->slider(E::ParkingSlider)->position(), 3);
    EXPECT_FALSE(editor->button(E::VoiceOn)->isEnabled());  // ON is the selected look
    EXPECT_TRUE(editor->button(E::VoiceOff)->isEnabled());
    EXPECT_EQ(editor->offsetCaption()->text(), QStringLiteral("[GMT +09:00] Asia / Seoul"));
    // All three time switches are off in the sample, so their unchecked buttons are the visible
    // ones, and the select button is shown because System Time is off.
    for (int id : {int(E::SystemTimeUnchecked), int(E::TimeZoneUnchecked), int(E::SummerUnchecked), int(E::SelectId),
                   int(E::ModeA), int(E::FactoryNo), int(E::VersionId), int(E::DefaultId), int(E::FolderId)})
        EXPECT_TRUE(editor->button(id)->isVisible()) << id;

    setSlider(editor->slider(E::DriveSlider), 7);
    EXPECT_EQ(editor->valueBox(E::DriveSlider)->text(), QStringLiteral("7"));
    click(editor->button(E::VoiceOff));
    EXPECT_FALSE(editor->button(E::VoiceOff)->isEnabled());
    EXPECT_TRUE(editor->button(E::VoiceOn)->isEnabled());

    // The real picker: the current offset's button is there, a press on -5 returns it.
    QTimer::singleShot(0, [] {
        // The press on the select button below blocks until the picker closes. This timer was
        // queued beforehand and fires inside the picker's event loop, where the picker is the
        // active modal window.
        auto *picker = qobject_cast<CTimeZoneExDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->button(9)->text(), QStringLiteral("● [GMT +09:00] Asia / Seoul"));
        // The argument is the offset in hours, not a row number.
        picker->button(-5)->click();
    });
    click(editor->button(E::SelectId));
    EXPECT_EQ(editor->offsetCaption()->text(), QStringLiteral("[GMT -05:00] US / Eastern"));
    // Picking another offset also switches the time zone on, which in turn locks the date box.
    EXPECT_TRUE(editor->button(E::TimeZoneChecked)->isVisible());
    EXPECT_FALSE(editor->dateBox()->isEnabled());

    click(editor->button(E::OkId));
    EXPECT_EQ(editor->shown, QStringList{QStringLiteral("The setting file is saved.")});
    EXPECT_EQ(editor->result(), 1);
    // The slider and the voice button account for two of these changes. The other lines all come
    // from the one pick of -5.
    EXPECT_EQ(readAll(settingsPath()), expected([](DeviceSettings &s) {
                  s.setValue(Id::DRIVE_SHOCK_SENSITIVITY, QStringLiteral("7"));
                  s.setValue(Id::VOICE_RECORD, QStringLiteral("0"));
                  s.setPresent(Id::GMT_SET, true);
                  s.setGmtOffset(QStringLiteral("-05"));
                  s.setValue(Id::GMT_SET, QStringLiteral("1"));
                  s.setValue(Id::SYSTEM_TIME, QStringLiteral("0"));
              }));
    // System Time stayed off, so the save leaves no time.cfg.
    EXPECT_FALSE(QFile::exists(clockPath()));
}

// An option press changes its own group only: the time toggles keep showing what they hold,
// and the save writes what they show.
TEST_F(ConfigEditor, OptionPressesKeepTheTimeTogglesAndSaveWhatTheyShow)
{
    struct Case {
        const char *name;
        QList<int> toggles;  // unchecked buttons pressed first
        QList<int> lit;      // the checked buttons that must stay shown
    };
    const Case cases[] = {
        {"system time", {E::SystemTimeUnchecked}, {E::SystemTimeChecked}},
        {"time zone and daylight saving",
         {E::TimeZoneUnchecked, E::SummerUnchecked},
         {E::TimeZoneChecked, E::SummerChecked}},
    };
    // One press in every option group, each away from the sample card's value.
    const QList<int> options = {E::VoiceOff, E::EffectOff, E::ModeB, E::FactoryYes};
    // Both buttons of each switch are listed, because exactly this exchange of visible buttons
    // must not happen on an option press.
    const QList<int> toggleIds = {
        E::SystemTimeUnchecked, E::SystemTimeChecked, E::TimeZoneUnchecked, E::TimeZoneChecked,
        E::SummerUnchecked,     E::SummerChecked,     E::SelectId};
    for (const Case &c : cases) {
        // The English form writes daylight saving into its offset line, so the file shows it.
        DeviceSettings file = testsupport::editorDefaults();
        file.setModelName(QStringLiteral("NV-2"));
        // Replaces the Korean sample, so the editor loads and saves the English form. That is why
        // expected() is called with false further down.
        ASSERT_TRUE(EnglishSettingsForm::write(file, settingsPath()));
        // The first case leaves a time.cfg behind. It is removed so that the check at the end
        // concerns this case's save alone.
        QFile::remove(clockPath());
        auto editor = open();
        for (int id : c.toggles)
            click(editor->button(id));
        // Puts the state of the time controls into one text. A button with id 5 that is visible
        // and enabled gives "5:11", a hidden but enabled one "5:01". The two boxes add only their
        // enabled flag.
        const auto looks = [&] {
            QStringList l;
            for (int id : toggleIds)
                l << QStringLiteral("%1:%2%3")
                         .arg(id)
                         .arg(editor->button(id)->isVisible())
                         .arg(editor->button(id)->isEnabled());
            for (QWidget *w :
                 {static_cast<QWidget *>(editor->dateBox()), static_cast<QWidget *>(editor->offsetCaption())})
                l << QString::number(w->isEnabled());
            return l.join(u' ').toStdString();
        };
        // Taken after the switches are pressed and before the first option, so it describes the
        // state that has to survive.
        const std::string before = looks();
        for (int id : options) {
            click(editor->button(id));
            // The selected button of a group is the disabled one, which proves that the press took
            // effect.
            EXPECT_FALSE(editor->button(id)->isEnabled()) << c.name << " " << id << " shows selected";
            for (int lit : c.lit)
                EXPECT_TRUE(editor->button(lit)->isVisible()) << c.name << " after " << id;
            EXPECT_EQ(looks(), before) << c.name << " after " << id;
        }

        // What is saved follows what is shown.
        const bool clockShown = editor->button(E::SystemTimeChecked)->isVisible();
        const bool zoneShown = editor->button(E::TimeZoneChecked)->isVisible();
        const bool summerShown = editor->button(E::SummerChecked)->isVisible();
        // Also built before OK, because expected() reads the settings file and should start from
        // the contents without the user's changes.
        const QByteArray wanted = expected(
            [&](DeviceSettings &s) {
                s.setValue(Id::VOICE_RECORD, QStringLiteral("0"));
                s.setValue(Id::EFFECT_SET, QStringLiteral("0"));
                s.setValue(Id::SYSTEM_OPERATION, QStringLiteral("1"));
                s.setValue(Id::FACTORY_RESET, QStringLiteral("1"));
                // Of the three switches only summer time goes into the expected file. The other
                // two are checked through time.cfg and the session's values.
                s.setValue(Id::SUMMER_TIME, summerShown ? QStringLiteral("1") : QStringLiteral("0"));
            },
            false);
        click(editor->button(E::OkId));
        EXPECT_EQ(editor->result(), 1) << c.name;
        EXPECT_EQ(readAll(settingsPath()), wanted) << c.name;
        EXPECT_EQ(QFile::exists(clockPath()), clockShown) << c.name;
        const DeviceSettings &saved = editor->session().settings();
        EXPECT_EQ(saved.value(Id::GMT_SET), zoneShown ? QStringLiteral("1") : QStringLiteral("0")) << c.name;
        EXPECT_EQ(saved.value(Id::SYSTEM_TIME), clockShown ? QStringLiteral("1") : QStringLiteral("0")) << c.name;
    }
}

TEST_F(ConfigEditor, SystemTimeWritesTheClockFileAndSwitchesTheZoneOff)
{
    auto editor = open();
    // Switched on first, so that System Time has something to switch off.
    click(editor->button(E::TimeZoneUnchecked));
    click(editor->button(E::SystemTimeUnchecked));
    EXPECT_TRUE(editor->button(E::SystemTimeChecked)->isVisible());
    EXPECT_TRUE(editor->button(E::TimeZoneUnchecked)->isVisible());
    EXPECT_FALSE(editor->button(E::SelectId)->isVisible());
    // The box shows the fixed time with spaces around the colons, while time.cfg gets the compact
    // form.
    EXPECT_EQ(editor->timeBox()->text(), QStringLiteral("13 : 45 : 07"));
    click(editor->button(E::OkId));
    EXPECT_EQ(readAll(clockPath()), QByteArray("2024/05/01\r\n13:45:07"));
    EXPECT_EQ(editor->session().settings().value(Id::GMT_SET), QStringLiteral("0"));
}

TEST_F(ConfigEditor, EnglishFileStaysEnglish)
{
    DeviceSettings s = testsupport::editorDefaults();
    s.setModelName(QStringLiteral("NV-2"));
    ASSERT_TRUE(EnglishSettingsForm::write(s, settingsPath()));
    // The Korean interface is chosen on purpose: the form found in the file has to win over the
    // interface language when saving.
    auto editor = open(0);
    click(editor->button(E::EffectOff));
    click(editor->button(E::OkId));
    EXPECT_EQ(readAll(settingsPath()),
              expected([](DeviceSettings &d) { d.setValue(Id::EFFECT_SET, QStringLiteral("0")); }, false));
}

TEST_F(ConfigEditor, DefaultKeepsTheIdentity)
{
    DeviceSettings s = testsupport::editorDefaults();
    s.setModelName(QStringLiteral("NV-2"));
    s.setHwVersion(QStringLiteral("1.0"));
    s.setSwVersion(QStringLiteral("2.3"));
    // Both sensitivities differ from their defaults of 4 and 8, so the reset can be seen in the
    // boxes.
    s.setValue(Id::PARKING_SHOCK_SENSITIVITY, QStringLiteral("2"));
    s.setValue(Id::MOTION_FRONT_SENSITIVITY, QStringLiteral("3"));
    ASSERT_TRUE(KoreanSettingsForm::write(s, settingsPath()));
    auto editor = open();
    EXPECT_EQ(editor->valueBox(E::ParkingSlider)->text(), QStringLiteral("2"));
    // The default button asks first. Without this Yes the empty queue would answer No and nothing
    // would change.
    editor->answers = {true};
    click(editor->button(E::DefaultId));
    EXPECT_EQ(editor->shown, QStringList{QStringLiteral("Do you want to default the settings?")});
    EXPECT_EQ(editor->valueBox(E::ParkingSlider)->text(), QStringLiteral("4"));
    EXPECT_EQ(editor->valueBox(E::MotionSlider)->text(), QStringLiteral("8"));
    // Like parking, the motion slider counts from zero: the value 8 is position 7.
    EXPECT_EQ(editor->slider(E::MotionSlider)->position(), 7);
    EXPECT_EQ(editor->session().settings().modelName(), QStringLiteral("NV-2"));
    click(editor->button(E::VersionId));
    // The version message is made from the record after the reset, so it shows that both version
    // numbers survived.
    EXPECT_TRUE(editor->shown.last().contains(QStringLiteral("[1.0]")));
    EXPECT_TRUE(editor->shown.last().contains(QStringLiteral("[2.3]")));
}

TEST_F(ConfigEditor, CancelEscapeAndEnterLeaveTheFileAlone)
{
    struct Case {
        const char *name;
        std::function<void(ScriptedEditor &)> close;
        // 2 means closed without saving, and 0 means that the dialog has set no result because it
        // is still open.
        int result;
    };
    const Case cases[] = {
        {"cancel", [](ScriptedEditor &e) { click(e.button(E::CancelId)); }, 2},
        {"escape", [](ScriptedEditor &e) { QTest::keyClick(e.timeBox()->edit(), Qt::Key_Escape); }, 2},
        {"enter", [](ScriptedEditor &e) { QTest::keyClick(e.timeBox()->edit(), Qt::Key_Return); }, 0},
    };
    for (const Case &c : cases) {
        auto editor = open();
        click(editor->button(E::VoiceOff));
        // The slider and the voice button are changed first, so an unwanted save would alter the
        // file and be noticed.
        setSlider(editor->slider(E::DriveSlider), 2);
        c.close(*editor);
        EXPECT_EQ(editor->isVisible(), c.result == 0) << c.name;
        EXPECT_EQ(editor->result(), c.result) << c.name;
        // Leaving with unsaved changes asks no question.
        EXPECT_TRUE(editor->shown.isEmpty()) << c.name;
        EXPECT_EQ(readAll(settingsPath()), m_original) << c.name;
        EXPECT_FALSE(QFile::exists(clockPath())) << c.name;
    }
}

TEST_F(ConfigEditor, OnlyDigitsAndEditingKeysReachTheBoxes)
{
    auto editor = open();
    click(editor->button(E::SystemTimeUnchecked));
    QPlainTextEdit *edit = editor->timeBox()->edit();
    const QString before = edit->toPlainText();
    // With the cursor at the end, an accepted digit is appended and the expected text is simply
    // the old one plus "5".
    edit->moveCursor(QTextCursor::End);
    // Even the colon is refused, although the box itself shows colons.
    typeText(edit, QStringLiteral("ab:"));
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->toPlainText(), before);
    QTest::keyClick(edit, Qt::Key_5);
    EXPECT_EQ(edit->toPlainText(), before + u'5');
    // Backspace produces no digit but has to pass the filter, or a typing mistake could not be
    // corrected.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->toPlainText(), before);
}

TEST_F(ConfigEditor, FolderQuestionsAndTheMissingFile)
{
    // First opening of a run: the warning, then the folder dialog; cancelling closes quietly.
    {
        ScriptedEditor editor(nullptr, 1, QString());
        EXPECT_FALSE(editor.openSettings());
        EXPECT_EQ(editor.shown, (QStringList{QStringLiteral("Select folder to save the settings."),
                                             QStringLiteral("<folder dialog>")}));
        // After a failed opening, doModal() returns the cancel result, so the caller needs no
        // separate case for it.
        EXPECT_EQ(editor.doModal(), 2);
    }
    // A folder without a settings file: the path of the file to be made; "create?" no keeps
    // the editor open with the user's values and writes nothing.
    const QString empty = m_dir.path() + QStringLiteral("/empty");
    QDir().mkpath(empty);
    ScriptedEditor editor(nullptr, 1, QString());
    // Only a folder is queued. The warning before the dialog needs no answer.
    editor.folders = {empty};
    ASSERT_TRUE(editor.openSettings());
    editor.show();
    // The chosen folder is remembered for the class as a whole, with a slash added, and not just
    // in this editor.
    EXPECT_EQ(CConfigExDlg::lastFolder(), empty + u'/');
    EXPECT_EQ(editor.pathBox()->text(), empty + QStringLiteral("/Setting.cfg"));
    click(editor.button(E::VoiceOff));
    editor.shown.clear();
    editor.answers = {false};
    click(editor.button(E::OkId));
    // Exactly one message: after No there is neither a failure report nor a note about saving.
    EXPECT_EQ(editor.shown.size(), 1);
    EXPECT_TRUE(editor.shown.value(0).contains(QStringLiteral("create the new setting file")));
    EXPECT_TRUE(editor.isVisible());
    // The voice button still shows OFF as selected, so the user's change was not lost.
    EXPECT_FALSE(editor.button(E::VoiceOff)->isEnabled());
    EXPECT_FALSE(QFile::exists(empty + QStringLiteral("/Setting.cfg")));
}

// The card itself chosen in the folder dialog: the editor works on its SYSTEM/Setting.cfg.
TEST_F(ConfigEditor, CardChosenByItsTopFolderOpensItsSystemFile)
{
    ScriptedEditor editor(nullptr, 1, QString());
    editor.session().setClock([] { return kNow; });
    // The top folder is picked, not SYSTEM/. The editor has to find the subfolder by itself.
    editor.folders = {m_dir.path()};
    ASSERT_TRUE(editor.openSettings());
    editor.show();
    EXPECT_EQ(editor.pathBox()->text(), settingsPath());
    EXPECT_EQ(editor.folder(), m_folder);
    editor.shown.clear();
    click(editor.button(E::VersionId));
    EXPECT_EQ(editor.shown.value(0), QStringLiteral("            ● HW Ver. : [1.0]\n            ● SW Ver. : [2.1.4]"));

    click(editor.button(E::VoiceOff));
    // Built before the save, so apart from the voice setting it holds the card's original
    // contents.
    const QByteArray wanted = expected([](DeviceSettings &s) { s.setValue(Id::VOICE_RECORD, QStringLiteral("0")); });
    editor.shown.clear();
    click(editor.button(E::OkId));
    EXPECT_EQ(editor.shown, QStringList{QStringLiteral("The setting file is saved.")}) << "no offer to create a file";
    EXPECT_EQ(readAll(settingsPath()), wanted);
    // The top folder was the one chosen, so a file there would mean that the save had used the
    // wrong place.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("Setting.cfg"))));
}

TEST_F(ConfigEditor, PulledCardReportsTheFailureAndStaysUsable)
{
    auto editor = open();
    click(editor->button(E::VoiceOff));
    ASSERT_TRUE(QDir(m_dir.path()).removeRecursively());  // the card is pulled
    // The file is gone, so OK leads to the question about creating one. Yes lets the save go on to
    // the point where it fails.
    editor->answers = {true};
    click(editor->button(E::OkId));
    // The question comes first and the failure second, which is why the failure is looked up at
    // index 1.
    EXPECT_EQ(editor->shown.size(), 2);
    EXPECT_EQ(editor->shown.value(1), QStringLiteral("Failed to create setting folder."));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(QFile::exists(settingsPath()));

    // The card is back: the same editor saves the user's values.
    ASSERT_TRUE(DeviceSettingsFiles::writeSampleCardSettings(m_dir.path()));
    editor->shown.clear();
    // No answer is queued this time. The file exists again, so the save asks nothing and writes
    // the voice setting still held in the editor.
    click(editor->button(E::OkId));
    EXPECT_EQ(editor->shown, QStringList{QStringLiteral("The setting file is saved.")});
    EXPECT_EQ(readAll(settingsPath()),
              expected([](DeviceSettings &s) { s.setValue(Id::VOICE_RECORD, QStringLiteral("0")); }));
}

TEST(TimeZonePicker, ListsEveryOffsetAndIgnoresEnter)
{
    CTimeZoneExDlg picker(nullptr, 1, 9);
    for (int offset = -12; offset <= 13; ++offset) {
        CxSkinButton *b = picker.button(offset);
        ASSERT_NE(b, nullptr);
        // Rows are 20 pixels high and start at 10: offset -12 is at y 10, offset 9 at 10 + 20 * 21
        // = 430, and the last one, 13, at 510.
        EXPECT_EQ(b->geometry(), QRect(10, 10 + 20 * (offset + 12), 260, 20));
    }
    EXPECT_EQ(picker.button(-12)->text(), QStringLiteral("● [GMT -12:00] Pacific / Kwajalein"));
    // Offsets outside -12 to 13 have no button, so callers get a null pointer.
    EXPECT_EQ(picker.button(14), nullptr);
    picker.placeBy(QRect(100, 50, 680, 560));
    // QRect::right() is left + width - 1, here 779, so the picker's right edge lies 86 pixels
    // further in, at 693.
    EXPECT_EQ(picker.geometry().right(), 100 + 680 - 1 - 86);
    EXPECT_EQ(picker.geometry().center().y(), QRect(100, 50, 680, 560).center().y());
    picker.show();
    // Enter must neither choose an offset nor close the picker.
    QTest::keyClick(&picker, Qt::Key_Return);
    EXPECT_TRUE(picker.isVisible());
    QTest::keyClick(&picker, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
    // After Escape the picker still reports the offset it was opened with, so the caller sees no
    // change.
    EXPECT_EQ(picker.offset(), 9);
}
