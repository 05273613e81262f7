// Feeds arbitrary metadata lines to the track builder and checks that the track stays sane.
// Input: byte 0 is the duration in seconds minus 8 (so 0 and negative durations occur), the
// rest is split at '\n' into lines; a line "@<ms> <bytes>" carries its own time stamp, any
// other line comes 100 ms after the one before.
#include "GTextLine.h"
#include "TelemetryTrack.h"
#include "TrackBuilder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
void check(bool ok)
{
    if (!ok)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int duration = int(data[0]) - 8;
    const char *p = reinterpret_cast<const char *>(data) + 1;
    const char *end = reinterpret_cast<const char *>(data) + size;

    TelemetryTrack track;
    TrackBuilder builder(track, duration);
    std::int64_t ms = 0;
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        const char *lineEnd = nl ? nl : end;
        const char *line = p;
        if (line < lineEnd && *line == '@') {
            std::int64_t stamp = 0;
            ++line;
            bool negative = line < lineEnd && *line == '-';
            if (negative)
                ++line;
            while (line < lineEnd && *line >= '0' && *line <= '9' && stamp < (INT64_MAX - 9) / 10)
                stamp = stamp * 10 + (*line++ - '0');
            if (line < lineEnd && *line == ' ')
                ++line;
            ms = negative ? -stamp : stamp;
        } else if (ms < INT64_MAX - 100) {
            ms += 100;
        }
        builder.addLine(line, std::size_t(lineEnd - line), ms);

        // The in-place reading of the camera's G layout must agree with the general scan.
        const std::size_t length = std::size_t(lineEnd - line);
        GSample fixed;
        if (GTextLine::parseFixedLayout(line, length, fixed)) {
            const void *nul = std::memchr(line, 0, length);
            const GSample scanned =
                GTextLine::parseScanned(line, nul ? std::size_t(static_cast<const char *>(nul) - line) : length);
            check(fixed.x == scanned.x && fixed.y == scanned.y && fixed.z == scanned.z);
        }
        p = nl ? nl + 1 : end;
    }
    builder.finish();

    if (duration > 0) {
        check(track.slotCount() == duration + 1);
        check(int(track.gSamples().size()) == duration + 1 && int(track.positions().size()) == duration + 1);
    } else {
        check(track.isEmpty());
    }
    check(std::isfinite(track.distanceMeters()) && track.distanceMeters() >= 0.0);
    check(track.averageSpeedKmh() >= 0 && track.averageSpeedKmh() <= track.maxSpeedKmh());
    for (int s = 0; s < track.slotCount(); ++s) {
        check(track.gMagnitudeAt(s) >= 0 && track.gMagnitudeAt(s) <= 384);
        const GSample g = track.gSampleAt(s);
        check(g.second == 0 || g.second == s);
        check(std::isfinite(track.positionAt(s).latitude) && std::isfinite(track.positionAt(s).longitude));
    }
    return 0;
}
