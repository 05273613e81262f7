#pragma once

#include "GSample.h"
#include "GeoPoint.h"
#include "Geodesic.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class MetadataLineSource;
class TelemetryTrack;
struct GpsFix;

// Turns metadata lines into a TelemetryTrack: "$GPRMC" and "$GNRMC" sentences give position,
// speed, distance and UTC time, "x ..." text lines and 7-byte 'M' records give the G axes.
// Lines must arrive in file order; a line whose second has no slot (beyond durationSeconds, or
// a negative time) is skipped. Thread contract: one thread, the track untouched by others until finish().
class TrackBuilder {
public:
    // Empties `track` and gives it durationSeconds + 1 zeroed slots when durationSeconds > 0.
    TrackBuilder(TelemetryTrack &track, int durationSeconds);

    // False when the track has no slots (nothing added would be kept).
    bool hasSlots() const { return m_hasSlots; }
    // One line: `size` raw bytes (NULs allowed, at most the first 1024 are looked at).
    void addLine(const char *bytes, std::size_t size, std::int64_t ms);
    // Every line of `source`, in order (the same as addLine for each, without a call per line).
    void addAll(MetadataLineSource &source);
    // One report read from another layout, taken as an RMC sentence (and a G line) of its
    // second would be; a report without a fix counts as a void sentence.
    void addFix(const GpsFix &fix);
    // G scaling, average speed and drop-out filling; call once after the last line.
    void finish();

    // The longest line the recording's metadata buffer holds, terminator included.
    static constexpr std::size_t kLineCapacity = 1024;

private:
    void addGps(const char *text, std::size_t length, int second);
    void takeFix(int second, GeoPoint point, std::optional<std::int64_t> utc, std::int32_t speed);
    // The second of a line at `ms`, or -1 when it has no slot.
    int slotOf(std::int64_t ms);
    void addGSample(GSample sample, int second, int magnitude);
    void addGBinary(const unsigned char *buffer, int second);

    TelemetryTrack &m_track;
    Geodesic::Point m_previous;  // the last fix taken, also when it was 0, 0
    std::int64_t m_speedSum = 0;
    std::int32_t m_speedCount = 0;
    std::int32_t m_maxBinaryMagnitude = 0;
    int m_lastSecond = -1;  // -1 until a line with a slot was read
    bool m_hasSlots = false;
    bool m_finished = false;
};
