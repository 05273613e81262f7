/*
 * Checks the captions of the GMT offsets and the rules that tie the System Time, Time Zone and
 * Summer Time switches together. TimeSettingsRows works directly on the DeviceSettings it is
 * given, so each step is checked twice: in the stored values and in the view that tells the window
 * what to show. The steps within a test build on each other, so their order matters.
 */
#include "KoreanSettingsForm.h"
#include "SettingsFileText.h"
#include "SettingsTestSupport.h"
#include "TimeSettingsRows.h"

#include <gtest/gtest.h>

using Id = DeviceSettings::Id;

TEST(TimeRows, CaptionsForEveryCity)
{
    // English (language 1); the Korean column differs only where given.
    struct Row {
        int offset;
        const char *english;
        const char *korean;  // nullptr: as English
    };
    // One row for each whole hour from -12 to 13.
    const Row rows[] = {
        {-12, "[GMT -12:00] Pacific / Kwajalein", nullptr},
        {-11, "[GMT -11:00] Pacific / Midway", nullptr},
        {-10, "[GMT -10:00] US / Hawaii", nullptr},
        {-9, "[GMT -09:00] US / Alaska", nullptr},
        {-8, "[GMT -08:00] US / Pacific", nullptr},
        {-7, "[GMT -07:00] US / Mountain", nullptr},
        {-6, "[GMT -06:00] US / Central", nullptr},
        {-5, "[GMT -05:00] US / Eastern", nullptr},
        {-4, "[GMT -04:00] Canada / Atlantic", nullptr},
        {-3, "[GMT -03:00] America / Buenos Aires", nullptr},
        {-2, "[GMT -02:00] America / Fernando de Noronha", nullptr},
        {-1, "[GMT -01:00] Atlantic / Azores", "[GMT -01:00] Atlantic/Azores"},
        {0, "[GMT +00:00] Europe / London", nullptr},
        {1, "[GMT +01:00] Europe / Berlin", nullptr},
        {2, "[GMT +02:00] Europe / Athens", nullptr},
        {3, "[GMT +03:00] Europe / Moscow", nullptr},
        {4, "[GMT +04:00] Asia / Muscat", nullptr},
        {5, "[GMT +05:00] Asia / Karachi", nullptr},
        {6, "[GMT +06:00] Asia / Dhaka", nullptr},
        {7, "[GMT +07:00] Asia / Bangkok", nullptr},
        {8, "[GMT +08:00] Asia / Beijing", nullptr},
        {9, "[GMT +09:00] Asia / Seoul", nullptr},
        {10, "[GMT +10:00] Australia / Brisbane", nullptr},
        {11, "[GMT +11:00] Asia / Magadan", nullptr},
        {12, "[GMT +12:00] Pacific / Fiji", nullptr},
        {13, "[GMT +13:00] Nukualofa", nullptr},
    };
    for (const Row &r : rows) {
        const std::string english = r.english;
        const std::string korean = r.korean ? r.korean : r.english;
        EXPECT_EQ(TimeSettingsRows::offsetCaption(r.offset, 1).toStdString(), english);
        EXPECT_EQ(TimeSettingsRows::offsetCaption(r.offset, 0).toStdString(), korean);
        // The picker shows the same caption with a bullet in front, so both texts are checked from
        // one table row.
        EXPECT_EQ(TimeSettingsRows::pickerCaption(r.offset, 1).toStdString(), "● " + english);
        EXPECT_EQ(TimeSettingsRows::pickerCaption(r.offset, 0).toStdString(), "● " + korean);
    }
    // A file may hold an offset no city has.
    EXPECT_EQ(TimeSettingsRows::offsetCaption(20, 1), "[GMT +20:00]");
}

