/*
 * Pins the Korean settings form from both sides: the exact bytes that toBytes writes, and what
 * applyBytes takes back from good, odd and broken text. Expected text is built as Unicode by ends,
 * value and head and then encoded with cp949, so spacing and code page are compared together.
 * Reading starts from settings that already hold values, because a refused value shows only as the
 * old one still standing. The last tests cover line splitting, undecodable bytes and telling the
 * Korean form from the English one.
 */
#include "DeviceSettingsFiles.h"
#include "KoreanSettingsForm.h"
#include "SettingsFileText.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using Id = DeviceSettings::Id;
using testsupport::cp949;

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString ends(int n)
{
    return kCrLf.repeated(n);
}
// Value line: 18 spaces, the bracket, `pad` spaces, the range comment.
QString value(const QString &bracket, int pad, const QString &comment)
{
    // Bracket and pad add up to 14 in every call here, so the range comment starts after 32
    // characters: "[06]" takes 10, "[OFF]" 9, "[ 500]" 8 and "[23.9V]" 7. A new row needs its pad
    // worked out the same way.
    return QString(18, u' ') + bracket + QString(pad, u' ') + comment;
}

// Builds the top of the form down to the first section. The banner comes from the form class, so
// only its place between the two rules is pinned, not its wording. An empty argument still leaves
// "[]" on its line.
QString head(const QString &model, const QString &hw, const QString &sw)
{
    const QString rule(58, u'-');
    // clang-format off
    return ends(1) + rule + ends(1) + ends(1) + KoreanSettingsForm::bannerLine() + ends(1) + ends(1) + rule + ends(3)
        + QStringLiteral("● 모 델 명       [") + model + u']' + ends(2)
        + QStringLiteral("● H/W 버젼       [") + hw + u']' + ends(2)
        + QStringLiteral("● S/W 버젼       [") + sw + u']' + ends(3);
    // clang-format on
}

const QString kOnOff = QStringLiteral("[ 설 정 : ON / OFF ]");
const QString kNoYes = QStringLiteral("[ 설 정 : NO / YES ]");
const QString kVolt = QStringLiteral("[ 설 정 : 0.1V 단위 ]");

// Works on a copy of `base`, so the caller's settings can serve for several reads. Without a base
// the editor defaults are used, and a refused value then shows as its default, such as 6 for the
// driving level.
DeviceSettings read(const QByteArray &bytes, DeviceSettings base = testsupport::editorDefaults())
{
    KoreanSettingsForm::applyBytes(base, bytes);
    return base;
}
}  // namespace

// No optional row appears here, yet the last three headings are written with nothing below them.
// Motion level 8 goes out as [08] although the range comment beside it ends at 03, so the writer
// does not limit levels to that text. The rear level follows the front one after a single line end
// because both belong to one label.
TEST(KoreanForm, WritesEditorDefaultsByteForByte)
{
    // clang-format off
    const QString expected = head("", "", "")
        + QStringLiteral("■ 공장 초기화!   [NO]          [ 설 정 : NO / YES ]") + ends(3)
        + QStringLiteral("■ GMT 설정       [+09]         [ 설 정 : -12 ~ +13 ]") + ends(3)
        + QStringLiteral("■ 센서 감도 셋팅") + ends(2)
        + QStringLiteral("   - 운행모드 > G 센서") + ends(2)
        + value("[06]", 10, QStringLiteral("[ 레 벨 : 01 (민감) ~ 10 (둔감) / 00 (OFF) ]")) + ends(2)
        + QStringLiteral("   - 주차모드 > G 센서") + ends(2)
        + value("[04]", 10, QStringLiteral("[ 레 벨 : 01 (민감) ~ 03 (둔감) ]")) + ends(2)
        + QStringLiteral("   - 주차모드 > 모션") + ends(2)
        + value("[08]", 10, QStringLiteral("[ 전 방 : 01 (민감) ~ 03 (둔감) ]")) + ends(1)
        + value("[02]", 10, QStringLiteral("[ 후 방 : 01 (민감) ~ 03 (둔감) ]")) + ends(3)
        + QStringLiteral("■ 마이크 & 스피커") + ends(2)
        + QStringLiteral("   - 음성녹음") + ends(2) + value("[ON]", 10, kOnOff) + ends(2)
        + QStringLiteral("   - 비프음") + ends(2) + value("[ON]", 10, kOnOff) + ends(2)
        + QStringLiteral("■ 시큐리티 셋팅") + ends(2)
        + QStringLiteral("■ 시스템 셋팅") + ends(2)
        + QStringLiteral("■ 세이프 가드") + ends(2);
    // clang-format on
    const QByteArray bytes = KoreanSettingsForm::toBytes(testsupport::editorDefaults());
    // The expected side depends on the cp949 helper; the fixed hex bytes below give a second check
    // that does not.
    EXPECT_EQ(bytes, cp949(expected));
    // Spot checks of the code page itself: "●" A1 DC, "모" B8 F0, "■" A1 E1.
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("a1dc20b8f0"))) << bytes.toHex().left(200).constData();
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("0d0aa1e1")));
    EXPECT_FALSE(bytes.contains("\n\n")) << "every line end is CR LF";
}

