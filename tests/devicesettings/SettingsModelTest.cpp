/*
 * Tests the parts under the settings editor without a window: the DeviceSettings model, the number
 * parsing, the city table and the text tables. The model keeps each item's value as text next to a
 * separate present flag, and the tests follow that text through defaults, slider positions and
 * normalising. One test ties the parts together by comparing slider labels, slider positions and
 * the range comments in the written Korean form. Lookups outside a table are expected to give
 * empty text, and refused values an empty optional.
 */
#include "CityTable.h"
#include "DeviceSettings.h"
#include "KoreanSettingsForm.h"
#include "SettingsFileText.h"
#include "SettingsNumbers.h"
#include "SettingsTestSupport.h"
#include "SettingsTexts.h"

#include <gtest/gtest.h>

#include <climits>

using Id = DeviceSettings::Id;

TEST(DeviceSettingsModel, DefaultsAndResetKeepOrClearIdentity)
{
    DeviceSettings s;
    for (int i = 0; i < DeviceSettings::ItemCount; ++i) {
        EXPECT_TRUE(s.value(static_cast<Id>(i)).isEmpty());
        EXPECT_FALSE(s.isPresent(static_cast<Id>(i)));
    }
    s.setModelName("X1");
    s.setHwVersion("H1");
    s.setSwVersion("S1");
    s.setPresent(Id::SPK_VOLUME, true);
    // A fixed date and time is passed in so that the display texts below can be predicted. Single
    // digits are padded, as in 05 and 07.
    s.resetToDefaults(false, QDateTime(QDate(2024, 5, 1), QTime(13, 45, 7)));

    // clang-format off
    const std::pair<Id, const char *> defaults[] = {
        {Id::DRIVE_SHOCK_SENSITIVITY, "6"}, {Id::PARKING_SHOCK_SENSITIVITY, "4"}, {Id::MOTION_FRONT_SENSITIVITY, "8"},
        {Id::MOTION_REAR_SENSITIVITY, "2"}, {Id::VOICE_RECORD, "1"},           {Id::EFFECT_SET, "1"},
        {Id::SPK_VOLUME, "4"},              {Id::SYSTEM_OPERATION, "0"},       {Id::PARKING_TIMER, "10"},
        {Id::SECURITY_LED, "1"},            {Id::LED_BLINK, "500"},            {Id::LED_OPERATION, "2"},
        {Id::SECURITY_MOTION, "1"},         {Id::SYSTEM_TIME, "0"},            {Id::GMT_SET, "0"},
        {Id::SUMMER_TIME, "0"},             {Id::FACTORY_RESET, "0"},          {Id::INPUT_LEVEL, "0"},
        {Id::BATTERY_SAFER, "1"},           {Id::SAFER_LEFEL, "12.0"},         {Id::IGNITION_LEVEL, "12.5"},
        {Id::BATTERY_PARKING, "1"},         {Id::PARKING_LEVEL, "12.5"},
    };
    // clang-format on
    for (const auto &[id, value] : defaults)
        EXPECT_EQ(s.value(id), QString::fromLatin1(value)) << DeviceSettings::itemName(id).toStdString();
    // The default offset is stored without a sign, unlike an offset read from a form, which keeps
    // the sign it was written with.
    EXPECT_EQ(s.gmtOffset(), "09");
    EXPECT_EQ(s.timeZoneOffset(), 9);
    EXPECT_EQ(s.displayDate(), "2024 / 05 / 01");
    EXPECT_EQ(s.displayTime(), "13 : 45 : 07");
    EXPECT_EQ(s.modelName(), "X1");
    EXPECT_EQ(s.swVersion(), "S1");
    EXPECT_TRUE(s.isPresent(Id::SPK_VOLUME)) << "reset leaves present flags alone";

    s.resetToDefaults(true);
    EXPECT_TRUE(s.modelName().isEmpty());
    EXPECT_TRUE(s.hwVersion().isEmpty());
    EXPECT_TRUE(s.swVersion().isEmpty());

    // Unlike a reset, which fills in defaults and leaves flags alone, this empties the offset text
    // and drops the flag set above.
    s.clearAll();
    EXPECT_TRUE(s.gmtOffset().isEmpty());
    EXPECT_FALSE(s.isPresent(Id::SPK_VOLUME));
}

