/*
 * Defines the English form of Setting.cfg: a table of labels for reading it and a writer for its
 * short layout. Each rule pairs a label with the place of its value and a function that stores the
 * value in a DeviceSettings. The table covers a long layout, with values on lines below their
 * labels, and the short one with values in brackets on the same line. The writer's labels and
 * value texts must stay in step with the short rules, or a saved file would not read back.
 */
#include "EnglishSettingsForm.h"

#include "SettingsFileText.h"
#include "SettingsLabelReader.h"
#include "SettingsNumbers.h"

#include <vector>

namespace {
using Id = DeviceSettings::Id;
using Where = SettingsLabelReader::Where;

QString onOff(const QString &value)
{
    // Any nonzero number counts as on, and empty text counts as 0, so an item without a value is
    // written as OFF.
    return SettingsNumbers::intValue(value) != 0 ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString twoColumns(const QString &value)
{
    // The width of two keeps the brackets aligned: 6 becomes "[ 6]" and 10 becomes "[10]".
    return QString::asprintf("[%2d]", SettingsNumbers::intValue(value));
}

void storeIfAny(DeviceSettings &s, Id id, const QString &v)
{
    // An empty value leaves the setting as it was, so defaults applied before reading survive. No
    // range is checked here; for the three items stored this way, sliderPosition pins an outlying
    // number when it is shown.
    if (!v.isEmpty())
        s.setValue(id, v);
}

// The table is built on the first call and then shared. Long labels stand before the short ones
// they contain, such as "GMT Setting" before "GMT" and "- Operating Mode" before "Operating Mode";
// keep that order when adding a label. The last field of a rule is empty except for the value
// pair, where the front level and the rear level each need their own function.
const std::vector<SettingsLabelReader::Rule> &labelRules()
{
    using R = SettingsLabelReader;
    // Reset is accepted as YES or ON, because the short layout's writer says ON while the table's
    // other switches use ON and OFF alone.
    const QStringList resetOn = {QStringLiteral("YES"), QStringLiteral("yes"), QStringLiteral("ON"),
                                 QStringLiteral("on")};
    const QStringList on = {QStringLiteral("ON"), QStringLiteral("on")};
    // Shared by both GMT labels. It uses setGmtOffset so that the numeric offset follows the text,
    // and an empty value keeps the earlier offset.
    const R::Apply gmt = [](DeviceSettings &s, const QString &v) {
        if (!v.isEmpty())
            s.setGmtOffset(v);
    };
    const R::Apply operatingShort = [](DeviceSettings &s, const QString &v) {
        // Anything but B or C, an empty value included, selects mode 0. Unlike the other short
        // values, an empty one therefore overwrites what was stored.
        const QString mode = v == u"B" || v == u"b"   ? QStringLiteral("1")
                             : v == u"C" || v == u"c" ? QStringLiteral("2")
                                                      : QStringLiteral("0");
        s.setValue(Id::SYSTEM_OPERATION, mode);
    };
    // clang-format off
    static const std::vector<R::Rule> table = {
        {QStringLiteral("Product Name"), Where::SameLine,
         [](DeviceSettings &s, const QString &v) { if (!v.isEmpty()) s.setModelName(v); }, {}},
        {QStringLiteral("H/W Version"), Where::SameLine,
         [](DeviceSettings &s, const QString &v) { if (!v.isEmpty()) s.setHwVersion(v); }, {}},
        {QStringLiteral("S/W Version"), Where::SameLine,
         [](DeviceSettings &s, const QString &v) { if (!v.isEmpty()) s.setSwVersion(v); }, {}},
        {QStringLiteral("Factory Reset!"), Where::SameLine, R::switchOnIs(Id::FACTORY_RESET, resetOn), {}},
        {QStringLiteral("GMT Setting"), Where::SameLine, gmt, {}},
        {QStringLiteral("- INFINITE > G Sensor"), Where::NextValueLine, R::ranged(Id::DRIVE_SHOCK_SENSITIVITY, 0, 10), {}},
        {QStringLiteral("- Parking Mode > G Sensor"), Where::NextValueLine, R::ranged(Id::PARKING_SHOCK_SENSITIVITY, 1, 3), {}},
        {QStringLiteral("- Parking Mode > Motion Level"), Where::ValuePair, R::ranged(Id::MOTION_FRONT_SENSITIVITY, 1, 3),
         R::ranged(Id::MOTION_REAR_SENSITIVITY, 1, 3)},
        {QStringLiteral("- Audio Recording"), Where::NextValueLine, R::switchOffIs(Id::VOICE_RECORD, QStringLiteral("OFF")), {}},
        {QStringLiteral("- Beep Sound"), Where::NextValueLine, R::switchOffIs(Id::EFFECT_SET, QStringLiteral("OFF")), {}},
        {QStringLiteral("- Speaker Volume"), Where::NextValueLine, R::ranged(Id::SPK_VOLUME, 0, 5), {}},
        {QStringLiteral("- Security LED"), Where::NextValueLine, R::switchOffIs(Id::SECURITY_LED, QStringLiteral("OFF")), {}},
        {QStringLiteral("- Security Blink Period"), Where::NextValueLine, R::ranged(Id::LED_BLINK, 100, 2000), {}},
        {QStringLiteral("- Security MD"), Where::NextValueLine, R::switchOffIs(Id::SECURITY_MOTION, QStringLiteral("OFF")), {}},
        {QStringLiteral("- Security Operating"), Where::NextValueLine,
         [](DeviceSettings &s, const QString &v) {
             // The fallback here is the last choice: A gives 0, B gives 1 and any other text gives
             // 2.
             s.setValue(Id::LED_OPERATION, v == u"A" ? QStringLiteral("0") : v == u"B" ? QStringLiteral("1") : QStringLiteral("2"));
             // clang-format on
         },
         {}},
        {QStringLiteral("- Operating Mode"),
         Where::NextValueLine,
         [](DeviceSettings &s, const QString &v) {
             // Here the fallback is the first choice, mode 0, and only capital letters are
             // recognised, while the short layout's rule takes both cases.
             s.setValue(Id::SYSTEM_OPERATION, v == u"C"   ? QStringLiteral("2")
                                              : v == u"B" ? QStringLiteral("1")
                                                          : QStringLiteral("0"));
         },
         {}},
        {QStringLiteral("- Parking mode entry time"), Where::NextValueLine, R::ranged(Id::PARKING_TIMER, 5, 20), {}},
        // The short layout the viewer writes; its labels are contained in the long ones above.
        {QStringLiteral("G Sensor Level"),
         Where::SameLine,
         [](DeviceSettings &s, const QString &v) { storeIfAny(s, Id::DRIVE_SHOCK_SENSITIVITY, v); },
         {}},
        {QStringLiteral("Parking Mode"),
         Where::SameLine,
         [](DeviceSettings &s, const QString &v) { storeIfAny(s, Id::PARKING_SHOCK_SENSITIVITY, v); },
         {}},
        {QStringLiteral("Motion Level"),
         Where::SameLine,
         [](DeviceSettings &s, const QString &v) { storeIfAny(s, Id::MOTION_FRONT_SENSITIVITY, v); },
         {}},
        {QStringLiteral("Audio REC"), Where::SameLine, R::switchOnIs(Id::VOICE_RECORD, on), {}},
        {QStringLiteral("Buzzer Beep"), Where::SameLine, R::switchOnIs(Id::EFFECT_SET, on), {}},
        {QStringLiteral("Operating Mode"), Where::SameLine, operatingShort, {}},
        {QStringLiteral("GMT"), Where::SameLine, gmt, {}},
        {QStringLiteral("Factory Set"), Where::SameLine, R::switchOnIs(Id::FACTORY_RESET, resetOn), {}},
    };
    return table;
}
}  // namespace

// This name is used in two places: CameraIdentity reports it as the make for files of either
// language, and toBytes puts it in when the model name is empty. Changing it changes both.
const QString &EnglishSettingsForm::makerName()
{
    static const QString name = QStringLiteral("Brevik");
    return name;
}

QByteArray EnglishSettingsForm::toBytes(DeviceSettings &s)
{
    // The fallback is stored in the caller's object, not just in the text, which is why the
    // parameter is not const. After the call modelName() is no longer empty.
    if (s.modelName().isEmpty())
        s.setModelName(makerName());
    QString text;
    auto line = [&](const QString &l) { text += l + QStringLiteral("\r\n"); };
    // The three identity lines are written whatever the present flags say, because
    // DeviceSettingsFiles::detectKind recognises the English form by these labels. A missing
    // version gives empty brackets, which the reader skips.
    line(QStringLiteral(" Product Name    [") + s.modelName() + u']');
    line(QStringLiteral(" H/W Version     [") + s.hwVersion() + u']');
    line(QStringLiteral(" S/W Version     [") + s.swVersion() + u']');
    // From here on an item gets a line only when its present flag is set. Values are written as
    // they stand, without a range check, so normalise them beforehand.
    if (s.isPresent(Id::DRIVE_SHOCK_SENSITIVITY))
        line(QStringLiteral(" G Sensor Level  ") + twoColumns(s.value(Id::DRIVE_SHOCK_SENSITIVITY)));
    if (s.isPresent(Id::PARKING_SHOCK_SENSITIVITY))
        line(QStringLiteral(" Parking Mode    ") + twoColumns(s.value(Id::PARKING_SHOCK_SENSITIVITY)));
    if (s.isPresent(Id::MOTION_FRONT_SENSITIVITY))
        line(QStringLiteral(" Motion Level    ") + twoColumns(s.value(Id::MOTION_FRONT_SENSITIVITY)));
    if (s.isPresent(Id::VOICE_RECORD))
        line(QStringLiteral(" Audio REC       [") + onOff(s.value(Id::VOICE_RECORD)) + u']');
    if (s.isPresent(Id::EFFECT_SET))
        line(QStringLiteral(" Buzzer Beep     [") + onOff(s.value(Id::EFFECT_SET)) + u']');
    if (s.isPresent(Id::SYSTEM_OPERATION)) {
        const int mode = SettingsNumbers::intValue(s.value(Id::SYSTEM_OPERATION));
        // The reverse of the short layout's reading rule: 1 is B, 2 is C, and every other number
        // falls back to A, just as unknown letters are read as mode 0.
        const QChar letter = mode == 1 ? u'B' : mode == 2 ? u'C' : u'A';
        line(QStringLiteral(" Operating Mode  [") + letter + u']');
    }
    // SUMMER_TIME has no line of its own, so it shows only in this difference: an offset of "+10"
    // with SUMMER_TIME "1" is written as "[ 9]". Reading that back gives offset 9, and the switch
    // itself is not restored. The subtraction is done in 64 bits so that an extreme number cannot
    // overflow.
    if (s.isPresent(Id::GMT_SET)) {
        // The camera takes the offset without daylight saving and adds the hour itself.
        const long long offset = static_cast<long long>(SettingsNumbers::intValue(s.gmtOffset()))
                                 - SettingsNumbers::intValue(s.value(Id::SUMMER_TIME));
        line(QString::asprintf(" GMT  [%2lld]", offset));
    }
    if (s.isPresent(Id::FACTORY_RESET))
        line(QStringLiteral(" Factory Set     [") + onOff(s.value(Id::FACTORY_RESET)) + u']');
    // Ends the text with an empty line after the last setting.
    line(QString());
    return SettingsFileText::encode(text);
}

const std::vector<SettingsLabelReader::Rule> &EnglishSettingsForm::rules()
{
    // Gives code outside this file access to the table, which is local to it.
    return labelRules();
}
