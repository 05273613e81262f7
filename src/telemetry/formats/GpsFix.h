#pragma once

#include "GSample.h"
#include "GeoPoint.h"

#include <cmath>
#include <cstdint>
#include <optional>

// One position report read from a layout other than our own text stream: when it was taken
// (ms from the recording's start), where, how fast and, when the layout has them, the UTC time
// and the G axes (in the track's unit, 1/32 g).
struct GpsFix {
    std::int64_t ms = 0;
    GeoPoint position;  // 0, 0: no fix
    double speedKmh = 0.0;
    std::optional<std::int64_t> utc;  // seconds since 1970
    std::optional<GSample> g;

    // NMEA's ddmm.mmmm (or dddmm.mmmm) as degrees, as several layouts write their positions.
    static double fromDegreesMinutes(double value)
    {
        const double degrees = std::trunc(value / 100.0);
        return degrees + (value - degrees * 100.0) / 60.0;
    }
};
