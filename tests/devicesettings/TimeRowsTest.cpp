#include "CityTable.h"
#include "KoreanSettingsForm.h"
#include "SettingsFileText.h"
#include "SettingsTestSupport.h"
#include "TimeSettingsRows.h"

#include <gtest/gtest.h>

using Id = DeviceSettings::Id;

TEST(TimeRows, CaptionsForEveryCity)
{
    EXPECT_EQ(TimeSettingsRows::offsetCaption(9, 1), "[GMT +09:00] Asia / Seoul");
    EXPECT_EQ(TimeSettingsRows::offsetCaption(-5, 1), "[GMT -05:00] US / Eastern");
    EXPECT_EQ(TimeSettingsRows::offsetCaption(9, 0), "[GMT +09:00] Asia / Seoul");
    EXPECT_EQ(TimeSettingsRows::offsetCaption(-5, 0), "[GMT -05:00] US / Eastern");
    EXPECT_EQ(TimeSettingsRows::pickerCaption(9, 1), QStringLiteral("● [GMT +09:00] Asia / Seoul"));
    EXPECT_EQ(TimeSettingsRows::pickerCaption(-5, 0), QStringLiteral("● [GMT -05:00] US / Eastern"));
    EXPECT_EQ(TimeSettingsRows::offsetCaption(0, 1), "[GMT +00:00] Europe / London");
    EXPECT_EQ(TimeSettingsRows::offsetCaption(-1, 0), "[GMT -01:00] Atlantic/Azores");
    for (int offset = -12; offset <= 13; ++offset) {
        for (int language : {0, 1}) {
            const QString caption = TimeSettingsRows::pickerCaption(offset, language);
            EXPECT_EQ(caption, QStringLiteral("● ") + QString::asprintf("[GMT %+03d:00] ", offset) + CityTable::city(offset, language));
        }
    }
    // A file may hold an offset no city has.
    EXPECT_EQ(TimeSettingsRows::offsetCaption(20, 1), "[GMT +20:00]");
}

TEST(TimeRows, SystemTimeAndTimeZoneExcludeEachOther)
{
    DeviceSettings s = testsupport::editorDefaults();
    TimeSettingsRows rows(s);
    rows.refresh();

    rows.switchTimeZoneOn();
    EXPECT_EQ(s.value(Id::GMT_SET), "1");
    EXPECT_EQ(s.value(Id::SYSTEM_TIME), "0");
    EXPECT_TRUE(rows.view().timeZoneChecked);
    EXPECT_FALSE(rows.view().dateTimeEnabled);
    EXPECT_TRUE(rows.view().selectShown);

    rows.switchSystemTimeOn(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(s.value(Id::SYSTEM_TIME), "1");
    EXPECT_EQ(s.value(Id::GMT_SET), "0");
    EXPECT_EQ(s.displayDate(), "2025 / 12 / 31");
    EXPECT_EQ(s.displayTime(), "23 : 59 : 58");
    EXPECT_TRUE(rows.view().systemTimeChecked);
    EXPECT_FALSE(rows.view().timeZoneChecked);
    EXPECT_FALSE(rows.view().offsetCaptionEnabled);
    EXPECT_FALSE(rows.view().selectShown);
    EXPECT_FALSE(rows.view().summerTimeEnabled);

    rows.switchSystemTimeOff();
    EXPECT_EQ(s.value(Id::SYSTEM_TIME), "0");
    EXPECT_TRUE(rows.view().offsetCaptionEnabled);
    EXPECT_TRUE(rows.view().selectShown);
    EXPECT_TRUE(rows.view().summerTimeEnabled);

    rows.switchTimeZoneOn();
    rows.switchTimeZoneOff();
    EXPECT_EQ(s.value(Id::GMT_SET), "0");
    EXPECT_TRUE(rows.view().dateTimeEnabled);

    rows.switchSummerTimeOn();
    EXPECT_EQ(s.value(Id::SUMMER_TIME), "1");
    EXPECT_TRUE(rows.view().summerTimeChecked);
    rows.switchSummerTimeOff();
    EXPECT_EQ(s.value(Id::SUMMER_TIME), "0");
    EXPECT_FALSE(s.isPresent(Id::SUMMER_TIME));
}

TEST(TimeRows, PickedOffset)
{
    DeviceSettings s = testsupport::editorDefaults();
    s.setPresent(Id::GMT_SET, false);
    TimeSettingsRows rows(s);
    rows.refresh();

    // The same offset changes nothing.
    EXPECT_FALSE(rows.applyPickedOffset(9));
    EXPECT_FALSE(s.isPresent(Id::GMT_SET));
    EXPECT_EQ(s.value(Id::GMT_SET), "0");

    EXPECT_TRUE(rows.applyPickedOffset(-5));
    EXPECT_EQ(s.gmtOffset(), "-05");
    EXPECT_EQ(s.timeZoneOffset(), -5);
    EXPECT_EQ(s.value(Id::GMT_SET), "1");
    EXPECT_TRUE(s.isPresent(Id::GMT_SET));
    EXPECT_EQ(rows.caption(1), "[GMT -05:00] US / Eastern");

    EXPECT_TRUE(rows.applyPickedOffset(0));
    EXPECT_EQ(s.gmtOffset(), "+00");

    // System Time afterwards turns GMT_SET off, but the Korean file keeps the offset line.
    rows.applyPickedOffset(-5);
    rows.switchSystemTimeOn(QDateTime::currentDateTime());
    EXPECT_EQ(s.value(Id::GMT_SET), "0");
    const QString text = SettingsFileText::decode(KoreanSettingsForm::toBytes(s));
    EXPECT_TRUE(text.contains(QStringLiteral("■ GMT 설정       [-05]"))) << text.toStdString();
}
