/*
 * Turns calendar fields into seconds since 1970 and gives no value when a field is out of range.
 * fromRmc cuts the sentence's text fields into numbers with twoDigits and hands them to seconds,
 * which does the range checks and the day count.
 */
#include "UtcTime.h"

std::optional<std::int64_t> UtcTime::seconds(int year, int month, int day, int hour, int minute, int second)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || year > 2200 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0
        || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (day > kDays[month - 1] + (month == 2 && leap))
        return std::nullopt;
    // Days from 1970-01-01 (the civil-from-days inverse, years from March).
    const int y = year - (month <= 2);
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    // Years counted from March put the leap day last, so the month lengths need no leap case.
    // 2000-03-01 gives era 5 and day 0 of it, hence 5 * 146097 - 719468 = 11017 days.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = std::int64_t(era) * 146097 + dayOfEra - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

int UtcTime::twoDigits(std::string_view s, std::size_t at)
{
    if (at + 2 > s.size() || s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9')
        return -1;
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

std::optional<std::int64_t> UtcTime::fromRmc(std::string_view time, std::string_view date)
{
    if (date.size() != 6 || (time.size() > 6 && time[6] != '.'))
        return std::nullopt;
    // A time that is too short yields -1 for the missing part, which seconds refuses.
    return seconds(2000 + twoDigits(date, 4), twoDigits(date, 2), twoDigits(date, 0), twoDigits(time, 0),
                   twoDigits(time, 2), twoDigits(time, 4));
}