TEST(KoreanForm, WritesEveryOptionalRowWithItsPadding)
{
    DeviceSettings s = testsupport::editorDefaults();
    // With every flag up, optional rows such as speaker volume and the voltages appear.
    // SYSTEM_OPERATION, SECURITY_MOTION, SYSTEM_TIME and SUMMER_TIME are flagged too but have no
    // row in the expected text, so a flag alone does not put an item into the form.
    for (int i = 0; i < DeviceSettings::ItemCount; ++i)
        s.setPresent(static_cast<Id>(i), true);
    s.setModelName(QStringLiteral("BV-700 한글"));
    s.setHwVersion("1.0");
    s.setSwVersion("2.31");
    s.setValue(Id::FACTORY_RESET, "1");
    // Stored text is reshaped on writing: "-5" comes out as [-05], with a sign and two digits.
    s.setGmtOffset("-5");
    s.setValue(Id::VOICE_RECORD, "0");
    s.setValue(Id::LED_BLINK, "500");
    s.setValue(Id::LED_OPERATION, "1");
    s.setValue(Id::BATTERY_SAFER, "0");
    s.setValue(Id::INPUT_LEVEL, "1");
    // Voltages are written with one decimal and a unit, so 23.85 becomes [23.9V].
    s.setValue(Id::SAFER_LEFEL, "23.85");
    // clang-format off
    const QString expected = head(QStringLiteral("BV-700 한글"), "1.0", "2.31")
        + QStringLiteral("■ 공장 초기화!   [YES]         [ 설 정 : NO / YES ]") + ends(3)
        + QStringLiteral("■ GMT 설정       [-05]         [ 설 정 : -12 ~ +13 ]") + ends(3)
        + QStringLiteral("■ 센서 감도 셋팅") + ends(2)
        + QStringLiteral("   - 운행모드 > G 센서") + ends(2)
        + value("[06]", 10, QStringLiteral("[ 레 벨 : 01 (민감) ~ 10 (둔감) / 00 (OFF) ]")) + ends(2)
        + QStringLiteral("   - 주차모드 > G 센서") + ends(2)
        + value("[04]", 10, QStringLiteral("[ 레 벨 : 01 (민감) ~ 03 (둔감) ]")) + ends(2)
        + QStringLiteral("   - 주차모드 > 모션") + ends(2)
        + value("[08]", 10, QStringLiteral("[ 전 방 : 01 (민감) ~ 03 (둔감) ]")) + ends(1)
        + value("[02]", 10, QStringLiteral("[ 후 방 : 01 (민감) ~ 03 (둔감) ]")) + ends(3)
        + QStringLiteral("■ 마이크 & 스피커") + ends(2)
        + QStringLiteral("   - 음성녹음") + ends(2) + value("[OFF]", 9, kOnOff) + ends(2)
        + QStringLiteral("   - 스피커 볼륨") + ends(2)
        + value("[04]", 10, QStringLiteral("[ 설 정 : 00 (최소) ~ 05 (최대) ]")) + ends(3)
        + QStringLiteral("   - 비프음") + ends(2) + value("[ON]", 10, kOnOff) + ends(2)
        + QStringLiteral("■ 시큐리티 셋팅") + ends(2)
        + QStringLiteral("   - 시큐리티 LED") + ends(2) + value("[ON]", 10, kOnOff) + ends(2)
        + QStringLiteral("   - 시큐리티 점멸") + ends(2)
        + value("[ 500]", 8, QStringLiteral("[ 설 정 : 100 m/sec ~ 2000 m/sec ]")) + ends(2)
        + QStringLiteral("   - 시큐리티 동작") + ends(2)
        + value("[B]", 11, QStringLiteral("[ 설 정 : A = White / B = Blue / C = White + Blue ]")) + ends(3)
        + QStringLiteral("■ 시스템 셋팅") + ends(2)
        + QStringLiteral("   - 주차모드 진입 시간") + ends(2)
        + value("[10]", 10, QStringLiteral("[ 설 정 : 05 / 10 / 15 / 20 분 ]")) + ends(2)
        + QStringLiteral("■ 세이프 가드") + ends(2)
        + QStringLiteral("   - 주차모드 > 배터리 보호 모드") + ends(2) + value("[NO]", 10, kNoYes) + ends(2)
        + QStringLiteral("   - 차량 입력 전원") + ends(2)
        + value("[24V]", 9, QStringLiteral("[ 설 정 : 12V / 24V ]")) + ends(2)
        + QStringLiteral("   - 주차모드 > 배터리 보호 모드 전압") + ends(2) + value("[23.9V]", 7, kVolt) + ends(2)
        + QStringLiteral("   - 주차모드 > 배터리 주차 모드") + ends(2) + value("[YES]", 9, kNoYes) + ends(2)
        + QStringLiteral("   - 주차모드 > 배터리 주차 모드 전압") + ends(2) + value("[12.5V]", 7, kVolt) + ends(2)
        + QStringLiteral("   - 주차모드 > 시동 판단 전압") + ends(2) + value("[12.5V]", 7, kVolt) + ends(2);
    // clang-format on
    EXPECT_EQ(KoreanSettingsForm::toBytes(s), cp949(expected));
}

