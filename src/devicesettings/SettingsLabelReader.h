#pragma once

#include "DeviceSettings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The line-by-line reading rule both settings-file forms share: each line is tested against
// the labels in table order and the first label it contains decides. A same-line rule takes
// the bracket value of that line; a next-value rule takes it from the first line, starting
// with the label line, that holds '['; a pair rule then takes a second value from the next
// line after it holding '['. Lines without a label are skipped; the end of the lines ends
// reading, also in the middle of a search. Stateless; any thread.
class SettingsLabelReader {
public:
    enum class Where { SameLine, NextValueLine, ValuePair };
    using Apply = std::function<void(DeviceSettings &, const QString &bracketValue)>;

    struct Rule {
        QString label;
        Where where;
        Apply apply;
        Apply applySecond;  // ValuePair only
    };

    static void read(DeviceSettings &settings, const QStringList &lines, const std::vector<Rule> &rules);

    // Ready-made conversions.
    // Integer in [min, max] stored as plain decimal text; otherwise the item is kept.
    static Apply ranged(DeviceSettings::Id id, int min, int max);
    // Leading decimal number stored with one fractional digit.
    static Apply decimal(DeviceSettings::Id id);
    // `offText` exactly -> "0", anything else -> "1".
    static Apply switchOffIs(DeviceSettings::Id id, const QString &offText);
    // One of `onTexts` exactly -> "1", anything else -> "0".
    static Apply switchOnIs(DeviceSettings::Id id, const QStringList &onTexts);
};
