// Arbitrary bytes as the NMEA text and as the GPX file beside a recording.
#include "FixTrackCheck.h"
#include "GpxSidecarReader.h"
#include "MemoryLineSource.h"
#include "NmeaSidecarReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    MemoryLineSource lines;
    NmeaSidecarReader::read(bytes, lines);
    MetadataBytes line;
    // Every line the reader lets through must have a time of zero or later and start with '$';
    // size is tested first, so data[0] is never read from an empty line.
    while (lines.next(line))
        fuzzCheck(line.ms >= 0 && line.size > 0 && line.data[0] == '$');
    // The loop above used up the source, so the track needs it rewound.
    lines.rewind();
    TelemetryTrack track;
    track.build(30, lines);
    fuzzCheck(std::isfinite(track.distanceMeters()));

    std::vector<GpsFix> fixes;
    GpxSidecarReader::read(bytes, fixes);
    checkFixTrack(fixes, GpxSidecarReader::kMaxPoints);
    return 0;
}
