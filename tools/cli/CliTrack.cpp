// norvane-cli track: the per-second track of one recording and its totals, as CSV, GPX,
// GeoJSON or JSON.
#include "CliCommand.h"

#include "RecordingName.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"
#include "TripStatsText.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTime>

namespace {

// The recording's start as its name gives it (the camera's local clock); invalid when the name
// is not a recording name or its twelve digits are not a date and time.
QDateTime startFromName(const QString &fileName)
{
    if (!RecordingName::isAccepted(fileName))
        return {};
    const RecordingName::DigitPositions at = RecordingName::digitPositions(RecordingName::layoutOf(fileName));
    const QString digits = fileName.mid(at.date, 6) + fileName.mid(at.time, 6);
    if (digits.size() != 12)
        return {};
    for (QChar c : digits) {
        if (!c.isDigit() || c.unicode() > '9')
            return {};
    }
    auto two = [&](int i) { return digits.mid(i, 2).toInt(); };
    const QDate date(2000 + two(0), two(2), two(4));
    const QTime time(two(6), two(8), two(10));
    if (!date.isValid() || !time.isValid())
        return {};
    // UTC here only keeps the arithmetic free of daylight-saving jumps; the text carries no zone.
    return QDateTime(date, time, Qt::UTC);
}

QString timeText(const QDateTime &start, int second)
{
    return start.isValid() ? start.addSecs(second).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
}

QString coordinate(double degrees)
{
    return QString::number(degrees, 'f', 7);
}

QString metres(double m)
{
    return QString::number(m, 'f', 2);
}

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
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

QString csv(const TelemetryTrack &track, const QString &name, const QDateTime &start)
{
    QString out;
    out += QStringLiteral("# file: %1\n# start: %2\n# duration_s: %3\n# distance_m: %4\n# average_kmh: %5\n# max_kmh: %6\n")
               .arg(oneLine(name), start.isValid() ? timeText(start, 0) : QStringLiteral("unknown"))
               .arg(track.durationSeconds())
               .arg(metres(track.distanceMeters()))
               .arg(track.averageSpeedKmh())
               .arg(track.maxSpeedKmh());
    out += QStringLiteral("second,time,latitude,longitude,speed_kmh,g_x,g_y,g_z,g_magnitude\n");
    for (int s = 0; s < track.slotCount(); ++s) {
        const GeoPoint p = track.positionAt(s);
        const GSample g = track.gSampleAt(s);
        out += QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9\n")
                   .arg(s)
                   .arg(timeText(start, s), p.hasFix() ? coordinate(p.latitude) : QString(),
                        p.hasFix() ? coordinate(p.longitude) : QString())
                   .arg(track.speedAt(s))
                   .arg(g.x)
                   .arg(g.y)
                   .arg(g.z)
                   .arg(track.gMagnitudeAt(s));
    }
    return out;
}

// The time of second s as a JSON value: null when the name gives no start.
QString jsonTime(const QDateTime &start, int s)
{
    return start.isValid() ? cli::jsonString(timeText(start, s)) : QStringLiteral("null");
}

// The recording's name, start and trip totals as JSON members, shared by the two JSON forms.
QString jsonTotals(const TelemetryTrack &track, const QString &name, const QDateTime &start)
{
    return QStringLiteral("\"file\":%1,\"start\":%2,\"durationSeconds\":%3,\"distanceMeters\":%4,"
                          "\"averageSpeedKmh\":%5,\"maxSpeedKmh\":%6")
        .arg(cli::jsonString(name), jsonTime(start, 0))
        .arg(track.durationSeconds())
        .arg(metres(track.distanceMeters()))
        .arg(track.averageSpeedKmh())
        .arg(track.maxSpeedKmh());
}

QString json(const TelemetryTrack &track, const QString &name, const QDateTime &start)
{
    QString out = QLatin1Char('{') + jsonTotals(track, name, start) + QStringLiteral(",\"seconds\":[");
    for (int s = 0; s < track.slotCount(); ++s) {
        const GeoPoint p = track.positionAt(s);
        const GSample g = track.gSampleAt(s);
        out += QStringLiteral("%1\n  {\"second\":%2,\"time\":%3,\"latitude\":%4,\"longitude\":%5,\"speedKmh\":%6,"
                              "\"gX\":%7,\"gY\":%8,\"gZ\":%9,")
                   .arg(s ? QStringLiteral(",") : QString())
                   .arg(s)
                   .arg(jsonTime(start, s),
                        p.hasFix() ? coordinate(p.latitude) : QStringLiteral("null"),
                        p.hasFix() ? coordinate(p.longitude) : QStringLiteral("null"))
                   .arg(track.speedAt(s))
                   .arg(g.x)
                   .arg(g.y)
                   .arg(g.z);
        out += QStringLiteral("\"gMagnitude\":%1}").arg(track.gMagnitudeAt(s));
    }
    out += track.slotCount() ? QStringLiteral("\n]}\n") : QStringLiteral("]}\n");
    return out;
}

QString geoJson(const TelemetryTrack &track, const QString &name, const QDateTime &start)
{
    QStringList features;
    QStringList line;
    for (int s = 0; s < track.slotCount(); ++s) {
        const GeoPoint p = track.positionAt(s);
        if (!p.hasFix())
            continue;  // no reception: nothing to place on a map
        const QString at = QStringLiteral("[%1,%2]").arg(coordinate(p.longitude), coordinate(p.latitude));
        line += at;
        const GSample g = track.gSampleAt(s);
        features += QStringLiteral("{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":%1},"
                                   "\"properties\":{\"second\":%2,\"time\":%3,\"speedKmh\":%4,\"gX\":%5,\"gY\":%6,\"gZ\":%7,"
                                   "\"gMagnitude\":%8}}")
                        .arg(at)
                        .arg(s)
                        .arg(jsonTime(start, s))
                        .arg(track.speedAt(s))
                        .arg(g.x)
                        .arg(g.y)
                        .arg(g.z)
                        .arg(track.gMagnitudeAt(s));
    }
    const QString totals = jsonTotals(track, name, start);
    // A LineString needs two positions; a track with fewer has only its points.
    if (line.size() >= 2)
        features.prepend(QStringLiteral("{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":[%1]},"
                                        "\"properties\":{%2}}")
                             .arg(line.join(u','), totals));
    return QStringLiteral("{\"type\":\"FeatureCollection\",\"properties\":{%1},\"features\":[\n%2\n]}\n")
        .arg(totals, features.join(QStringLiteral(",\n")));
}

