/*
 * Walks the lines of a settings file once, finds the rule for each labelled line and hands the
 * bracket text to that rule's conversion, which stores it in the record. The factory functions at
 * the end build those conversions; each returned function keeps its own copy of the item id and
 * the limits or texts it compares with.
 */
#include "SettingsLabelReader.h"

#include "SettingsFileText.h"
#include "SettingsNumbers.h"

void SettingsLabelReader::read(DeviceSettings &settings, const QStringList &lines, const std::vector<Rule> &rules)
{
    const qsizetype count = lines.size();
    // Index of the first line from `from` on that holds '[', or count.
    auto nextValueLine = [&](qsizetype from) {
        while (from < count && !lines[from].contains(u'['))
            ++from;
        return from;
    };
    qsizetype i = 0;
    while (i < count) {
        const QString &line = lines[i];
        const Rule *rule = nullptr;
        // Plain substring search, so a label may stand anywhere in the line. The loop stops at the
        // first hit, which is why longer labels must precede the ones they contain.
        for (const Rule &candidate : rules) {
            if (line.contains(candidate.label)) {
                rule = &candidate;
                break;
            }
        }
        if (!rule) {
            ++i;
            continue;
        }
        if (rule->where == Where::SameLine) {
            // A line without a complete bracket still calls the rule, with an empty string; the
            // rule decides what that means.
            rule->apply(settings, SettingsFileText::bracketValue(line));
            ++i;
            continue;
        }
        const qsizetype valueLine = nextValueLine(i);
        if (valueLine >= count)
            return;
        rule->apply(settings, SettingsFileText::bracketValue(lines[valueLine]));
        // Resumes after the value line. Lines passed over during the search are not tested for
        // labels, so a label lacking its own value takes the next bracket found.
        i = valueLine + 1;
        if (rule->where == Where::ValuePair) {
            const qsizetype second = nextValueLine(i);
            if (second >= count)
                return;
            rule->applySecond(settings, SettingsFileText::bracketValue(lines[second]));
            i = second + 1;
        }
    }
}

SettingsLabelReader::Apply SettingsLabelReader::ranged(DeviceSettings::Id id, int min, int max)
{
    return [id, min, max](DeviceSettings &s, const QString &value) {
        // A bracket without any digit is malformed and changes nothing (C would read 0).
        const auto number = SettingsNumbers::leadingInt(value);
        // Stores the parsed number, not the text: with limits 0 to 10, "07" is stored as "7" and
        // "11" leaves the old value.
        if (number && *number >= min && *number <= max)
            s.setValue(id, QString::number(*number));
    };
}

SettingsLabelReader::Apply SettingsLabelReader::decimal(DeviceSettings::Id id)
{
    return [id](DeviceSettings &s, const QString &value) {
        const auto number = SettingsNumbers::leadingFloat(value);
        // "11.84V" is stored as "11.8"; text without a leading number leaves the old value.
        if (number)
            s.setValue(id, SettingsNumbers::oneDecimal(static_cast<double>(*number)));
    };
}

SettingsLabelReader::Apply SettingsLabelReader::switchOffIs(DeviceSettings::Id id, const QString &offText)
{
    // Exact, case-sensitive comparison; an empty bracket therefore gives "1" unless offText is
    // empty too.
    return [id, offText](DeviceSettings &s, const QString &value) {
        s.setValue(id, value == offText ? QStringLiteral("0") : QStringLiteral("1"));
    };
}

SettingsLabelReader::Apply SettingsLabelReader::switchOnIs(DeviceSettings::Id id, const QStringList &onTexts)
{
    return [id, onTexts](DeviceSettings &s, const QString &value) {
        s.setValue(id, onTexts.contains(value) ? QStringLiteral("1") : QStringLiteral("0"));
    };
}
