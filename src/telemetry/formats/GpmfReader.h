#pragma once

#include "GpsFix.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class QIODevice;

// GoPro-style timed metadata: a `gpmd` track whose samples hold GPMF (key, type, size, repeat
// records, big-endian, nested in DEVC/STRM). From each sample the first GPS5 point (latitude,
// longitude, altitude, 2D and 3D speed, divided by SCAL) or GPS9 point (the same plus days since
// 2000, seconds of the day and the fix) is taken, with GPSU (yymmddhhmmss.sss) as its UTC and
// GPSF as its fix, and the first ACCL reading (m/s² after SCAL) as the G axes in the order the
// record gives them. The sample's time comes from the track's sample table. Sizes, offsets and
// counts from the file are checked and capped. Thread contract: any one thread.
class GpmfReader {
public:
    // False when the file has no `gpmd` track.
    static bool read(QIODevice &file, std::vector<GpsFix> &fixes);
    // One sample's payload taken at `ms` (for tests and the fuzzer); adds at most one fix.
    static void parseSample(const char *data, std::size_t size, std::int64_t ms, std::vector<GpsFix> &fixes);

    static constexpr std::size_t kMaxSamples = 7 * 24 * 3600;
    static constexpr std::int64_t kMaxSampleSize = 1024 * 1024;
};
