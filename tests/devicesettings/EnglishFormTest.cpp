/*
 * Checks the English text form of the camera settings in both directions: the exact bytes written
 * from a record, and the values a record holds after text is applied to it. Writing covers only
 * items marked present, while reading lays values over an existing record and leaves the rest as
 * it was. Expected results therefore depend on the base record as much as on the text. Reading
 * also accepts a longer layout, with the value on a line below its label, whose rules for range
 * and letter case differ from the short one's.
 */
#include "EnglishSettingsForm.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

using Id = DeviceSettings::Id;

namespace {
// The base is taken by value, so the caller's record stays unchanged and the result is the altered
// copy. Without a base the text is laid over the editor defaults.
DeviceSettings read(const QByteArray &bytes, DeviceSettings base = testsupport::editorDefaults())
{
    EnglishSettingsForm::applyBytes(base, bytes);
    return base;
}
}  // namespace

TEST(EnglishForm, WritesEditorDefaultsByteForByte)
{
    DeviceSettings s = testsupport::editorDefaults();
    // Levels are padded to two characters, so 6 becomes "[ 6]". Each line ends in CR LF and a
    // blank line closes the file.
    const QByteArray expected = " Product Name    [Brevik]\r\n"
                                " H/W Version     []\r\n"
                                " S/W Version     []\r\n"
                                " G Sensor Level  [ 6]\r\n"
                                " Parking Mode    [ 4]\r\n"
                                " Motion Level    [ 8]\r\n"
                                " Audio REC       [ON]\r\n"
                                " Buzzer Beep     [ON]\r\n"
                                " Operating Mode  [A]\r\n"
                                " GMT  [ 9]\r\n"
                                " Factory Set     [OFF]\r\n"
                                "\r\n";
    EXPECT_EQ(EnglishSettingsForm::toBytes(s), expected);
    EXPECT_EQ(s.modelName(), "Brevik") << "the maker name goes into the record too";
    // The brackets of the labelled rows line up in column 18 (0-based 17).
    for (const QByteArray &line : expected.split('\n')) {
        // Splitting at the line feed also yields a lone CR and an empty piece, which the
        // leading-space test skips. The GMT row has its own narrower spacing.
        if (line.startsWith(" ") && !line.startsWith(" GMT")) {
            EXPECT_EQ(line.indexOf('['), 17) << line.constData();
        }
    }
}

TEST(EnglishForm, WritesOnlyPresentItemsAndTheirFormats)
{
    DeviceSettings s;
    s.resetToDefaults(true);
    s.setModelName("BV-700");
    // These flags decide which rows are written: the level, sound and factory rows seen in the
    // default file are missing from the expected text here.
    s.setPresent(Id::GMT_SET, true);
    s.setPresent(Id::SYSTEM_OPERATION, true);
    s.setPresent(Id::SPK_VOLUME, true);  // not part of this form
    // The stored number picks the letter: 0, 1 and 2 are written as A, B and C.
    s.setValue(Id::SYSTEM_OPERATION, "2");
    struct Case {
        const char *offset;
        const char *summer;
        const char *line;
    } cases[] = {
        {"+09", "0", " GMT  [ 9]"},  {"+09", "1", " GMT  [ 8]"}, {"-5", "0", " GMT  [-5]"},
        {"-12", "0", " GMT  [-12]"}, {"+13", "0", " GMT  [13]"}, {"-12", "1", " GMT  [-13]"},
    };
    // Summer time takes one hour off the written offset: +09 becomes 8, and -12 becomes -13 with
    // no lower limit applied. A positive offset loses its plus sign and leading zero, and one
    // digit is padded to two characters.
    for (const Case &c : cases) {
        s.setGmtOffset(c.offset);
        s.setValue(Id::SUMMER_TIME, c.summer);
        const QByteArray expected =
            QByteArray(" Product Name    [BV-700]\r\n H/W Version     []\r\n S/W Version     []\r\n"
                       " Operating Mode  [C]\r\n")
            + c.line + "\r\n\r\n";
        EXPECT_EQ(EnglishSettingsForm::toBytes(s), expected) << c.offset << " " << c.summer;
    }
}