QString gpx(const TelemetryTrack &track, const QString &name, const QDateTime &start)
{
    const QString desc = QStringLiteral("Distance %1, average / maximum %2")
                             .arg(TripStatsText::distance(track).trimmed(), TripStatsText::averageMax(track).trimmed());
    QString out = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"Norvane Viewer\" xmlns=\"http://www.topografix.com/GPX/1/1\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        " xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n");
    out += QStringLiteral("  <metadata>\n    <name>%1</name>\n    <desc>%2</desc>\n").arg(xmlEscaped(name), xmlEscaped(desc));
    if (start.isValid())
        out += QStringLiteral("    <time>%1</time>\n").arg(timeText(start, 0));
    out += QStringLiteral("  </metadata>\n  <trk>\n    <name>%1</name>\n    <desc>%2</desc>\n    <trkseg>\n")
               .arg(xmlEscaped(name), xmlEscaped(desc));
    for (int s = 0; s < track.slotCount(); ++s) {
        const GeoPoint p = track.positionAt(s);
        if (!p.hasFix())
            continue;
        out += QStringLiteral("      <trkpt lat=\"%1\" lon=\"%2\">").arg(coordinate(p.latitude), coordinate(p.longitude));
        if (start.isValid())
            out += QStringLiteral("<time>%1</time>").arg(timeText(start, s));
        // Speed as GPX 1.1 has no element for it: in the description, km/h as the viewer shows it.
        out += QStringLiteral("<desc>%1 km/h</desc></trkpt>\n").arg(track.speedAt(s));
    }
    out += QStringLiteral("    </trkseg>\n  </trk>\n</gpx>\n");
    return out;
}

int runTrack(const QStringList &arguments)
{
    QStringList args = arguments;
    QString format = cli::takeOption(args, QStringLiteral("--format"));
    if (format.isNull())
        format = QStringLiteral("csv");
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return cli::fail(QStringLiteral("usage: track FILE [--format csv|gpx|geojson|json]"));
    if (format != QLatin1String("csv") && format != QLatin1String("gpx") && format != QLatin1String("geojson")
        && format != QLatin1String("json"))
        return cli::fail(QStringLiteral("unknown format \"%1\" (csv, gpx, geojson or json)").arg(format));

    const QString path = args.first();
    TelemetryTrack track;
    QString error;
    if (!TrackFileLoader::load(path, track, &error))
        return cli::fail(error);

    const QString name = QFileInfo(path).fileName();
    const QDateTime start = startFromName(name);
    if (format == QLatin1String("gpx"))
        cli::out(gpx(track, name, start));
    else if (format == QLatin1String("geojson"))
        cli::out(geoJson(track, name, start));
    else if (format == QLatin1String("json"))
        cli::out(json(track, name, start));
    else
        cli::out(csv(track, name, start));
    return 0;
}
}  // namespace

NORVANE_CLI_COMMAND("track", "track FILE [--format csv|gpx|geojson|json]", runTrack);