TEST(DeviceSettingsModel, OfferedItemsAndNames)
{
    DeviceSettings s;
    s.setPresent(Id::SECURITY_LED, true);
    s.setPresent(Id::LED_BLINK, true);
    s.setPresent(Id::INPUT_LEVEL, true);
    // Three groups behave differently: the nine items listed below are switched on, SECURITY_LED
    // and LED_BLINK are switched off although they were set just before, and INPUT_LEVEL keeps the
    // flag it had.
    s.markOfferedItems();
    const Id offered[] = {Id::DRIVE_SHOCK_SENSITIVITY,
                          Id::PARKING_SHOCK_SENSITIVITY,
                          Id::MOTION_FRONT_SENSITIVITY,
                          Id::VOICE_RECORD,
                          Id::EFFECT_SET,
                          Id::SYSTEM_OPERATION,
                          Id::SYSTEM_TIME,
                          Id::GMT_SET,
                          Id::FACTORY_RESET};
    int presentCount = 0;
    for (int i = 0; i < DeviceSettings::ItemCount; ++i)
        presentCount += s.isPresent(static_cast<Id>(i)) ? 1 : 0;
    for (Id id : offered)
        EXPECT_TRUE(s.isPresent(id)) << DeviceSettings::itemName(id).toStdString();
    EXPECT_FALSE(s.isPresent(Id::SECURITY_LED));
    EXPECT_FALSE(s.isPresent(Id::LED_BLINK));
    EXPECT_FALSE(s.isPresent(Id::SUMMER_TIME));
    EXPECT_FALSE(s.isPresent(Id::MOTION_REAR_SENSITIVITY));
    EXPECT_TRUE(s.isPresent(Id::INPUT_LEVEL)) << "other flags unchanged";
    // Nine offered items and the untouched INPUT_LEVEL make 10, so a flag raised on an item not
    // named in this test would be noticed too.
    EXPECT_EQ(presentCount, 10);

    for (int i = 0; i < DeviceSettings::ItemCount; ++i)
        EXPECT_EQ(DeviceSettings::itemFromName(DeviceSettings::itemName(static_cast<Id>(i))), static_cast<Id>(i));
    EXPECT_EQ(DeviceSettings::itemFromName("SAFER_LEFEL"), Id::SAFER_LEFEL);
    // Names match by exact case.
    EXPECT_FALSE(DeviceSettings::itemFromName("safer_lefel").has_value());
}

TEST(DeviceSettingsModel, SliderPositionsConvertBothWays)
{
    DeviceSettings s = testsupport::editorDefaults();
    // The driving slider starts at level 0, so position and level are equal. Parking and motion
    // start at level 1, which puts their positions one lower: level 4 is position 3 and level 8 is
    // position 7.
    EXPECT_EQ(s.sliderPosition(Id::DRIVE_SHOCK_SENSITIVITY), 6);
    EXPECT_EQ(s.sliderPosition(Id::PARKING_SHOCK_SENSITIVITY), 3);
    EXPECT_EQ(s.sliderPosition(Id::MOTION_FRONT_SENSITIVITY), 7);

    // clang-format off
    struct Case {
        Id id;
        int position;
        const char *value;
    } cases[] = {
        {Id::DRIVE_SHOCK_SENSITIVITY, 0, "0"},  {Id::DRIVE_SHOCK_SENSITIVITY, 10, "10"},
        {Id::PARKING_SHOCK_SENSITIVITY, 0, "1"}, {Id::PARKING_SHOCK_SENSITIVITY, 4, "5"},
        {Id::MOTION_FRONT_SENSITIVITY, 0, "1"},  {Id::MOTION_FRONT_SENSITIVITY, 9, "10"},
        {Id::MOTION_FRONT_SENSITIVITY, 99, "10"},  // beyond the end pins to it
    };
    // clang-format on
    for (const Case &c : cases) {
        s.setFromSliderPosition(c.id, c.position);
        EXPECT_EQ(s.value(c.id), c.value);
    }
    // A file value the slider cannot show is pinned, not wrapped.
    s.setValue(Id::PARKING_SHOCK_SENSITIVITY, "2147483647");
    EXPECT_EQ(s.sliderPosition(Id::PARKING_SHOCK_SENSITIVITY), 4);
    // Taking the offset of one from the smallest int would overflow, so the limit has to be
    // applied in a way that never does that subtraction on the raw value.
    s.setValue(Id::PARKING_SHOCK_SENSITIVITY, "-2147483648");
    EXPECT_EQ(s.sliderPosition(Id::PARKING_SHOCK_SENSITIVITY), 0);
}

