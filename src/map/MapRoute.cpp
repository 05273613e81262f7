/*
 * Serialises the route as compact JSON in which each fix is a bare array, so its order of second,
 * latitude, longitude is fixed; a route without lines gives an empty "lines" array.
 */
#include "MapRoute.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray MapRoute::toJson() const
{
    QJsonArray all;
    for (const Line &line : lines) {
        QJsonArray points;
        for (const Point &p : line.points)
            points.append(QJsonArray{p.second, p.latitude, p.longitude});
        all.append(QJsonObject{{QStringLiteral("r"), line.recording},
                               {QStringLiteral("s"), line.strong ? 1 : 0},
                               {QStringLiteral("p"), points}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("lines"), all}}).toJson(QJsonDocument::Compact);
}
