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
    m_durationSeconds = -1;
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
