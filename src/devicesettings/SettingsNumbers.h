#pragma once

#include <QString>

#include <optional>

// Number conversions of the settings files, done the way the camera's C code reads and
// prints them, but without locale dependence or overflow. Pure functions, any thread.
class SettingsNumbers {
public:
    // C string-to-integer: leading white space, optional sign, leading digits, the rest
    // ignored. Saturates at the int limits instead of overflowing. nullopt when no digit.
    static std::optional<int> leadingInt(const QString &text);
    // Same, with 0 for a text without digits (what the writers print for such a value).
    static int intValue(const QString &text);
    // The leading decimal number ("12.5V" -> 12.5) at single precision; nullopt when there
    // is no digit or the number does not fit a float.
    static std::optional<float> leadingFloat(const QString &text);
    // Decimal value as written by "%.1f" (0 for a text without a number).
    static double decimalValue(const QString &text);
    // "%.1f" in the C locale.
    static QString oneDecimal(double value);
};
