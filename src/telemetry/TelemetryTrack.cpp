/*
 * Fills the track through a TrackBuilder, which writes straight into the private arrays, then
 * answers per-second reads from them. The readers check the second against the array size, so they
 * give defaults before a build, after clear() and after a failed build. The clock offset is worked
 * out afresh on each call and needs the camera start, which build() resets, to be set afterwards.
 */
#include "TelemetryTrack.h"

#include "TrackBuilder.h"

#include <algorithm>
#include <cstdint>

bool TelemetryTrack::build(int durationSeconds, MetadataLineSource &source)
{
    TrackBuilder builder(*this, durationSeconds);
    if (!builder.hasSlots())
        return false;
    builder.addAll(source);
    // Scaling of binary G magnitudes, the average speed and the filling of short speed gaps need
    // all lines, so this comes last.
    builder.finish();
    return true;
}

void TelemetryTrack::clear()
{
    // Swap with empty vectors so the memory of a long recording is given back at once.
    std::vector<GSample>().swap(m_gSamples);
    std::vector<GeoPoint>().swap(m_positions);
    std::vector<std::int32_t>().swap(m_gMagnitude);
    std::vector<std::int32_t>().swap(m_speedKmh);
    std::vector<std::int64_t>().swap(m_gpsTime);
    m_durationSeconds = -1;
    m_cameraStart.reset();
    m_distanceMeters = 0.0;
    m_averageSpeedKmh = 0;
    m_maxSpeedKmh = 0;
}

int TelemetryTrack::durationSecondsFromMs(std::int64_t ms)
{
    if (ms <= 0)
        return 0;
    return int(std::min<std::int64_t>(ms / 1000, INT32_MAX));
}

int TelemetryTrack::speedAt(int second) const
{
    return second >= 0 && second < slotCount() ? m_speedKmh[std::size_t(second)] : 0;
}

GeoPoint TelemetryTrack::positionAt(int second) const
{
    return second >= 0 && second < slotCount() ? m_positions[std::size_t(second)] : GeoPoint{};
}

GSample TelemetryTrack::gSampleAt(int second) const
{
    return second >= 0 && second < slotCount() ? m_gSamples[std::size_t(second)] : GSample{};
}

int TelemetryTrack::gMagnitudeAt(int second) const
{
    return second >= 0 && second < slotCount() ? m_gMagnitude[std::size_t(second)] : 0;
}

std::optional<std::int64_t> TelemetryTrack::gpsTimeAt(int second) const
{
    if (second < 0 || second >= int(m_gpsTime.size()) || m_gpsTime[std::size_t(second)] == kNoGpsTime)
        return std::nullopt;
    return m_gpsTime[std::size_t(second)];
}

std::optional<std::int64_t> TelemetryTrack::clockOffsetSeconds() const
{
    if (!m_cameraStart)
        return std::nullopt;
    std::vector<std::int64_t> offsets;
    for (std::size_t s = 0; s < m_gpsTime.size(); ++s) {
        // A camera start of 1000 and a GPS time of 905 at second 5 give 1000 + 5 - 905 = 100.
        if (m_gpsTime[s] != kNoGpsTime)
            offsets.push_back(*m_cameraStart + std::int64_t(s) - m_gpsTime[s]);
    }
    if (offsets.empty())
        return std::nullopt;
    // The median: a sentence or two from a receiver still settling does not move it.
    const auto middle = offsets.begin() + std::ptrdiff_t((offsets.size() - 1) / 2);
    // For four offsets the index is (4 - 1) / 2 = 1, the lower middle, so the result is one of the
    // offsets.
    std::nth_element(offsets.begin(), middle, offsets.end());
    return *middle;
}
