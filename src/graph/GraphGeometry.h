#pragma once

#include "GraphData.h"

#include <QPoint>
#include <QString>

#include <vector>

// The arithmetic of the speed and G strip: where the curves run, which seconds get a marker
// and where it stands, and the texts of the hover tip and the bookmark question.
// Window-free; stateless.
class GraphGeometry {
public:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 43;
    static constexpr int kMarkerStep = 5;
    static constexpr int kMarkerBaseId = 25000;
    static constexpr int kMarkerWidth = 13;
    static constexpr int kMarkerHeight = 44;
    static constexpr int kSpeedLimitPixels = 32;

    // The number of scale units: the duration, or 100 when it is unknown.
    static int units(int durationSeconds);
    // The seconds that carry a marker pair (marker k stands for second 5k); none without
    // bookmark flags or for 15 units or fewer.
    static std::vector<int> markerSeconds(int durationSeconds, bool hasBookmarkFlags);
    // Left edge of the marker of `second`: its pixel column minus 6.
    static int markerX(const std::vector<int> &sliderPixels, int second);
    static int markerId(int second) { return kMarkerBaseId + second / kMarkerStep; }
    static int markerSecond(int id) { return (id - kMarkerBaseId) * kMarkerStep; }
    // A control id that names a marker of this load.
    static bool isMarkerId(int id, int durationSeconds);

    // Polyline points, one per second 0..duration; empty when nothing is drawn.
    static std::vector<QPoint> speedCurve(const GraphData &data);
    static std::vector<QPoint> gCurve(const GraphData &data);

    // The hover tip of a marker: "mm:ss", or "p %" when the length is unknown; empty for an
    // id outside this load.
    static QString hoverText(int id, int durationSeconds);
    // "[ mm:ss ] message" (or "[ p % ] message") for the bookmark question of a marker.
    static QString promptText(int id, int durationSeconds, const QString &message);

private:
    // Where a marker stands: "mm:ss", or "p %" when the length is unknown.
    static QString placeText(int id, int durationSeconds);
    static std::vector<QPoint> curve(const GraphData &data, const std::vector<std::int32_t> &values, bool speed);
};