TEST(EnglishForm, RoundTripKeepsUncheckedLevelsAndShiftsForSummerTime)
{
    DeviceSettings written = testsupport::editorDefaults();
    written.setHwVersion("1.0");
    written.setSwVersion("2.31");
    // The short layout carries 5 through unchanged, though the long layout's parking level does
    // not accept it.
    written.setValue(Id::PARKING_SHOCK_SENSITIVITY, "5");
    written.setValue(Id::MOTION_FRONT_SENSITIVITY, "8");
    written.setValue(Id::VOICE_RECORD, "0");
    written.setValue(Id::SYSTEM_OPERATION, "1");
    written.setValue(Id::FACTORY_RESET, "1");

    // The base must differ from what was written, or a value that was never read would look right.
    // Motion level starts at 1 here, so the 8 found later can only come from the text.
    DeviceSettings base;
    base.resetToDefaults(true);
    base.setValue(Id::MOTION_FRONT_SENSITIVITY, "1");
    const DeviceSettings back = read(EnglishSettingsForm::toBytes(written), base);
    EXPECT_EQ(back.modelName(), "Brevik");
    EXPECT_EQ(back.hwVersion(), "1.0");
    EXPECT_EQ(back.swVersion(), "2.31");
    EXPECT_EQ(back.value(Id::PARKING_SHOCK_SENSITIVITY), "5");
    EXPECT_EQ(back.value(Id::MOTION_FRONT_SENSITIVITY), "8");
    EXPECT_EQ(back.value(Id::VOICE_RECORD), "0");
    EXPECT_EQ(back.value(Id::EFFECT_SET), "1");
    EXPECT_EQ(back.value(Id::SYSTEM_OPERATION), "1");
    EXPECT_EQ(back.value(Id::FACTORY_RESET), "1");
    EXPECT_EQ(back.gmtOffset(), "9");
    // The writer needs the present flags, so a record read this way on a bare base would write
    // none of these rows until they are set.
    for (int i = 0; i < DeviceSettings::ItemCount; ++i)
        EXPECT_FALSE(back.isPresent(static_cast<Id>(i))) << "the English reader sets no flag";

    // Daylight saving on: every save and reload moves the offset one hour west.
    DeviceSettings cycle = testsupport::editorDefaults();
    cycle.setValue(Id::SUMMER_TIME, "1");
    cycle.setGmtOffset("+09");
    for (int expected : {8, 7, 6}) {
        // The record is both source and base. The form has no summer time row, so the flag
        // survives from the base and the hour is taken off again on each pass: 9, 8, 7, 6.
        cycle = read(EnglishSettingsForm::toBytes(cycle), cycle);
        EXPECT_EQ(cycle.timeZoneOffset(), expected);
    }
    EXPECT_EQ(cycle.gmtOffset(), "6");
}

