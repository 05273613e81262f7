#include "TrackExport.h"

#include "TelemetryTrack.h"
#include "TripStatsText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace {

// The camera's clock at `second`: its start plus the second, without a zone (the camera does
// not say which it keeps). Empty when the name gives no start.
QString cameraTime(const TelemetryTrack &track, int second)
{
    const std::optional<std::int64_t> start = track.cameraStart();
    if (!start)
        return {};
    return QDateTime::fromSecsSinceEpoch(*start + second, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// The satellites' UTC time of `second`, ISO 8601 with "Z"; empty without one.
QString gpsTime(const TelemetryTrack &track, int second)
{
    const std::optional<std::int64_t> utc = track.gpsTimeAt(second);
    return utc ? QDateTime::fromSecsSinceEpoch(*utc, Qt::UTC).toString(Qt::ISODate) : QString();
}

// UTC of `second`: the satellites' own time, else the camera's clock less its offset from
// them; empty when neither is known.
QString utcTime(const TelemetryTrack &track, int second)
{
    if (const QString own = gpsTime(track, second); !own.isEmpty())
        return own;
    const std::optional<std::int64_t> start = track.cameraStart();
    const std::optional<std::int64_t> offset = track.clockOffsetSeconds();
    if (!start || !offset)
        return {};
    return QDateTime::fromSecsSinceEpoch(*start + second - *offset, Qt::UTC).toString(Qt::ISODate);
}

QString coordinateText(double degrees)
{
    return QString::number(degrees, 'f', 7);
}

QString metresText(double m)
{
    return QString::number(m, 'f', 2);
}

// Numbers in JSON carry as many decimals as the text forms (7 for degrees, about 1 cm; 2 for
// metres); QJsonDocument writes the shortest text that reads back as the rounded value.
double rounded(double value, double scale)
{
    return std::round(value * scale) / scale;
}

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// A file name may hold any byte but '/' and NUL; a line break in it would end the comment.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'?';
    }
    return text;
}

// The recording's name, start and trip totals, shared by the two JSON forms.
QJsonObject totals(const TelemetryTrack &track, const QString &fileName)
{
    const std::optional<std::int64_t> offset = track.clockOffsetSeconds();
    return QJsonObject{
        {QStringLiteral("file"), fileName},
        {QStringLiteral("start"), textOrNull(cameraTime(track, 0))},
        {QStringLiteral("durationSeconds"), track.durationSeconds()},
        {QStringLiteral("distanceMeters"), rounded(track.distanceMeters(), 100.0)},
        {QStringLiteral("averageSpeedKmh"), track.averageSpeedKmh()},
        {QStringLiteral("maxSpeedKmh"), track.maxSpeedKmh()},
        {QStringLiteral("clockOffsetSeconds"), offset ? QJsonValue(qint64(*offset)) : QJsonValue(QJsonValue::Null)},
    };
}

// What a second holds besides its position, shared by JSON and the GeoJSON points.
QJsonObject secondValues(const TelemetryTrack &track, int s)
{
    const GSample g = track.gSampleAt(s);
    return QJsonObject{
        {QStringLiteral("second"), s},
        {QStringLiteral("time"), textOrNull(cameraTime(track, s))},
        {QStringLiteral("gpsTime"), textOrNull(gpsTime(track, s))},
        {QStringLiteral("speedKmh"), track.speedAt(s)},
        {QStringLiteral("gX"), g.x},
        {QStringLiteral("gY"), g.y},
        {QStringLiteral("gZ"), g.z},
        {QStringLiteral("gMagnitude"), track.gMagnitudeAt(s)},
    };
}

QJsonArray lonLat(const GeoPoint &p)
{
    return QJsonArray{rounded(p.longitude, 1e7), rounded(p.latitude, 1e7)};
}

}  // namespace

std::optional<TrackExport::Format> TrackExport::formatNamed(const QString &name)
{
    if (name == QLatin1String("csv"))
        return Format::Csv;
    if (name == QLatin1String("gpx"))
        return Format::Gpx;
    if (name == QLatin1String("geojson"))
        return Format::GeoJson;
    if (name == QLatin1String("json"))
        return Format::Json;
    return std::nullopt;
}

QByteArray TrackExport::write(Format format, const TelemetryTrack &track, const QString &fileName)
{
    switch (format) {
    case Format::Gpx: return gpx(track, fileName);
    case Format::GeoJson: return geoJson(track, fileName);
    case Format::Json: return json(track, fileName);
    case Format::Csv: break;
    }
    return csv(track, fileName);
}

