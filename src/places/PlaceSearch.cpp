/*
 * Turns typed text into a checked point and radius, and found moments into display strings. Both
 * parsers return nothing for a bad value instead of correcting it, so a caller tests the optional
 * before searching. rows() keeps the order it is given, so row i belongs to moment i.
 */
#include "PlaceSearch.h"

#include <QRegularExpression>

#include <cmath>

std::optional<PlaceSearch::Point> PlaceSearch::parsePoint(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    // A run of blanks, commas and semicolons counts as one separator. A decimal comma therefore
    // splits a number: "37,5 126,9" gives four parts and is refused.
    const QStringList parts = text.trimmed().split(separators, Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return std::nullopt;
    bool latOk = false, lonOk = false;
    const double lat = parts[0].toDouble(&latOk);
    const double lon = parts[1].toDouble(&lonOk);
    if (!latOk || !lonOk || !std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180)
        return std::nullopt;
    return Point{lat, lon};
}

std::optional<double> PlaceSearch::parseRadius(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return kDefaultRadiusMeters;
    bool ok = false;
    const double radius = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(radius) || radius <= 0 || radius > kMaxRadiusMeters)
        return std::nullopt;
    return radius;
}

QString PlaceSearch::pointText(const Point &point)
{
    return QString::asprintf("%.6f, %.6f", point.latitude, point.longitude);
}

PlaceSearch::Row PlaceSearch::row(const PlaceCache::Moment &moment)
{
    Row r;
    r.recording = moment.recording;
    r.second = moment.second;
    // Minutes are not carried into hours: second 3725 shows as "62:05".
    r.secondText = QString::asprintf("%02d:%02d", moment.second / 60, moment.second % 60);
    r.time = moment.cameraTime.isValid() ? moment.cameraTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                         : QStringLiteral("-");
    r.speed = QStringLiteral("%1 km/h").arg(moment.speedKmh);
    return r;
}

std::vector<PlaceSearch::Row> PlaceSearch::rows(const std::vector<PlaceCache::Moment> &moments)
{
    std::vector<Row> all;
    all.reserve(moments.size());
    for (const PlaceCache::Moment &m : moments)
        all.push_back(row(m));
    return all;
}