// The two layouts treat the same value differently. A short G sensor level of 11 is stored as it
// is, but in the long layout 11 leaves the default 6, and a long parking level of 05 leaves 4.
// Operating mode "b" counts as B in the short layout but gives 0 in the long one. Where both
// layouts name one item, the row further down the text decides.
TEST(EnglishForm, ReadsLongAndShortLayoutsInLabelOrder)
{
    struct Case {
        const char *name;
        // May hold just one row: the reader needs neither a complete file nor a closing line
        // break.
        QByteArray text;
        Id id;
        const char *expected;
    } cases[] = {
        {"short operating b", " Operating Mode  [b]\r\n", Id::SYSTEM_OPERATION, "1"},
        {"short operating X", " Operating Mode  [X]\r\n", Id::SYSTEM_OPERATION, "0"},
        {"short operating c", "Operating Mode[c]", Id::SYSTEM_OPERATION, "2"},
        {"long operating", "   - Operating Mode\r\n\r\n      [C]\r\n", Id::SYSTEM_OPERATION, "2"},
        {"long operating lower-case", "   - Operating Mode\r\n      [b]\r\n", Id::SYSTEM_OPERATION, "0"},
        {"long g sensor ranged", "   - INFINITE > G Sensor\r\n    [11]\r\n", Id::DRIVE_SHOCK_SENSITIVITY, "6"},
        {"long g sensor", "   - INFINITE > G Sensor\r\n    [03]\r\n", Id::DRIVE_SHOCK_SENSITIVITY, "3"},
        {"short g sensor unchecked", " G Sensor Level  [11]\r\n", Id::DRIVE_SHOCK_SENSITIVITY, "11"},
        {"long parking before short", "   - Parking Mode > G Sensor\r\n   [02]\r\n", Id::PARKING_SHOCK_SENSITIVITY,
         "2"},
        {"long parking ranged", "   - Parking Mode > G Sensor\r\n   [05]\r\n", Id::PARKING_SHOCK_SENSITIVITY, "4"},
        {"entry time is not parking mode", "   - Parking mode entry time\r\n   [20]\r\n", Id::PARKING_SHOCK_SENSITIVITY,
         "4"},
        {"entry time", "   - Parking mode entry time\r\n   [20]\r\n", Id::PARKING_TIMER, "20"},
        {"long motion front", "   - Parking Mode > Motion Level\r\n  [2]\r\n  [3]\r\n", Id::MOTION_FRONT_SENSITIVITY,
         "2"},
        {"long motion rear", "   - Parking Mode > Motion Level\r\n  [1]\r\n  [3]\r\n", Id::MOTION_REAR_SENSITIVITY,
         "3"},
        {"factory reset yes", " Factory Reset!  [yes]\r\n", Id::FACTORY_RESET, "1"},
        {"factory reset Yes", " Factory Reset!  [Yes]\r\n", Id::FACTORY_RESET, "0"},
        {"factory set on", " Factory Set     [on]\r\n", Id::FACTORY_RESET, "1"},
        {"audio rec On", " Audio REC       [On]\r\n", Id::VOICE_RECORD, "0"},
        {"audio rec then long", " Audio REC [OFF]\r\n   - Audio Recording\r\n   [ON]\r\n", Id::VOICE_RECORD, "1"},
        {"long then audio rec", "   - Audio Recording\r\n   [ON]\r\n Audio REC [OFF]\r\n", Id::VOICE_RECORD, "0"},
        {"beep", "   - Beep Sound\r\n   [OFF]\r\n", Id::EFFECT_SET, "0"},
        {"buzzer", " Buzzer Beep [off]\r\n", Id::EFFECT_SET, "0"},
        {"speaker", "   - Speaker Volume\r\n   [3]\r\n", Id::SPK_VOLUME, "3"},
        {"security led", "   - Security LED\r\n   [OFF]\r\n", Id::SECURITY_LED, "0"},
        {"blink", "   - Security Blink Period\r\n   [1500]\r\n", Id::LED_BLINK, "1500"},
        {"security md", "   - Security MD\r\n   [OFF]\r\n", Id::SECURITY_MOTION, "0"},
        {"security operating", "   - Security Operating\r\n   [B]\r\n", Id::LED_OPERATION, "1"},
        {"empty short level kept", " Motion Level    []\r\n", Id::MOTION_FRONT_SENSITIVITY, "8"},
    };
    // Each case starts from fresh editor defaults, so nothing carries over. The cases that expect
    // a value to be kept, such as 8 for an empty motion level, rely on those defaults.
    for (const Case &c : cases)
        EXPECT_EQ(read(c.text).value(c.id), c.expected) << c.name;

    // The offset is kept as the text found in the brackets, sign and zero included, while
    // timeZoneOffset() gives it as a number: "+09" and 9. Empty brackets still end in a usable
    // offset of 9.
    struct GmtCase {
        QByteArray text;
        const char *offset;
        int integer;
    } gmt[] = {
        {" GMT Setting   [+09]\r\n", "+09", 9},
        {" GMT  [-5]\r\n", "-5", -5},
        {" GMT  []\r\n", "09", 9},
    };
    for (const GmtCase &c : gmt) {
        const DeviceSettings s = read(c.text);
        EXPECT_EQ(s.gmtOffset(), c.offset) << c.text.constData();
        EXPECT_EQ(s.timeZoneOffset(), c.integer) << c.text.constData();
    }

    // The first "Product Name" wins the detection; the reader still applies every label.
    const DeviceSettings identity = read(" Product Name [A]\r\n Product Name [B]\r\n H/W Version []\r\n");
    // Rows are applied in turn, so the later name replaces the earlier one.
    EXPECT_EQ(identity.modelName(), "B");
    EXPECT_TRUE(identity.hwVersion().isEmpty());
}
