/*
 * Parses the number at the start of a text and ignores what follows it, and formats numbers with
 * one decimal. The leading functions report a missing number as nullopt, so callers can keep an
 * old value; intValue() and decimalValue() build on them and turn that case into 0.
 */
#include "SettingsNumbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {
bool isCSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}
// ASCII digits only. QChar::isDigit() also accepts digits of other scripts, which the arithmetic
// and the char casts below cannot handle.
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}
}  // namespace

std::optional<int> SettingsNumbers::leadingInt(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= n || !isDigit(text[i]))
        return std::nullopt;
    long long magnitude = 0;
    // The negative range reaches one further than the positive. INT_MIN is widened before
    // negation, since negating it as an int would overflow.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < n && isDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i].unicode() - '0');
        // Clamping after each digit keeps the next multiplication far inside long long, so
        // "99999999999" yields INT_MAX.
        if (magnitude > limit)
            magnitude = limit;  // keep scanning digits, but never overflow
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

int SettingsNumbers::intValue(const QString &text)
{
    return leadingInt(text).value_or(0);
}

std::optional<float> SettingsNumbers::leadingFloat(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isCSpace(text[i]))
        ++i;
    // Collect the longest [sign] digits [. digits] [e [sign] digits] prefix as ASCII.
    std::string number;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        // Only a minus is copied, because std::from_chars rejects a leading plus.
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    bool anyDigit = false;
    for (; i < n && isDigit(text[i]); ++i) {
        number += static_cast<char>(text[i].unicode());
        anyDigit = true;
    }
    if (i < n && text[i] == u'.') {
        number += '.';
        for (++i; i < n && isDigit(text[i]); ++i) {
            number += static_cast<char>(text[i].unicode());
            anyDigit = true;
        }
    }
    // Digits on either side of the point suffice: "5." and ".5" pass, a lone "." or "-" does not.
    if (!anyDigit)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exponent += static_cast<char>(text[j++].unicode());
        const qsizetype digitsStart = j;
        for (; j < n && isDigit(text[j]); ++j)
            exponent += static_cast<char>(text[j].unicode());
        // The exponent counts only if it has digits; "12e" and "12e+" are read as 12.
        if (j > digitsStart)
            number += exponent;
    }
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    // A number outside float's range, such as "1e99", is treated like a missing one.
    if (ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double SettingsNumbers::decimalValue(const QString &text)
{
    return static_cast<double>(leadingFloat(text).value_or(0.0f));
}

QString SettingsNumbers::oneDecimal(double value)
{
    // Uses a point as decimal separator whatever the locale, so the result can be read back by
    // leadingFloat().
    return QString::asprintf("%.1f", value);
}
