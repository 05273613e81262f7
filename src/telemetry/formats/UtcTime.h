#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Seconds since 1970 of a UTC date and time of the Gregorian calendar, checked field by field.
// Thread contract: pure functions, any thread.
class UtcTime {
public:
    static std::optional<std::int64_t> seconds(int year, int month, int day, int hour, int minute, int second);
    // An RMC sentence's time (hhmmss[.sss]) and date (ddmmyy) fields; fractions are dropped.
    static std::optional<std::int64_t> fromRmc(std::string_view time, std::string_view date);
    // The two decimal digits at `at`, or -1.
    static int twoDigits(std::string_view s, std::size_t at);
};