TEST(SettingsNumbers, ConvertLikeCButSafely)
{
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit, so "12abc" gives 12. Text without a digit gives no value, which keeps it apart from a
    // real 0. A number too large for int stops at the nearest limit, so range checks by the caller
    // still refuse it.
    struct IntCase {
        const char *text;
        std::optional<int> value;
    } ints[] = {
        {"06", 6},
        {" \t+09", 9},
        {"-05", -5},
        {"12abc", 12},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto &c : ints)
        EXPECT_EQ(SettingsNumbers::leadingInt(c.text), c.value) << c.text;

    // "0.45" shows the precision: the nearest float lies just below 0.45 and prints as 0.4, while
    // a double lies just above and would print as 0.5. Out-of-range input differs from leadingInt
    // here, since "1e99999" counts as no number instead of stopping at a limit.
    struct FloatCase {
        const char *text;
        const char *formatted;  // nullptr: no number
    } floats[] = {
        {"12.5V", "12.5"}, {" 12.05", "12.1"}, {"0.45", "0.4"} /* single precision */,
        {"24", "24.0"},    {".5", "0.5"},      {"-3.26x", "-3.3"},
        {"V12", nullptr},  {"", nullptr},      {"1e99999", nullptr},
    };
    for (const auto &c : floats) {
        // When a number is expected but none is found, the -1000 used below prints as "-1000.0"
        // and fails the comparison without reading an empty optional.
        const auto f = SettingsNumbers::leadingFloat(c.text);
        if (!c.formatted)
            EXPECT_FALSE(f.has_value()) << c.text;
        else
            EXPECT_EQ(SettingsNumbers::oneDecimal(static_cast<double>(f.value_or(-1000))), c.formatted) << c.text;
    }
}

TEST(CityTable, RowsColumnsAndRange)
{
    EXPECT_EQ(CityTable::city(9, 1), "Asia / Seoul");
    EXPECT_EQ(CityTable::city(9, 0), "Asia / Seoul");
    EXPECT_EQ(CityTable::city(9, 4), QStringLiteral("Азия / Сеул"));
    EXPECT_EQ(CityTable::city(0, 4), QStringLiteral("Европа / Лондон"));
    EXPECT_EQ(CityTable::city(-12, 1), "Pacific / Kwajalein");
    EXPECT_EQ(CityTable::city(13, 3), "Nukualofa");
    // The columns are separate texts and not copies of one another: for this offset columns 0 and
    // 2 have no spaces around the slash, while 1 and 3 do. The exact spelling per column matters
    // to the comparison.
    EXPECT_EQ(CityTable::city(-1, 1), "Atlantic / Azores");
    EXPECT_EQ(CityTable::city(-1, 0), "Atlantic/Azores");
    EXPECT_EQ(CityTable::city(-1, 2), "Atlantic/Azores");
    EXPECT_EQ(CityTable::city(-1, 3), "Atlantic / Azores");
    for (int offset = CityTable::kMinOffset; offset <= CityTable::kMaxOffset; ++offset) {
        for (int column = 0; column < 5; ++column)
            EXPECT_FALSE(CityTable::city(offset, column).isEmpty()) << offset << "/" << column;
        // The Russian column is really Cyrillic, not a copy of the English one.
        EXPECT_NE(CityTable::city(offset, 4), CityTable::city(offset, 1)) << offset;
    }
    // One step outside either range, offset or column, gives empty text, so a caller can pass an
    // unchecked number and test the result.
    EXPECT_TRUE(CityTable::city(-13, 1).isEmpty());
    EXPECT_TRUE(CityTable::city(14, 1).isEmpty());
    EXPECT_TRUE(CityTable::city(9, 5).isEmpty());
    EXPECT_TRUE(CityTable::city(9, -1).isEmpty());
}

