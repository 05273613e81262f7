#pragma once

#include "GSample.h"
#include "GeoPoint.h"

#include <cstdint>
#include <optional>
#include <vector>

class MetadataLineSource;

// Per-second track of one recording, built once from its metadata lines when it is opened:
// G axes and impact magnitude, position, speed and satellite (UTC) time per second, and the
// trip totals.
// Readers index the arrays with a second from 0 to durationSeconds(); when durationSeconds()
// is 0 or less there are no arrays and the track counts as empty.
// Thread contract: not thread-safe; build and read it on one thread (the player's).
class TelemetryTrack {
public:
    TelemetryTrack() = default;

    // Replaces the track with the one read from `source`. durationSeconds is the recording's
    // length in whole seconds (ms / 1000, truncated). Returns false when the track is empty
    // (durationSeconds 0 or less, or no memory for its slots).
    bool build(int durationSeconds, MetadataLineSource &source);
    // Back to "no recording open": durationSeconds -1, no arrays, totals 0.
    void clear();
    // Whole seconds of a duration in milliseconds (truncated); 59 900 ms gives 59, i.e. 60 slots.
    static int durationSecondsFromMs(std::int64_t ms);

    int durationSeconds() const { return m_durationSeconds; }
    bool isEmpty() const { return m_speedKmh.empty(); }
    // durationSeconds + 1 slots, or 0 for an empty track.
    int slotCount() const { return int(m_speedKmh.size()); }

    const std::vector<GSample> &gSamples() const { return m_gSamples; }
    const std::vector<GeoPoint> &positions() const { return m_positions; }
    const std::vector<std::int32_t> &gMagnitude() const { return m_gMagnitude; }
    const std::vector<std::int32_t> &speedKmh() const { return m_speedKmh; }

    // Bounds-checked reads: 0 / no fix / zero sample for a second without a slot.
    int speedAt(int second) const;
    GeoPoint positionAt(int second) const;
    GSample gSampleAt(int second) const;
    int gMagnitudeAt(int second) const;
    // UTC time of `second` from its RMC sentence, in seconds since 1970; nothing for a second
    // without a fix or whose sentence has no valid date and time.
    std::optional<std::int64_t> gpsTimeAt(int second) const;

    // The camera's clock at second 0 (the start its file name gives), as seconds since 1970 of
    // that wall-clock time read as if it were UTC; nothing when the name gives none. build()
    // and clear() forget it; the file loader sets it after building.
    std::optional<std::int64_t> cameraStart() const { return m_cameraStart; }
    void setCameraStart(std::optional<std::int64_t> start) { m_cameraStart = start; }
    // Camera clock minus GPS time (the camera's time zone plus its drift), the median over
    // the seconds with a GPS time; nothing without such a second or without a camera start.
    std::optional<std::int64_t> clockOffsetSeconds() const;

    double distanceMeters() const { return m_distanceMeters; }
    int averageSpeedKmh() const { return m_averageSpeedKmh; }
    int maxSpeedKmh() const { return m_maxSpeedKmh; }

private:
    friend class TrackBuilder;
    static constexpr std::int64_t kNoGpsTime = INT64_MIN;

    std::int32_t m_durationSeconds = -1;
    std::vector<GSample> m_gSamples;
    std::vector<GeoPoint> m_positions;
    std::vector<std::int32_t> m_gMagnitude;
    std::vector<std::int32_t> m_speedKmh;
    std::vector<std::int64_t> m_gpsTime;  // kNoGpsTime where unknown
    std::optional<std::int64_t> m_cameraStart;
    double m_distanceMeters = 0.0;
    std::int32_t m_averageSpeedKmh = 0;
    std::int32_t m_maxSpeedKmh = 0;
};