QByteArray TrackExport::csv(const TelemetryTrack &track, const QString &fileName)
{
    const std::optional<std::int64_t> offset = track.clockOffsetSeconds();
    const QString start = cameraTime(track, 0);
    QString out = QStringLiteral("# file: %1\n# start: %2\n# duration_s: %3\n# distance_m: %4\n# average_kmh: %5\n"
                                 "# max_kmh: %6\n# clock_offset_s: %7\n")
                      .arg(oneLine(fileName), start.isEmpty() ? QStringLiteral("unknown") : start)
                      .arg(track.durationSeconds())
                      .arg(metresText(track.distanceMeters()))
                      .arg(track.averageSpeedKmh())
                      .arg(track.maxSpeedKmh())
                      .arg(offset ? QString::number(*offset) : QStringLiteral("unknown"));
    // gps_time comes last, so readers of the older columns find them where they were.
    out += QStringLiteral("second,time,latitude,longitude,speed_kmh,g_x,g_y,g_z,g_magnitude,gps_time\n");
    for (int s = 0; s < track.slotCount(); ++s) {
        const GeoPoint p = track.positionAt(s);
        const GSample g = track.gSampleAt(s);
        out += QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,")
                   .arg(s)
                   .arg(cameraTime(track, s), p.hasFix() ? coordinateText(p.latitude) : QString(),
                        p.hasFix() ? coordinateText(p.longitude) : QString())
                   .arg(track.speedAt(s))
                   .arg(g.x)
                   .arg(g.y)
                   .arg(g.z)
                   .arg(track.gMagnitudeAt(s));
        out += gpsTime(track, s) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

QByteArray TrackExport::json(const TelemetryTrack &track, const QString &fileName)
{
    QJsonArray seconds;
    for (int s = 0; s < track.slotCount(); ++s) {
        const GeoPoint p = track.positionAt(s);
        QJsonObject second = secondValues(track, s);
        second.insert(QStringLiteral("latitude"), p.hasFix() ? QJsonValue(rounded(p.latitude, 1e7)) : QJsonValue());
        second.insert(QStringLiteral("longitude"), p.hasFix() ? QJsonValue(rounded(p.longitude, 1e7)) : QJsonValue());
        seconds.append(second);
    }
    QJsonObject root = totals(track, fileName);
    root.insert(QStringLiteral("seconds"), seconds);
    return QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray TrackExport::geoJson(const TelemetryTrack &track, const QString &fileName)
{
    const QJsonObject trackTotals = totals(track, fileName);
    QJsonArray features;
    QJsonArray line;
    for (int s = 0; s < track.slotCount(); ++s) {
        const GeoPoint p = track.positionAt(s);
        if (!p.hasFix())
            continue;  // no reception: nothing to place on a map
        line.append(lonLat(p));
        features.append(QJsonObject{
            {QStringLiteral("type"), QStringLiteral("Feature")},
            {QStringLiteral("geometry"), QJsonObject{{QStringLiteral("type"), QStringLiteral("Point")},
                                                     {QStringLiteral("coordinates"), lonLat(p)}}},
            {QStringLiteral("properties"), secondValues(track, s)},
        });
    }
    // A LineString needs two positions; a track with fewer has only its points.
    if (line.size() >= 2)
        features.prepend(QJsonObject{
            {QStringLiteral("type"), QStringLiteral("Feature")},
            {QStringLiteral("geometry"), QJsonObject{{QStringLiteral("type"), QStringLiteral("LineString")},
                                                     {QStringLiteral("coordinates"), line}}},
            {QStringLiteral("properties"), trackTotals},
        });
    const QJsonObject root{
        {QStringLiteral("type"), QStringLiteral("FeatureCollection")},
        {QStringLiteral("properties"), trackTotals},
        {QStringLiteral("features"), features},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray TrackExport::gpx(const TelemetryTrack &track, const QString &fileName)
{
    const QString desc = QStringLiteral("Distance %1, average / maximum %2")
                             .arg(TripStatsText::distance(track).trimmed(), TripStatsText::averageMax(track).trimmed());
    return gpx({Piece{&track, 0, track.slotCount()}}, fileName, desc);
}

QByteArray TrackExport::gpx(const std::vector<Piece> &pieces, const QString &name, const QString &desc)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("gpx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("Norvane Viewer"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.topografix.com/GPX/1/1"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    xml.writeAttribute(QStringLiteral("xsi:schemaLocation"),
                       QStringLiteral("http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd"));
    xml.writeStartElement(QStringLiteral("metadata"));
    xml.writeTextElement(QStringLiteral("name"), name);
    if (!desc.isEmpty())
        xml.writeTextElement(QStringLiteral("desc"), desc);
    // GPX times are UTC; without a satellite time the camera's zone is unknown, so none is said.
    if (!pieces.empty() && pieces.front().track) {
        const Piece &first = pieces.front();
        if (const QString start = utcTime(*first.track, first.from); !start.isEmpty())
            xml.writeTextElement(QStringLiteral("time"), start);
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("trk"));
    xml.writeTextElement(QStringLiteral("name"), name);
    if (!desc.isEmpty())
        xml.writeTextElement(QStringLiteral("desc"), desc);
    xml.writeStartElement(QStringLiteral("trkseg"));
    for (const Piece &piece : pieces) {
        if (!piece.track)
            continue;
        const TelemetryTrack &track = *piece.track;
        for (int s = std::max(piece.from, 0); s < std::min(piece.to, track.slotCount()); ++s) {
            const GeoPoint p = track.positionAt(s);
            if (!p.hasFix())
                continue;
            xml.writeStartElement(QStringLiteral("trkpt"));
            xml.writeAttribute(QStringLiteral("lat"), coordinateText(p.latitude));
            xml.writeAttribute(QStringLiteral("lon"), coordinateText(p.longitude));
            // UTC where it is known, the camera's clock (no zone) otherwise.
            const QString utc = utcTime(track, s);
            const QString time = utc.isEmpty() ? cameraTime(track, s) : utc;
            if (!time.isEmpty())
                xml.writeTextElement(QStringLiteral("time"), time);
            // Speed as GPX 1.1 has no element for it: in the description, km/h as the viewer shows it.
            xml.writeTextElement(QStringLiteral("desc"), QStringLiteral("%1 km/h").arg(track.speedAt(s)));
            xml.writeEndElement();
        }
    }
    xml.writeEndDocument();
    return out;
}
