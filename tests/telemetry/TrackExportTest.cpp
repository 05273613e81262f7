#include "TrackExport.h"
#include "MemoryLineSource.h"
#include "TelemetryTrack.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {
// Second 0 without a fix, second 1 with a dated fix, second 2 with a fix whose date is
// impossible; the camera started at 09:30:15 on Korean time, its clock right.
TelemetryTrack sampleTrack(bool withStart)
{
    MemoryLineSource source;
    source.add("$GPRMC,003016.00,A,3730.0982,N,12647.3600,E,10.5,0.0,151226,,,A*00", 1000);
    source.add("$GNRMC,003017.00,A,3730.1000,N,12647.3700,E,10.5,0.0,991226,,,A*00", 2000);
    TelemetryTrack track;
    track.build(2, source);
    if (withStart)
        track.setCameraStart(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 15), Qt::UTC).toSecsSinceEpoch());
    return track;
}

// The <time> of each track point, in order.
QStringList gpxTimes(const QByteArray &gpx)
{
    QStringList times;
    QXmlStreamReader xml(gpx);
    bool inPoint = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("trkpt"))
            inPoint = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("trkpt"))
            inPoint = false;
        else if (inPoint && xml.isStartElement() && xml.name() == QLatin1String("time"))
            times += xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return times;
}

// The <time> of <metadata>, or "none".
QString gpxStartTime(const QByteArray &gpx)
{
    QXmlStreamReader xml(gpx);
    bool inMetadata = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("metadata"))
            inMetadata = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("metadata"))
            return QStringLiteral("none");
        else if (inMetadata && xml.isStartElement() && xml.name() == QLatin1String("time"))
            return xml.readElementText();
    }
    return QStringLiteral("none");
}
}  // namespace

TEST(TrackExportTest, SatelliteTimeAndClockOffset)
{
    const TelemetryTrack track = sampleTrack(true);
    const QJsonObject doc = QJsonDocument::fromJson(TrackExport::json(track, QStringLiteral("a \"b\".mp4"))).object();
    EXPECT_EQ(doc.value(QStringLiteral("file")).toString(), QStringLiteral("a \"b\".mp4"));
    EXPECT_EQ(doc.value(QStringLiteral("clockOffsetSeconds")).toInt(), 32400);
    const QJsonArray seconds = doc.value(QStringLiteral("seconds")).toArray();
    ASSERT_EQ(seconds.size(), 3);
    const char *expected[] = {nullptr, "2026-12-15T00:30:16Z", nullptr};
    for (int s = 0; s < 3; ++s) {
        const QJsonValue v = seconds[s].toObject().value(QStringLiteral("gpsTime"));
        EXPECT_EQ(v.isNull(), expected[s] == nullptr) << s;
        if (expected[s]) {
            EXPECT_EQ(v.toString(), QLatin1String(expected[s]));
        }
    }
    EXPECT_NEAR(seconds[1].toObject().value(QStringLiteral("latitude")).toDouble(), 37.5016367, 1e-9);

    const QByteArray csv = TrackExport::csv(track, QStringLiteral("x.mp4"));
    EXPECT_TRUE(csv.contains("# clock_offset_s: 32400\n"));
    EXPECT_TRUE(csv.contains("\n1,2026-12-15T09:30:16,37.5016367,126.7893333,19,0,0,0,0,2026-12-15T00:30:16Z\n"))
        << csv.toStdString();

    // GPX times are UTC: the satellites' where they gave it, else the camera's clock less its
    // offset (9 h here), the start included.
    const QByteArray gpx = TrackExport::gpx(track, QStringLiteral("<x>.mp4"));
    EXPECT_EQ(gpxTimes(gpx),
              QStringList({QStringLiteral("2026-12-15T00:30:16Z"), QStringLiteral("2026-12-15T00:30:17Z")}));
    EXPECT_EQ(gpxStartTime(gpx).toStdString(), "2026-12-15T00:30:15Z");
}

// Without a satellite time the camera clock's zone is unknown: the GPX names no start rather
// than a local time read as UTC, and its points keep the camera's clock without a zone.
TEST(TrackExportTest, GpxWithoutASatelliteTimeNamesNoStart)
{
    MemoryLineSource source;
    source.add("$GPRMC,003017.00,A,3730.1000,N,12647.3700,E,10.5,0.0,991226,,,A*00", 1000);
    TelemetryTrack track;
    track.build(1, source);
    track.setCameraStart(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 15), Qt::UTC).toSecsSinceEpoch());
    ASSERT_FALSE(track.clockOffsetSeconds());
    const QByteArray gpx = TrackExport::gpx(track, QStringLiteral("x.mp4"));
    EXPECT_EQ(gpxStartTime(gpx).toStdString(), "none") << gpx.toStdString();
    EXPECT_EQ(gpxTimes(gpx), QStringList({QStringLiteral("2026-12-15T09:30:16")}));
}

TEST(TrackExportTest, WithoutAStartFromTheName)
{
    const TelemetryTrack track = sampleTrack(false);
    const QJsonObject doc = QJsonDocument::fromJson(TrackExport::json(track, QStringLiteral("x.mp4"))).object();
    EXPECT_TRUE(doc.value(QStringLiteral("clockOffsetSeconds")).isNull());
    EXPECT_TRUE(doc.value(QStringLiteral("start")).isNull());
    EXPECT_TRUE(TrackExport::csv(track, QStringLiteral("x.mp4")).contains("# start: unknown\n"));
    EXPECT_TRUE(TrackExport::csv(track, QStringLiteral("x.mp4")).contains("# clock_offset_s: unknown\n"));
    EXPECT_EQ(gpxTimes(TrackExport::gpx(track, QStringLiteral("x.mp4"))),
              QStringList({QStringLiteral("2026-12-15T00:30:16Z")}));
    EXPECT_EQ(gpxStartTime(TrackExport::gpx(track, QStringLiteral("x.mp4"))).toStdString(), "none");
    const QJsonObject geo = QJsonDocument::fromJson(TrackExport::geoJson(track, QStringLiteral("x.mp4"))).object();
    EXPECT_EQ(geo.value(QStringLiteral("features")).toArray().size(), 3);  // the line and two points
}

// Pieces of recordings in one GPX: each second is timed by its own recording's clocks, the start
// is the first piece's first second, and seconds outside a track or a missing track are skipped.
TEST(TrackExportTest, GpxOfPiecesJoinsTheirSecondsInOrder)
{
    const TelemetryTrack withOffset = sampleTrack(true);
    MemoryLineSource source;
    source.add("$GPRMC,003017.00,A,3730.1000,N,12647.3700,E,10.5,0.0,991226,,,A*00", 1000);
    TelemetryTrack withoutOffset;
    withoutOffset.build(1, source);
    withoutOffset.setCameraStart(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 15), Qt::UTC).toSecsSinceEpoch());
    const QByteArray gpx = TrackExport::gpx({{&withOffset, 2, 99}, {nullptr, 0, 5}, {&withoutOffset, -3, 2}},
                                            QStringLiteral("span.gpx"), QString());
    EXPECT_EQ(gpxTimes(gpx),
              QStringList({QStringLiteral("2026-12-15T00:30:17Z"), QStringLiteral("2026-12-15T09:30:16")}));
    EXPECT_EQ(gpxStartTime(gpx).toStdString(), "2026-12-15T00:30:17Z");
    EXPECT_EQ(TrackExport::gpx({}, QStringLiteral("none.gpx"), QString()).count("<trkpt"), 0);
}
