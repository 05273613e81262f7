/*
 * Turns a settings record into the text of the Korean settings file and supplies the label table
 * that reads such a file back. toBytes() gathers lines in a Writer, which encodes the text once at
 * the end; small helpers put each value in its bracket with a range comment behind it. Written
 * labels and table labels must agree, because reading finds an item by the label text on a line
 * and then takes the first bracket from there on. The table's order matters wherever one label is
 * part of another.
 */
#include "KoreanSettingsForm.h"

#include "SettingsFileText.h"
#include "SettingsLabelReader.h"
#include "SettingsNumbers.h"

#include <vector>

namespace {
using Id = DeviceSettings::Id;
using Where = SettingsLabelReader::Where;

// Identity and label texts, as the camera writes and looks for them.
const QString kModelLabel = QStringLiteral("모 델 명");
const QString kHwLabel = QStringLiteral("H/W 버젼");
const QString kSwLabel = QStringLiteral("S/W 버젼");

// Value lines: 18 spaces, the bracket, padding so that the range comments line up.
const QString kIndent = QString(18, u' ');

// Gathers the file as Unicode text and converts it to the camera's code page only in bytes(), so
// callers can append Korean text freely.
class Writer {
public:
    // `lineEnds` CR LF pairs follow the line.
    void line(const QString &text, int lineEnds)
    {
        m_text += text;
        // One pair just ends the line, two leave one blank line below it, three leave two. With 0
        // the next text would continue on the same line.
        for (int i = 0; i < lineEnds; ++i)
            m_text += QStringLiteral("\r\n");
    }
    QByteArray bytes() const { return SettingsFileText::encode(m_text); }

private:
    QString m_text;
};

// Two-digit value: "5" gives [05]. Text without a leading integer gives [00], as intValue() falls
// back to 0. The range is not checked here, and a number above 99 widens the bracket and shifts
// the comment.
QString level(const QString &value, const QString &comment)
{
    return kIndent + QString::asprintf("[%02d]          ", SettingsNumbers::intValue(value)) + comment;
}

// Only the exact text "0" is written as OFF; anything else, an empty value included, becomes ON.
// Reading mirrors this: switchOffIs() stores "0" for OFF and "1" for any other text.
QString onOff(const QString &value)
{
    return value == u"0" ? kIndent + QStringLiteral("[OFF]         [ 설 정 : ON / OFF ]")
                         : kIndent + QStringLiteral("[ON]          [ 설 정 : ON / OFF ]");
}

// Same rule as onOff(), for the items whose table entry compares with NO instead of OFF.
QString noYes(const QString &value)
{
    return value == u"0" ? kIndent + QStringLiteral("[NO]          [ 설 정 : NO / YES ]")
                         : kIndent + QStringLiteral("[YES]         [ 설 정 : NO / YES ]");
}

// Keeps one fractional digit, so "11.84" becomes [11.8V]. The V may stay inside the bracket
// because leadingFloat() stops at it when the file is read. Text without a number gives [0.0V].
QString voltage(const QString &value)
{
    return kIndent + QStringLiteral("[") + SettingsNumbers::oneDecimal(SettingsNumbers::decimalValue(value))
           + QStringLiteral("V]       [ 설 정 : 0.1V 단위 ]");
}

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// It copies the label constants above, which are set up at program start; do not call it from
// another file's static initialiser, where they may still be empty. When adding a label that
// contains an existing one, put it before the shorter one, since the first match wins.
const std::vector<SettingsLabelReader::Rule> &labelRules()
{
    using R = SettingsLabelReader;
    // clang-format off
    static const std::vector<R::Rule> table = {
        {kModelLabel, Where::SameLine,
         [](DeviceSettings &s, const QString &v) { if (!v.isEmpty()) s.setModelName(v); }, {}},
        {kHwLabel, Where::SameLine,
         [](DeviceSettings &s, const QString &v) { if (!v.isEmpty()) s.setHwVersion(v); }, {}},
        {kSwLabel, Where::SameLine,
         [](DeviceSettings &s, const QString &v) { if (!v.isEmpty()) s.setSwVersion(v); }, {}},
        {QStringLiteral("공장 초기화!"), Where::SameLine,
         [](DeviceSettings &s, const QString &v) {
             // Finding the label is enough to mark the item present, even when the answer is NO or
             // the bracket is empty. Only an exact YES stores "1".
             s.setPresent(DeviceSettings::FACTORY_RESET, true);
             // clang-format on
             s.setValue(DeviceSettings::FACTORY_RESET, v == u"YES" ? QStringLiteral("1") : QStringLiteral("0"));
         },
         {}},
        // The offset is stored as found (e.g. "+09"); empty brackets keep the old one.
        {QStringLiteral("GMT 설정"),
         Where::SameLine,
         [](DeviceSettings &s, const QString &v) {
             if (!v.isEmpty())
                 s.setGmtOffset(v);
         },
         {}},
        {QStringLiteral("- 운행모드 > G 센서"),
         Where::NextValueLine,
         R::ranged(Id::DRIVE_SHOCK_SENSITIVITY, 0, 10),
         {}},
        {QStringLiteral("- 주차모드 > G 센서"),
         Where::NextValueLine,
         R::ranged(Id::PARKING_SHOCK_SENSITIVITY, 1, 3),
         {}},
        {QStringLiteral("- 주차모드 > 모션"), Where::ValuePair, R::ranged(Id::MOTION_FRONT_SENSITIVITY, 1, 3),
         R::ranged(Id::MOTION_REAR_SENSITIVITY, 1, 3)},
        {QStringLiteral("- 음성녹음"),
         Where::NextValueLine,
         R::switchOffIs(Id::VOICE_RECORD, QStringLiteral("OFF")),
         {}},
        {QStringLiteral("- 비프음"), Where::NextValueLine, R::switchOffIs(Id::EFFECT_SET, QStringLiteral("OFF")), {}},
        {QStringLiteral("- 스피커 볼륨"), Where::NextValueLine, R::ranged(Id::SPK_VOLUME, 0, 5), {}},
        {QStringLiteral("- 시큐리티 LED"),
         Where::NextValueLine,
         R::switchOffIs(Id::SECURITY_LED, QStringLiteral("OFF")),
         {}},
        {QStringLiteral("- 시큐리티 점멸"), Where::NextValueLine, R::ranged(Id::LED_BLINK, 100, 2000), {}},
        // Before "- 시큐리티 동작", which it contains.
        {QStringLiteral("- 시큐리티 동작감지"),
         Where::NextValueLine,
         R::switchOffIs(Id::SECURITY_MOTION, QStringLiteral("OFF")),
         {}},
        {QStringLiteral("- 시큐리티 동작"),
         Where::NextValueLine,
         [](DeviceSettings &s, const QString &v) {
             // A, B and anything else map to "0", "1" and "2". The catch-all is "2", so an empty
             // bracket also selects it; toBytes() uses the same mapping in reverse.
             s.setValue(Id::LED_OPERATION, v == u"A"   ? QStringLiteral("0")
                                           : v == u"B" ? QStringLiteral("1")
                                                       : QStringLiteral("2"));
         },
         {}},
        {QStringLiteral("- 동작 시스템"),
         Where::NextValueLine,
         [](DeviceSettings &s, const QString &v) {
             // Here the catch-all is "0", unlike the item above: only an exact B or C selects
             // another value.
             s.setValue(Id::SYSTEM_OPERATION, v == u"C"   ? QStringLiteral("2")
                                              : v == u"B" ? QStringLiteral("1")
                                                          : QStringLiteral("0"));
         },
         {}},
        {QStringLiteral("- 주차모드 진입 시간"), Where::NextValueLine, R::ranged(Id::PARKING_TIMER, 5, 20), {}},
        // The voltage labels contain the switch labels, so they come first.
        {QStringLiteral("- 주차모드 > 배터리 보호 모드 전압"), Where::NextValueLine, R::decimal(Id::SAFER_LEFEL), {}},
        {QStringLiteral("- 주차모드 > 배터리 보호 모드"),
         Where::NextValueLine,
         R::switchOffIs(Id::BATTERY_SAFER, QStringLiteral("NO")),
         {}},
        {QStringLiteral("- 차량 입력 전원"),
         Where::NextValueLine,
         R::switchOffIs(Id::INPUT_LEVEL, QStringLiteral("12V")),
         {}},
        {QStringLiteral("- 주차모드 > 배터리 주차 모드 전압"), Where::NextValueLine, R::decimal(Id::PARKING_LEVEL), {}},
        {QStringLiteral("- 주차모드 > 배터리 주차 모드"),
         Where::NextValueLine,
         R::switchOffIs(Id::BATTERY_PARKING, QStringLiteral("NO")),
         {}},
        {QStringLiteral("- 주차모드 > 시동 판단 전압"), Where::NextValueLine, R::decimal(Id::IGNITION_LEVEL), {}},
    };
    return table;
}
}  // namespace