TEST(KoreanForm, RoundTripKeepsWhatTheReaderAccepts)
{
    DeviceSettings written = testsupport::editorDefaults();
    for (int i = 0; i < DeviceSettings::ItemCount; ++i)
        written.setPresent(static_cast<Id>(i), true);
    written.setModelName("BV-700");
    written.setHwVersion("1.0");
    written.setSwVersion("2.31");
    // Each value differs from the default that base holds, so a value left unread would fail the
    // comparison, apart from the parking level handled below. SYSTEM_OPERATION, SECURITY_MOTION,
    // SYSTEM_TIME, GMT_SET and SUMMER_TIME are left out because the written form has no row that
    // carries them.
    const std::pair<Id, const char *> changes[] = {
        {Id::DRIVE_SHOCK_SENSITIVITY, "0"},
        {Id::PARKING_SHOCK_SENSITIVITY, "5"},
        {Id::MOTION_FRONT_SENSITIVITY, "3"},
        {Id::MOTION_REAR_SENSITIVITY, "1"},
        {Id::VOICE_RECORD, "0"},
        {Id::EFFECT_SET, "0"},
        {Id::SPK_VOLUME, "0"},
        {Id::SECURITY_LED, "0"},
        {Id::LED_BLINK, "2000"},
        {Id::LED_OPERATION, "0"},
        {Id::PARKING_TIMER, "15"},
        {Id::INPUT_LEVEL, "1"},
        {Id::BATTERY_SAFER, "0"},
        {Id::SAFER_LEFEL, "24.3"},
        {Id::IGNITION_LEVEL, "25.0"},
        {Id::BATTERY_PARKING, "0"},
        {Id::PARKING_LEVEL, "24.5"},
        {Id::FACTORY_RESET, "1"},
    };
    for (const auto &[id, v] : changes)
        written.setValue(id, v);
    written.setGmtOffset("-5");

    // A new object has no flag set and resetToDefaults leaves flags alone, so a flag seen after
    // reading can only come from the reader. The cleared identity texts serve the same purpose for
    // the three names.
    DeviceSettings base;
    base.resetToDefaults(true);
    const DeviceSettings back = read(KoreanSettingsForm::toBytes(written), base);
    EXPECT_EQ(back.modelName(), "BV-700");
    EXPECT_EQ(back.hwVersion(), "1.0");
    EXPECT_EQ(back.swVersion(), "2.31");
    EXPECT_EQ(back.gmtOffset(), "-05");
    EXPECT_EQ(back.timeZoneOffset(), -5);
    for (const auto &[id, v] : changes) {
        // A parking level of 5 is offered by the editor but outside what the camera reads back.
        const QString expected = id == Id::PARKING_SHOCK_SENSITIVITY ? QStringLiteral("4") : QString::fromLatin1(v);
        EXPECT_EQ(back.value(id), expected) << DeviceSettings::itemName(id).toStdString();
    }
    EXPECT_TRUE(back.isPresent(Id::FACTORY_RESET)) << "the factory reset line marks its item";
    EXPECT_FALSE(back.isPresent(Id::DRIVE_SHOCK_SENSITIVITY)) << "no other flag is touched";

    // The writer puts 9 out unchanged, but the reader does not take it: the result is the 8 that
    // base already had.
    written.setValue(Id::MOTION_FRONT_SENSITIVITY, "9");
    EXPECT_EQ(read(KoreanSettingsForm::toBytes(written), base).value(Id::MOTION_FRONT_SENSITIVITY), "8");
}

