#pragma once

#include "PlaceCache.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// "Find recordings here" without its window: the point and radius as typed, the search, and the
// rows the result list shows. Window-free; any thread.
class PlaceSearch {
public:
    static constexpr double kDefaultRadiusMeters = 100;
    static constexpr double kMaxRadiusMeters = 10000;

    struct Point {
        double latitude = 0;
        double longitude = 0;
    };
    using Near = std::function<std::vector<PlaceCache::Moment>(double latitude, double longitude, double radius)>;

    struct Row {
        QString recording;  // relative to the card folder
        int second = 0;
        QString secondText;  // "01:05" from the recording's start
        QString time;        // the camera's clock, "2026-05-01 10:00:09"; "-" when unknown
        QString speed;       // "42 km/h"
    };

    // "37.5, 126.9", "37.5 126.9" or "37.5;126.9"; nothing outside -90..90 and -180..180.
    static std::optional<Point> parsePoint(const QString &text);
    // Metres, above 0 and at most kMaxRadiusMeters; empty text is the default.
    static std::optional<double> parseRadius(const QString &text);
    // The point as the field shows it.
    static QString pointText(const Point &point);
    static Row row(const PlaceCache::Moment &moment);
    static std::vector<Row> rows(const std::vector<PlaceCache::Moment> &moments);
};