TEST(SettingsTexts, RecordsSelectByLanguage)
{
    EXPECT_EQ(SettingsTexts::message(SettingsTexts::SettingsFileNotAvailable, 0),
              QStringLiteral("설정파일을 불러오지 못했습니다."));
    EXPECT_EQ(SettingsTexts::message(SettingsTexts::SettingsFileNotAvailable, 1), "The file is not available.");
    EXPECT_EQ(SettingsTexts::message(SettingsTexts::CreateNewSettingFile, 1),
              "The file is not available.\nDo you want to create the new setting file?");
    EXPECT_EQ(SettingsTexts::message(SettingsTexts::FailedToCreateFolder, 1), "Failed to create setting folder.");
    EXPECT_EQ(SettingsTexts::message(SettingsTexts::SettingFileSaved, 1), "The setting file is saved.");
    EXPECT_EQ(SettingsTexts::message(SettingsTexts::DefaultTheSettings, 1), "Do you want to default the settings?");
    EXPECT_EQ(SettingsTexts::message(SettingsTexts::SelectFolderToSave, 1), "Select folder to save the settings.");
    // The fifth column exists for messages but is empty, so a caller that selects it gets no text,
    // while labels and cities do have Russian entries to show.
    for (int m = 0; m < SettingsTexts::MessageCount; ++m) {
        const auto msg = static_cast<SettingsTexts::Message>(m);
        for (int column = 0; column < 4; ++column)
            EXPECT_FALSE(SettingsTexts::message(msg, column).isEmpty()) << m << "/" << column;
        EXPECT_TRUE(SettingsTexts::message(msg, 4).isEmpty()) << "Russian messages are empty";
    }
    for (int l = 0; l < SettingsTexts::LabelCount; ++l) {
        const auto &record = SettingsTexts::labelRecord(static_cast<SettingsTexts::Label>(l));
        EXPECT_EQ(record[5], std::u8string_view(u8"")) << "sixth entry is always empty";
        EXPECT_TRUE(SettingsTexts::label(static_cast<SettingsTexts::Label>(l), 5).isEmpty()) << "never selected";
    }
    EXPECT_EQ(SettingsTexts::label(SettingsTexts::DaylightSavings, 0), QStringLiteral("썸머타임"));
    EXPECT_EQ(SettingsTexts::label(SettingsTexts::SystemRunningMode, 1), "System Running Mode");

    // The arguments are row, position within the row, then language column. Row 0 has three
    // labels, so position 3 further down is already past its end and gives empty text. Leading
    // spaces in other rows belong to the stored text and must survive.
    EXPECT_EQ(SettingsTexts::valueLabelCount(0), 3);
    EXPECT_EQ(SettingsTexts::valueLabel(0, 2, 1), "Low(10)");
    EXPECT_EQ(SettingsTexts::valueLabel(5, 0, 0), QStringLiteral("     모션+충격"));
    EXPECT_EQ(SettingsTexts::valueLabel(5, 2, 1), "     E");
    EXPECT_EQ(SettingsTexts::valueLabel(15, 1, 0), QStringLiteral("     초기화"));
    EXPECT_EQ(SettingsTexts::dateTimeSeparator(0), " - ");
    EXPECT_TRUE(SettingsTexts::valueLabel(7, 0, 1).isEmpty());
    EXPECT_TRUE(SettingsTexts::valueLabel(0, 3, 1).isEmpty());

    // An empty version is shown as five dashes. The "%2" inside the software version has to come
    // out as typed, because text inserted by the user's file must not be taken for a placeholder
    // of QString::arg.
    EXPECT_EQ(SettingsTexts::versionInformation("", "1.%2", 1),
              "            ● HW Ver. : [-----]\n            ● SW Ver. : [1.%2]");
    EXPECT_EQ(SettingsTexts::versionInformation("H", "S", 0),
              QStringLiteral("            ● HW 버전 : [H]\n            ● SW 버전 : [S]"));
}

