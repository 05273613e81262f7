#pragma once

#include <cstdint>
#include <optional>

// Seconds since 1970 of a UTC date and time of the Gregorian calendar, checked field by field.
// Thread contract: pure function, any thread.
class UtcTime {
public:
    static std::optional<std::int64_t> seconds(int year, int month, int day, int hour, int minute, int second);
};
