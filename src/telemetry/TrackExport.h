#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class TelemetryTrack;

// The track of one recording as a file for other programs: CSV (totals as "# " lines, one row
// per second), JSON (totals and every second), GeoJSON (the route and one point per second
// with a fix) and GPX 1.1 (one segment of the seconds with a fix). Times are the camera's clock
// (start from the file name plus the second, no zone) and, where a fix gave one, the
// satellites' UTC time (with "Z"). GPX, whose times are UTC, takes the camera's clock less its
// offset from the satellites where a second has no time of its own, and names no start when
// that offset is unknown. Output is UTF-8.
// Thread contract: pure functions, any thread.
class TrackExport {
public:
    enum class Format { Csv, Gpx, GeoJson, Json };
    // "csv", "gpx", "geojson" or "json"; nothing for any other name.
    static std::optional<Format> formatNamed(const QString &name);

    // `fileName` is the recording's name, shown in the totals.
    static QByteArray write(Format format, const TelemetryTrack &track, const QString &fileName);
    static QByteArray csv(const TelemetryTrack &track, const QString &fileName);
    static QByteArray json(const TelemetryTrack &track, const QString &fileName);
    static QByteArray geoJson(const TelemetryTrack &track, const QString &fileName);
    static QByteArray gpx(const TelemetryTrack &track, const QString &fileName);

    // Seconds [from, to) of one recording's track (slots outside the track are skipped).
    struct Piece {
        const TelemetryTrack *track = nullptr;
        int from = 0;
        int to = 0;
    };
    // GPX of pieces of recordings that follow one another, joined in order in one segment, each
    // second timed by its own recording's clocks as above; `desc` is left out when empty.
    static QByteArray gpx(const std::vector<Piece> &pieces, const QString &name, const QString &desc);
};
