/*
 * Replays a reader's fixes through a 30-second track and aborts on the first broken bound, which
 * the fuzzer records as a crash.
 */
#pragma once

// What every layout's fuzzer checks of the fixes a reader gave and the track built from them.
#include "GpsFix.h"
#include "TelemetryTrack.h"
#include "TrackBuilder.h"

#include <cmath>
#include <cstdlib>
#include <vector>

inline void fuzzCheck(bool ok)
{
    if (!ok)
        std::abort();
}

inline void checkFixTrack(const std::vector<GpsFix> &fixes, std::size_t cap)
{
    fuzzCheck(fixes.size() <= cap);
    TelemetryTrack track;
    TrackBuilder builder(track, 30);
    for (const GpsFix &fix : fixes) {
        // Coordinates are checked only when the position has a fix; a NaN fails the comparison and
        // aborts too.
        fuzzCheck(!fix.position.hasFix()
                  || (std::fabs(fix.position.latitude) <= 90.0 && std::fabs(fix.position.longitude) <= 180.0));
        builder.addFix(fix);
    }
    builder.finish();
    // Seconds 0 to 30 inclusive make 31 slots, however few fixes came in.
    fuzzCheck(track.slotCount() == 31);
    fuzzCheck(std::isfinite(track.distanceMeters()) && track.distanceMeters() >= 0.0);
    fuzzCheck(track.averageSpeedKmh() >= 0 && track.averageSpeedKmh() <= track.maxSpeedKmh());
    for (int s = 0; s < track.slotCount(); ++s)
        fuzzCheck(track.gMagnitudeAt(s) >= 0 && track.gMagnitudeAt(s) <= 32);
}