TEST(KoreanForm, ReadingEdgeCases)
{
    const QString label = QStringLiteral("   - 운행모드 > G 센서\r\n");
    // Two labels begin with a shorter one: "배터리 보호 모드 전압" with the switch label "배터리 보호 모드", and
    // "시큐리티 동작감지" with "시큐리티 동작". The reader has to tell them apart, or a voltage row would change
    // the switch and motion detection would change LED_OPERATION. That is why the two motion
    // detection cases read the same text but look at different items.
    struct Case {
        const char *name;
        QString text;
        Id id;
        const char *expected;
    } cases[] = {
        {"leading zero dropped", label + "\r\n      [06]   [ x : 01 ~ 10 ]\r\n", Id::DRIVE_SHOCK_SENSITIVITY, "6"},
        {"out of range kept", label + "   [11]\r\n", Id::DRIVE_SHOCK_SENSITIVITY, "6"},
        {"no digits kept", label + "   [ON]\r\n", Id::DRIVE_SHOCK_SENSITIVITY, "6"},
        {"empty brackets kept", label + "   [  ]\r\n", Id::DRIVE_SHOCK_SENSITIVITY, "6"},
        {"bracket without end kept", label + "   [07\r\n", Id::DRIVE_SHOCK_SENSITIVITY, "6"},
        {"overflowing number kept", label + "   [99999999999999999999]\r\n", Id::DRIVE_SHOCK_SENSITIVITY, "6"},
        {"value on the label line", QStringLiteral("   - 운행모드 > G 센서 [3]\r\n"), Id::DRIVE_SHOCK_SENSITIVITY, "3"},
        {"last line without line end", label + "   [09]", Id::DRIVE_SHOCK_SENSITIVITY, "9"},
        {"end of file while searching", label + "\r\n\r\n", Id::DRIVE_SHOCK_SENSITIVITY, "6"},
        {"voltage with suffix and spaces",
         QStringLiteral("   - 주차모드 > 배터리 주차 모드 전압\r\n\r\n   [  12.5V  ]  [x]\r\n"), Id::PARKING_LEVEL,
         "12.5"},
        {"voltage label is not the switch label",
         QStringLiteral("   - 주차모드 > 배터리 보호 모드 전압\r\n   [NO]\r\n"), Id::BATTERY_SAFER, "1"},
        {"voltage value read", QStringLiteral("   - 주차모드 > 배터리 보호 모드 전압\r\n   [11.9V]\r\n"),
         Id::SAFER_LEFEL, "11.9"},
        {"switch after voltage", QStringLiteral("   - 주차모드 > 배터리 보호 모드\r\n   [NO]\r\n"), Id::BATTERY_SAFER,
         "0"},
        {"motion detection before LED operation", QStringLiteral("   - 시큐리티 동작감지\r\n   [OFF]\r\n"),
         Id::SECURITY_MOTION, "0"},
        {"motion detection leaves LED operation", QStringLiteral("   - 시큐리티 동작감지\r\n   [OFF]\r\n"),
         Id::LED_OPERATION, "2"},
        {"LED operation", QStringLiteral("   - 시큐리티 동작\r\n   [A]\r\n"), Id::LED_OPERATION, "0"},
        {"operating mode C", QStringLiteral("   - 동작 시스템\r\n   [C]\r\n"), Id::SYSTEM_OPERATION, "2"},
        {"operating mode other", QStringLiteral("   - 동작 시스템\r\n   [c]\r\n"), Id::SYSTEM_OPERATION, "0"},
        {"switch text is case-sensitive", QStringLiteral("   - 음성녹음\r\n   [off]\r\n"), Id::VOICE_RECORD, "1"},
        {"later value wins", label + "[2]\r\n" + label + "[3]\r\n", Id::DRIVE_SHOCK_SENSITIVITY, "3"},
        {"lines passed over are consumed", QStringLiteral("   - 음성녹음\r\n   - 비프음\r\n   [OFF]\r\n   [OFF]\r\n"),
         Id::EFFECT_SET, "1"},
        {"parking timer range", QStringLiteral("   - 주차모드 진입 시간\r\n   [04]\r\n"), Id::PARKING_TIMER, "10"},
        {"blink period", QStringLiteral("   - 시큐리티 점멸\r\n   [ 100]\r\n"), Id::LED_BLINK, "100"},
        {"speaker volume", QStringLiteral("   - 스피커 볼륨\r\n   [05]\r\n"), Id::SPK_VOLUME, "5"},
        {"input level", QStringLiteral("   - 차량 입력 전원\r\n   [12 V]\r\n"), Id::INPUT_LEVEL, "1"},
    };
    // The voice and beep case shows how a search uses up lines. Looking for the voice value passes
    // the beep label on the way to the first [OFF], so that label is gone and the second [OFF]
    // belongs to nothing: EFFECT_SET stays 1. A search may also reach the end of the text, and
    // then the old value stands.
    for (const Case &c : cases)
        EXPECT_EQ(read(cp949(c.text)).value(c.id), c.expected) << c.name;

    // Motion: front from the first value line, rear from the next line holding '['.
    const DeviceSettings motion = read(cp949(QStringLiteral("   - 주차모드 > 모션\r\n\r\n   [03]\r\n\r\n   [01]\r\n")));
    EXPECT_EQ(motion.value(Id::MOTION_FRONT_SENSITIVITY), "3");
    EXPECT_EQ(motion.value(Id::MOTION_REAR_SENSITIVITY), "1");

    // Identity: empty brackets keep the old text; the GMT line is stored as written.
    DeviceSettings base = testsupport::editorDefaults();
    // The default name is empty, so an old name is needed to tell keeping from overwriting with
    // nothing.
    base.setModelName("OLD");
    const DeviceSettings id =
        read(cp949(QStringLiteral("● 모 델 명 []\r\n● H/W 버젼 [ 2.0 ]\r\n■ GMT 설정 [+13]\r\n")), base);
    EXPECT_EQ(id.modelName(), "OLD");
    EXPECT_EQ(id.hwVersion(), "2.0");
    EXPECT_EQ(id.gmtOffset(), "+13");
    EXPECT_EQ(id.timeZoneOffset(), 13);
}