TEST(TimeRows, SystemTimeAndTimeZoneExcludeEachOther)
{
    DeviceSettings s = testsupport::editorDefaults();
    TimeSettingsRows rows(s);
    // The view is first filled from the record here; the switches below then keep it up to date.
    rows.refresh();

    rows.switchTimeZoneOn();
    EXPECT_EQ(s.value(Id::GMT_SET), "1");
    EXPECT_EQ(s.value(Id::SYSTEM_TIME), "0");
    EXPECT_TRUE(rows.view().timeZoneChecked);
    // While the time zone is on, the date and time cannot be edited, because only one of the two
    // may set the camera's clock.
    EXPECT_FALSE(rows.view().dateTimeEnabled);
    EXPECT_TRUE(rows.view().selectShown);

    // The zone is still on here, so this one call has to switch it off as well as take over the
    // given date and time.
    rows.switchSystemTimeOn(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(s.value(Id::SYSTEM_TIME), "1");
    EXPECT_EQ(s.value(Id::GMT_SET), "0");
    EXPECT_EQ(s.displayDate(), "2025 / 12 / 31");
    EXPECT_EQ(s.displayTime(), "23 : 59 : 58");
    EXPECT_TRUE(rows.view().systemTimeChecked);
    EXPECT_FALSE(rows.view().timeZoneChecked);
    EXPECT_FALSE(rows.view().offsetCaptionEnabled);
    EXPECT_FALSE(rows.view().selectShown);
    // Summer time belongs to the zone, so System Time locks it together with the offset caption
    // and the select button.
    EXPECT_FALSE(rows.view().summerTimeEnabled);

    rows.switchSystemTimeOff();
    EXPECT_EQ(s.value(Id::SYSTEM_TIME), "0");
    EXPECT_TRUE(rows.view().offsetCaptionEnabled);
    EXPECT_TRUE(rows.view().selectShown);
    EXPECT_TRUE(rows.view().summerTimeEnabled);

    // Switched on first so that the date and time are locked again, and the check after switching
    // off proves that they are released.
    rows.switchTimeZoneOn();
    rows.switchTimeZoneOff();
    EXPECT_EQ(s.value(Id::GMT_SET), "0");
    EXPECT_TRUE(rows.view().dateTimeEnabled);

    rows.switchSummerTimeOn();
    EXPECT_EQ(s.value(Id::SUMMER_TIME), "1");
    EXPECT_TRUE(rows.view().summerTimeChecked);
    rows.switchSummerTimeOff();
    EXPECT_EQ(s.value(Id::SUMMER_TIME), "0");
    // Switching summer time off also removes the item's present mark, so value and mark have to be
    // checked separately.
    EXPECT_FALSE(s.isPresent(Id::SUMMER_TIME));
}

TEST(TimeRows, PickedOffset)
{
    DeviceSettings s = testsupport::editorDefaults();
    // The mark is cleared so that the test can tell a pick that changes something from one that
    // does not: only the former sets it again.
    s.setPresent(Id::GMT_SET, false);
    TimeSettingsRows rows(s);
    rows.refresh();

    // The same offset changes nothing.
    EXPECT_FALSE(rows.applyPickedOffset(9));
    EXPECT_FALSE(s.isPresent(Id::GMT_SET));
    EXPECT_EQ(s.value(Id::GMT_SET), "0");

    // A different offset is stored as signed two-digit text, "-05", and it switches the time zone
    // on and marks it present.
    EXPECT_TRUE(rows.applyPickedOffset(-5));
    EXPECT_EQ(s.gmtOffset(), "-05");
    EXPECT_EQ(s.timeZoneOffset(), -5);
    EXPECT_EQ(s.value(Id::GMT_SET), "1");
    EXPECT_TRUE(s.isPresent(Id::GMT_SET));
    EXPECT_EQ(rows.caption(1), "[GMT -05:00] US / Eastern");

    EXPECT_TRUE(rows.applyPickedOffset(0));
    // Zero gets a plus sign and two digits as well.
    EXPECT_EQ(s.gmtOffset(), "+00");

    // System Time afterwards turns GMT_SET off, but the Korean file keeps the offset line.
    rows.applyPickedOffset(-5);
    // The time itself does not matter here, only that System Time switches GMT_SET off.
    rows.switchSystemTimeOn(QDateTime::currentDateTime());
    EXPECT_EQ(s.value(Id::GMT_SET), "0");
    // The file bytes are decoded first, so that the Korean label can be searched for as text.
    const QString text = SettingsFileText::decode(KoreanSettingsForm::toBytes(s));
    EXPECT_TRUE(text.contains(QStringLiteral("■ GMT 설정       [-05]"))) << text.toStdString();
}