// The slider's position is the stored level (offset by one for parking and motion), and the
// camera reads level 1 as the most sensitive: its own file says "01 (민감) ~ 10 (둔감)".
TEST(SettingsTexts, SensorSliderLabelsSayWhatTheCameraDoesWithTheLevel)
{
    struct Row {
        int row;
        Id item;
        QStringList korean;
        QStringList english;
    };
    const Row rows[] = {
        {SettingsTexts::DrivingSliderRow,
         Id::DRIVE_SHOCK_SENSITIVITY,
         {QStringLiteral("해제(0)"), QStringLiteral("민감(1)"), QStringLiteral("둔감(10)")},
         {"Off(0)", "High(1)", "Low(10)"}},
        {SettingsTexts::ParkingSliderRow,
         Id::PARKING_SHOCK_SENSITIVITY,
         {QStringLiteral("민감(1)"), QStringLiteral("둔감(5)")},
         {"High(1)", "Low(5)"}},
        {SettingsTexts::MotionSliderRow,
         Id::MOTION_FRONT_SENSITIVITY,
         {QStringLiteral("민감(1)"), QStringLiteral("둔감(10)")},
         {"High(1)", "Low(10)"}},
    };
    // The default form is decoded back to text so that the range comments the camera's file
    // carries can be searched for at the end of the test.
    const QString file = SettingsFileText::decode(KoreanSettingsForm::toBytes(testsupport::editorDefaults()));
    for (const Row &r : rows) {
        // Both lists are indexed up to this count below, so a mismatch has to stop the test first.
        ASSERT_EQ(SettingsTexts::valueLabelCount(r.row), r.korean.size()) << r.row;
        for (int i = 0; i < r.korean.size(); ++i) {
            EXPECT_EQ(SettingsTexts::valueLabel(r.row, i, 0).toStdString(), r.korean[i].toStdString()) << r.row;
            EXPECT_EQ(SettingsTexts::valueLabel(r.row, i, 1).toStdString(), r.english[i].toStdString()) << r.row;
        }
        // Level 1 stands at the slider's low end, where the "민감(1)" label is.
        DeviceSettings s = testsupport::editorDefaults();
        s.setValue(r.item, "1");
        const auto range = DeviceSettings::sliderRange(r.item);
        // Driving has an extra "해제(0)" position below level 1, so level 1 is position 1 there.
        // Parking and motion have no off level, and their level 1 is the lowest position of the
        // range. If the labels were turned round without the positions, users would get the
        // opposite sensitivity from the one they chose.
        EXPECT_EQ(s.sliderPosition(r.item), r.item == Id::DRIVE_SHOCK_SENSITIVITY ? 1 : range->minimum) << r.row;
    }
    for (const char *comment : {"[ 레 벨 : 01 (민감) ~ 10 (둔감) / 00 (OFF) ]", "[ 레 벨 : 01 (민감) ~ 03 (둔감) ]",
                                "[ 전 방 : 01 (민감) ~ 03 (둔감) ]"})
        EXPECT_TRUE(file.contains(QString::fromUtf8(comment))) << comment;
}

TEST(DeviceSettingsModel, DomainsNormaliseOrRefuseValues)
{
    // clang-format off
    struct Case {
        Id id;
        const char *text;
        const char *stored;  // nullptr: refused
    } cases[] = {
        {Id::DRIVE_SHOCK_SENSITIVITY, "06", "6"},   {Id::DRIVE_SHOCK_SENSITIVITY, "11", nullptr},
        {Id::PARKING_SHOCK_SENSITIVITY, "5", "5"},  {Id::PARKING_SHOCK_SENSITIVITY, "0", nullptr},
        {Id::MOTION_FRONT_SENSITIVITY, "10", "10"}, {Id::MOTION_REAR_SENSITIVITY, "4", nullptr},
        {Id::VOICE_RECORD, "1", "1"},               {Id::VOICE_RECORD, "2", nullptr},
        {Id::SYSTEM_OPERATION, "2", "2"},           {Id::LED_BLINK, "99", nullptr},
        {Id::PARKING_TIMER, "20", "20"},            {Id::SPK_VOLUME, "x", nullptr},
        {Id::SAFER_LEFEL, "12.50", "12.5"},         {Id::SAFER_LEFEL, "24.8", "24.8"},
        {Id::SAFER_LEFEL, "13.0", nullptr},         {Id::SAFER_LEFEL, "12.05", nullptr},
        {Id::IGNITION_LEVEL, "25", "25.0"},         {Id::PARKING_LEVEL, "12.4", nullptr},
        {Id::PARKING_LEVEL, "inf", nullptr},        {Id::PARKING_LEVEL, "1e300", nullptr},
    };
    // clang-format on
    for (const Case &c : cases) {
        // An accepted value comes back in its stored spelling: "06" as "6", "25" as "25.0".
        // Voltages have to lie on a step of one tenth, so "12.50" passes and "12.05" is refused
        // instead of rounded. The levels form separate ranges: SAFER_LEFEL takes 12.5 and 24.8 but
        // not 13.0 between them. Infinite and huge numbers are refused as well. The domain can be
        // wider than what the Korean form reads back: parking level 5 and front motion level 10
        // pass here.
        const auto v = DeviceSettings::normalizedValue(c.id, c.text);
        if (c.stored)
            EXPECT_EQ(v, QString::fromLatin1(c.stored)) << c.text;
        else
            EXPECT_FALSE(v.has_value()) << DeviceSettings::itemName(c.id).toStdString() << " " << c.text;
    }
}