TEST(KoreanForm, LongLinesAreReadAsSeveralLines)
{
    // The label at the end of a 1023-byte piece is found; the value that follows in the same
    // physical line lands in the next piece, which is the next value line.
    const QByteArray labelBytes = cp949(QStringLiteral("- 운행모드 > G 센서"));
    // The label is measured after encoding because the limit counts bytes and a Hangul syllable
    // takes two. It is 19 bytes long, so 1004 fill bytes put its end exactly at byte 1023.
    QByteArray line(SettingsFileText::kMaxLineBytes - labelBytes.size(), 'x');
    line += labelBytes;
    line += "   [2]\r\n";
    EXPECT_EQ(read(line).value(Id::DRIVE_SHOCK_SENSITIVITY), "2");

    // One byte later the label is cut in two and nothing is read.
    QByteArray shifted(SettingsFileText::kMaxLineBytes - labelBytes.size() + 1, 'x');
    shifted += labelBytes;
    shifted += "   [2]\r\n";
    EXPECT_EQ(read(shifted).value(Id::DRIVE_SHOCK_SENSITIVITY), "6");

    // CR LF counts as one character towards the limit. 1022 characters and their line end fill a
    // piece of 1023 exactly and give one line, while 1023 characters leave the line end to a piece
    // of its own, which becomes the empty third line.
    const QStringList lines =
        SettingsFileText::splitLines(QByteArray(1022, 'a') + "\r\n" + QByteArray(1023, 'b') + "\r\nc");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].size(), 1022);
    EXPECT_EQ(lines[1].size(), 1023);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "c");
}

