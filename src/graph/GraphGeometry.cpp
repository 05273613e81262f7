/*
 * Turns a recording's per-second arrays into pixel positions and marker texts. Both curves share
 * curve(), which pairs each second's slider column with a height, while markers are mapped from
 * second to control id and back. A recording of unknown length gets no curves, but its markers use
 * the same arithmetic on a scale of 100 units.
 */
#include "GraphGeometry.h"

#include <algorithm>

int GraphGeometry::units(int durationSeconds)
{
    return durationSeconds < 1 ? 100 : durationSeconds;
}

std::vector<int> GraphGeometry::markerSeconds(int durationSeconds, bool hasBookmarkFlags)
{
    std::vector<int> seconds;
    // For 21 units the loop stops before 20, giving 5, 10 and 15.
    const int n = units(durationSeconds);
    if (!hasBookmarkFlags || n <= 15)
        return seconds;
    // The last second before the end never gets one, so a marker never sits on the right edge.
    for (int i = 1; i < n - 1 && int(seconds.size()) <= n / kMarkerStep; ++i)
        if (i % kMarkerStep == 0)
            seconds.push_back(i);
    return seconds;
}

int GraphGeometry::markerX(const std::vector<int> &sliderPixels, int second)
{
    if (sliderPixels.empty())
        return -6;
    // A second beyond the table takes the last column; the 6 centres the 13 pixel wide marker on
    // it.
    const int clamped = std::clamp(second, 0, int(sliderPixels.size()) - 1);
    return sliderPixels[size_t(clamped)] - 6;
}

bool GraphGeometry::isMarkerId(int id, int durationSeconds)
{
    // The bound counts units, not markers: 21 seconds admit ids up to 25020, so code that indexes
    // markers needs its own check.
    return id > kMarkerBaseId && id <= kMarkerBaseId + units(durationSeconds) - 1;
}

std::vector<QPoint> GraphGeometry::curve(const GraphData &data, const std::vector<std::int32_t> &values, bool speed)
{
    std::vector<QPoint> points;
    if (data.durationSeconds <= 0 || values.empty() || data.sliderPixels.empty())
        return points;
    const int last = std::min({data.durationSeconds, int(data.sliderPixels.size()) - 1});
    points.reserve(size_t(last) + 1);
    for (int i = 0; i <= last; ++i) {
        const int value = i < int(values.size()) ? values[size_t(i)] : 0;
        // Speed is scaled by 0.2 and held inside the strip; G arrives already limited.
        const int h = speed ? std::min(int(value * 0.2), kSpeedLimitPixels) : value;
        // Y grows downwards: a speed of 100 gives h 20 and y 21, 160 or more gives h 32 and y 9,
        // and a missing value lies at y 41.
        points.emplace_back(data.sliderPixels[size_t(i)], kHeight - h - 2);
    }
    return points;
}

std::vector<QPoint> GraphGeometry::speedCurve(const GraphData &data)
{
    return curve(data, data.speedKmh, true);
}

std::vector<QPoint> GraphGeometry::gCurve(const GraphData &data)
{
    return curve(data, data.gMagnitude, false);
}

QString GraphGeometry::placeText(int id, int durationSeconds)
{
    const int s = markerSecond(id);
    if (durationSeconds < 1)
        return QStringLiteral("%1 %").arg(s);
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString GraphGeometry::hoverText(int id, int durationSeconds)
{
    return isMarkerId(id, durationSeconds) ? placeText(id, durationSeconds) : QString();
}

QString GraphGeometry::promptText(int id, int durationSeconds, const QString &message)
{
    // The two-argument arg() fills both places in one pass, so a percent sign in either text is
    // not taken as a placeholder.
    return QStringLiteral("[ %1 ] %2").arg(placeText(id, durationSeconds), message);
}