const QString &KoreanSettingsForm::bannerLine()
{
    static const QString banner = QStringLiteral("            Brevik 블랙박스 환경 설정 파일");
    return banner;
}

// Only reads the record. Items that depend on a present flag are left out when it is clear, while
// the banner, the identity lines, the factory reset and the section headings are written
// regardless. Spacing and blank lines are part of the expected layout, so keep the line end counts
// when editing.
QByteArray KoreanSettingsForm::toBytes(const DeviceSettings &s)
{
    const QString rule(58, u'-');
    auto present = [&](Id id) { return s.isPresent(id); };
    Writer w;
    w.line(QString(), 1);
    w.line(rule, 1);
    w.line(QString(), 1);
    w.line(bannerLine(), 1);
    w.line(QString(), 1);
    w.line(rule, 3);
    // The label texts are spelled out again here and below, separately from the constants used by
    // the table. Changing one without the other makes the line unreadable for rules().
    w.line(QStringLiteral("● 모 델 명       [") + s.modelName() + u']', 2);
    w.line(QStringLiteral("● H/W 버젼       [") + s.hwVersion() + u']', 2);
    w.line(QStringLiteral("● S/W 버젼       [") + s.swVersion() + u']', 3);
    // Written without asking for the present flag. Two brackets share the line, and reading takes
    // the first, so the value must stay ahead of the choices.
    w.line(s.value(Id::FACTORY_RESET) == u"1" ? QStringLiteral("■ 공장 초기화!   [YES]         [ 설 정 : NO / YES ]")
                                              : QStringLiteral("■ 공장 초기화!   [NO]          [ 설 정 : NO / YES ]"),
           3);
    if (present(Id::GMT_SET)) {
        // The sign is forced and the number padded to three characters: 9 gives [+09], -5 gives
        // [-05] and 0 gives [+00]. An offset without a leading integer is written as [+00].
        w.line(QStringLiteral("■ GMT 설정       ")
                   + QString::asprintf("[%+03d]", SettingsNumbers::intValue(s.gmtOffset()))
                   + QStringLiteral("         [ 설 정 : -12 ~ +13 ]"),
               3);
    }
    w.line(QStringLiteral("■ 센서 감도 셋팅"), 2);
    if (present(Id::DRIVE_SHOCK_SENSITIVITY)) {
        // The label line must hold no '[': the search for the value starts on the label line
        // itself and would stop there.
        w.line(QStringLiteral("   - 운행모드 > G 센서"), 2);
        w.line(
            level(s.value(Id::DRIVE_SHOCK_SENSITIVITY), QStringLiteral("[ 레 벨 : 01 (민감) ~ 10 (둔감) / 00 (OFF) ]")),
            2);
    }
    if (present(Id::PARKING_SHOCK_SENSITIVITY)) {
        w.line(QStringLiteral("   - 주차모드 > G 센서"), 2);
        w.line(level(s.value(Id::PARKING_SHOCK_SENSITIVITY), QStringLiteral("[ 레 벨 : 01 (민감) ~ 03 (둔감) ]")), 2);
    }
    // One present flag is enough to write both lines. The table reads this label as a pair and
    // takes the next two lines with a bracket; with only one written, the second value would come
    // from the following item, such as the voice recording switch.
    if (present(Id::MOTION_FRONT_SENSITIVITY) || present(Id::MOTION_REAR_SENSITIVITY)) {
        w.line(QStringLiteral("   - 주차모드 > 모션"), 2);
        // Front comes before rear, because the pair is told apart by order alone; the words in the
        // range comments are not looked at.
        w.line(level(s.value(Id::MOTION_FRONT_SENSITIVITY), QStringLiteral("[ 전 방 : 01 (민감) ~ 03 (둔감) ]")), 1);
        w.line(level(s.value(Id::MOTION_REAR_SENSITIVITY), QStringLiteral("[ 후 방 : 01 (민감) ~ 03 (둔감) ]")), 3);
    }
    w.line(QStringLiteral("■ 마이크 & 스피커"), 2);
    if (present(Id::VOICE_RECORD)) {
        w.line(QStringLiteral("   - 음성녹음"), 2);
        w.line(onOff(s.value(Id::VOICE_RECORD)), 2);
    }
    if (present(Id::SPK_VOLUME)) {
        w.line(QStringLiteral("   - 스피커 볼륨"), 2);
        w.line(level(s.value(Id::SPK_VOLUME), QStringLiteral("[ 설 정 : 00 (최소) ~ 05 (최대) ]")), 3);
    }
    if (present(Id::EFFECT_SET)) {
        w.line(QStringLiteral("   - 비프음"), 2);
        w.line(onOff(s.value(Id::EFFECT_SET)), 2);
    }
    w.line(QStringLiteral("■ 시큐리티 셋팅"), 2);
    if (present(Id::SECURITY_LED)) {
        w.line(QStringLiteral("   - 시큐리티 LED"), 2);
        w.line(onOff(s.value(Id::SECURITY_LED)), 2);
    }
    if (present(Id::LED_BLINK)) {
        w.line(QStringLiteral("   - 시큐리티 점멸"), 2);
        // Padded with spaces instead of zeros: 500 gives [ 500] and 2000 gives [2000]. Reading
        // trims the bracket text, so the padding does not reach the stored value.
        w.line(kIndent + QString::asprintf("[%4d]        ", SettingsNumbers::intValue(s.value(Id::LED_BLINK)))
                   + QStringLiteral("[ 설 정 : 100 m/sec ~ 2000 m/sec ]"),
               2);
    }
    if (present(Id::LED_OPERATION)) {
        const QString v = s.value(Id::LED_OPERATION);
        // Reverse of the table entry: "0" is A, "1" is B, and any other value, also an empty one,
        // is C.
        const QChar letter = v == u"0" ? u'A' : v == u"1" ? u'B' : u'C';
        w.line(QStringLiteral("   - 시큐리티 동작"), 2);
        w.line(kIndent + u'[' + letter
                   + QStringLiteral("]           [ 설 정 : A = White / B = Blue / C = White + Blue ]"),
               3);
    }
    w.line(QStringLiteral("■ 시스템 셋팅"), 2);
    if (present(Id::PARKING_TIMER)) {
        w.line(QStringLiteral("   - 주차모드 진입 시간"), 2);
        // The number is written as stored, not rounded to one of the listed steps. Reading accepts
        // every integer from 5 to 20, so 7 survives a round trip.
        w.line(level(s.value(Id::PARKING_TIMER), QStringLiteral("[ 설 정 : 05 / 10 / 15 / 20 분 ]")), 2);
    }
    w.line(QStringLiteral("■ 세이프 가드"), 2);
    if (present(Id::BATTERY_SAFER)) {
        // This label is the start of the voltage label further down. It lacks that label's last
        // word, so the voltage rule, tested first, passes it over and the switch rule takes it.
        w.line(QStringLiteral("   - 주차모드 > 배터리 보호 모드"), 2);
        w.line(noYes(s.value(Id::BATTERY_SAFER)), 2);
    }
    if (present(Id::INPUT_LEVEL)) {
        w.line(QStringLiteral("   - 차량 입력 전원"), 2);
        // "0" stands for 12V and everything else for 24V, matching the switchOffIs() entry that
        // compares with 12V.
        w.line(s.value(Id::INPUT_LEVEL) == u"0" ? kIndent + QStringLiteral("[12V]         [ 설 정 : 12V / 24V ]")
                                                : kIndent + QStringLiteral("[24V]         [ 설 정 : 12V / 24V ]"),
               2);
    }
    if (present(Id::SAFER_LEFEL)) {
        w.line(QStringLiteral("   - 주차모드 > 배터리 보호 모드 전압"), 2);
        w.line(voltage(s.value(Id::SAFER_LEFEL)), 2);
    }
    if (present(Id::BATTERY_PARKING)) {
        w.line(QStringLiteral("   - 주차모드 > 배터리 주차 모드"), 2);
        w.line(noYes(s.value(Id::BATTERY_PARKING)), 2);
    }
    if (present(Id::PARKING_LEVEL)) {
        w.line(QStringLiteral("   - 주차모드 > 배터리 주차 모드 전압"), 2);
        w.line(voltage(s.value(Id::PARKING_LEVEL)), 2);
    }
    if (present(Id::IGNITION_LEVEL)) {
        w.line(QStringLiteral("   - 주차모드 > 시동 판단 전압"), 2);
        w.line(voltage(s.value(Id::IGNITION_LEVEL)), 2);
    }
    return w.bytes();
}

// Called by the shared apply step of the base class, which passes the table to
// SettingsLabelReader::read().
const std::vector<SettingsLabelReader::Rule> &KoreanSettingsForm::rules()
{
    return labelRules();
}