TEST(KoreanForm, InvalidBytesAndNulsDoNotBreakReading)
{
    // The length is passed because the literal holds a NUL, where a plain C string would end. It
    // must match the bytes: 4 bad ones, 6 for " junk ", the NUL, 5 for " more" and 2 for the line
    // end make 18.
    QByteArray bytes("\x81\xff\xfe\x80 junk \x00 more\r\n", 18);
    bytes += cp949(QStringLiteral("   - 스피커 볼륨\r\n"));
    bytes += "\xff\xff   [02]\r\n";
    EXPECT_EQ(read(bytes).value(Id::SPK_VOLUME), "2");
    EXPECT_FALSE(SettingsFileText::decode(QByteArray("\x81\xff", 2)).isEmpty());
}

// Between lines the order decides, so an English line ahead of a Korean one gives English; Korean
// has precedence only where both labels share a line. Section headings and sensor rows do not
// identify a form, and text with just those is Unknown.
TEST(KoreanForm, DetectionTakesTheFirstIdentityLine)
{
    struct Case {
        const char *name;
        QString text;
        int kind;
    } cases[] = {
        {"korean", QStringLiteral("x\r\n● S/W 버젼 [1]\r\n Product Name [a]\r\n"), DeviceSettingsFiles::Korean},
        {"english first", QStringLiteral(" Product Name [a]\r\n● 모 델 명 [b]\r\n"), DeviceSettingsFiles::English},
        {"korean wins on one line", QStringLiteral("Product Name 모 델 명\r\n"), DeviceSettingsFiles::Korean},
        {"none", QStringLiteral("■ 센서 감도 셋팅\r\n G Sensor Level [ 6]\r\n"), DeviceSettingsFiles::Unknown},
        {"empty", QString(), DeviceSettingsFiles::Unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeviceSettingsFiles::detectKind(cp949(c.text)), c.kind) << c.name;
}
