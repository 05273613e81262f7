/*
 * Runs the command line's track command on a sample recording and compares what it prints with the
 * same file loaded in-process through TrackFileLoader. drivingRecording picks the file and
 * secondsWithFix lists the seconds that must appear as points; both feed the checks on GPX, CSV,
 * JSON and GeoJSON. The GPX goes through gpsbabel as an outside reader, while the other formats
 * are parsed here. A last test covers arguments that must be refused. The sample card has to exist
 * in the build directory before any of this runs.
 */
#include "ProcessRun.h"
#include "SampleCard.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The macro must expand to a string literal, because it is joined with the path at compile time.
const QString kCard = QStringLiteral(NORVANE_BINARY_DIR "/testdata/card");
using testsupport::ProcessRun;
using testsupport::runCli;

// A recording of the card that has positions, and its track read in-process.
const SampleRecording &drivingRecording()
{
    // Static, so the list is made once and the returned reference stays valid until the program
    // ends.
    static const std::vector<SampleRecording> all = SampleCard::recordings();
    for (const SampleRecording &r : all) {
        if (r.hasMetadata && !r.recipe.drive.parked && r.recipe.drive.gpsAcquireSeconds > 0)
            return r;  // a few seconds without a fix at the start: they must be left out
    }
    // Second choice: any moving recording with metadata, even one that has a fix from the start.
    // GpxLoadsInGpsbabel still insists on some seconds without a fix.
    for (const SampleRecording &r : all) {
        if (r.hasMetadata && !r.recipe.drive.parked)
            return r;
    }
    // Needs at least one recording in the list, since front() on an empty vector is undefined.
    return all.front();
}

// Seconds come out in ascending order, so entry i belongs to the i-th point written by formats
// that leave out seconds without a fix.
std::vector<int> secondsWithFix(const TelemetryTrack &t)
{
    std::vector<int> s;
    for (int i = 0; i < t.slotCount(); ++i) {
        if (t.positionAt(i).hasFix())
            s.push_back(i);
    }
    return s;
}
}  // namespace

// GPX as a real consumer reads it: gpsbabel must return the track's points, in order.
TEST(TrackCliTest, GpxLoadsInGpsbabel)
{
    const SampleRecording &rec = drivingRecording();
    const QString path = kCard + u'/' + rec.relativePath;
    TelemetryTrack track;
    ASSERT_TRUE(TrackFileLoader::load(path, track));
    const std::vector<int> fixes = secondsWithFix(track);
    ASSERT_GT(fixes.size(), 10u);
    // If every second had a fix, the row count below could not show that seconds without one are
    // left out.
    ASSERT_LT(int(fixes.size()), track.slotCount());  // some seconds have no fix

    const ProcessRun gpx = runCli({QStringLiteral("track"), path, QStringLiteral("--format"), QStringLiteral("gpx")});
    ASSERT_EQ(gpx.exitCode, 0) << gpx.err.toStdString();
    const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
    // Comes after the command has run, so its exit code is checked even where gpsbabel is missing.
    // GTEST_SKIP leaves the test at this point.
    if (gpsbabel.isEmpty())
        GTEST_SKIP() << "gpsbabel not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("out.gpx"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(gpx.out);
    // Closing flushes the buffered bytes; gpsbabel opens the file by name and could otherwise see
    // only part of it.
    f.close();

    // The dash after -F sends the csv to standard output, where it is captured without a second
    // file.
    const ProcessRun csv = testsupport::runProcess(
        gpsbabel, {QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), file, QStringLiteral("-o"),
                   QStringLiteral("csv"), QStringLiteral("-F"), QStringLiteral("-")});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    // Anything gpsbabel prints as a warning counts as a failure, even when it exits with 0.
    EXPECT_TRUE(csv.err.trimmed().isEmpty()) << csv.err.toStdString();
    const QList<QByteArray> rows = csv.out.trimmed().split('\n');
    // Must be an ASSERT, because the loop uses the index of a fix to pick a row.
    ASSERT_EQ(std::size_t(rows.size()), fixes.size());
    // Rounding to five decimals moves a value by up to 5e-6 degrees, so the tolerance of 6e-6
    // leaves a little room above that. Latitude is the first column.
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        const QList<QByteArray> cols = rows[qsizetype(i)].split(',');
        ASSERT_GE(cols.size(), 2);
        const GeoPoint p = track.positionAt(fixes[i]);
        // gpsbabel's csv writes five decimals.
        EXPECT_NEAR(cols[0].trimmed().toDouble(), p.latitude, 6e-6) << i;
        EXPECT_NEAR(cols[1].trimmed().toDouble(), p.longitude, 6e-6) << i;
    }
}

TEST(TrackCliTest, CsvJsonAndGeoJson)
{
    const SampleRecording &rec = drivingRecording();
    const QString path = kCard + u'/' + rec.relativePath;
    TelemetryTrack track;
    ASSERT_TRUE(TrackFileLoader::load(path, track));
    const std::vector<int> fixes = secondsWithFix(track);
    const QString start = rec.start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));

    // CSV (the default): totals as comments, then one row per second with its clock time.
    const ProcessRun csv = runCli({QStringLiteral("track"), path});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    QList<QByteArray> rows;
    // Drops the comment lines with the totals and the empty piece after the final newline, so that
    // rows[0] is the header.
    for (const QByteArray &l : csv.out.split('\n')) {
        if (!l.isEmpty() && !l.startsWith('#'))
            rows.push_back(l);
    }
    ASSERT_EQ(rows.size(), track.slotCount() + 1);
    EXPECT_EQ(rows[0], "second,time,latitude,longitude,speed_kmh,g_x,g_y,g_z,g_magnitude,gps_time");
    // The header takes row 0, so second n is in row n + 1 and second 5 in row 6.
    const QList<QByteArray> second5 = rows[6].split(',');
    ASSERT_EQ(second5.size(), 10);
    EXPECT_EQ(second5[0], "5");
    EXPECT_EQ(QString::fromLatin1(second5[1]), rec.start.addSecs(5).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    EXPECT_EQ(second5[4].toInt(), track.speedAt(5));
    EXPECT_EQ(second5[8].toInt(), track.gMagnitudeAt(5));
    EXPECT_TRUE(csv.out.contains(QStringLiteral("# max_kmh: %1\n").arg(track.maxSpeedKmh()).toUtf8()));
    // The sample camera keeps local time, nine hours ahead of the satellites' UTC.
    const int offset = rec.recipe.drive.utcOffsetSeconds;
    EXPECT_TRUE(csv.out.contains(QStringLiteral("# clock_offset_s: %1\n").arg(offset).toUtf8()))
        << csv.out.toStdString();
    // UTC is the camera time minus the offset: with 32400 s, 09:00:05 on the camera is 00:00:05Z.
    // The Z in the format is plain text and converts nothing, so the subtraction has to do it.
    const QString utcOfFix = rec.start.addSecs(fixes.at(0) - offset).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    EXPECT_EQ(QString::fromLatin1(rows[fixes.at(0) + 1].split(',').value(9)), utcOfFix);
    // If second 0 has a fix it is also the first entry of fixes, so utcOfFix is its time.
    // Otherwise the column must be there but empty.
    EXPECT_EQ(rows[1].split(',').value(9), track.positionAt(0).hasFix() ? utcOfFix.toLatin1() : QByteArray());

    // JSON: every second, null positions where there is no fix.
    const ProcessRun json = runCli({QStringLiteral("track"), path, QStringLiteral("--format=json")});
    ASSERT_EQ(json.exitCode, 0);
    QJsonParseError perr;
    const QJsonObject doc = QJsonDocument::fromJson(json.out, &perr).object();
    // Text that does not parse yields an empty object, so this check reports the real cause before
    // the lookups below fail on missing values.
    ASSERT_EQ(perr.error, QJsonParseError::NoError) << perr.errorString().toStdString();
    EXPECT_EQ(doc.value(QStringLiteral("start")).toString(), start);
    EXPECT_EQ(doc.value(QStringLiteral("maxSpeedKmh")).toInt(), track.maxSpeedKmh());
    EXPECT_NEAR(doc.value(QStringLiteral("distanceMeters")).toDouble(), track.distanceMeters(), 0.01);
    EXPECT_EQ(doc.value(QStringLiteral("clockOffsetSeconds")).toInt(), offset);
    const QJsonArray seconds = doc.value(QStringLiteral("seconds")).toArray();
    ASSERT_EQ(seconds.size(), track.slotCount());
    // Unlike GPX, no second is dropped, so the array index is the second itself. Position and GPS
    // time are null in exactly the same seconds, while G values are expected in all of them.
    for (int s = 0; s < track.slotCount(); ++s) {
        const QJsonObject o = seconds[s].toObject();
        EXPECT_EQ(o.value(QStringLiteral("latitude")).isNull(), !track.positionAt(s).hasFix()) << s;
        EXPECT_EQ(o.value(QStringLiteral("gZ")).toInt(), track.gSampleAt(s).z) << s;
        EXPECT_EQ(o.value(QStringLiteral("gpsTime")).isNull(), !track.positionAt(s).hasFix()) << s;
    }

    // GeoJSON: the route as a line plus one point per second with a fix, [longitude, latitude].
    const ProcessRun geo =
        runCli({QStringLiteral("track"), path, QStringLiteral("--format"), QStringLiteral("geojson")});
    ASSERT_EQ(geo.exitCode, 0);
    const QJsonObject fc = QJsonDocument::fromJson(geo.out, &perr).object();
    ASSERT_EQ(perr.error, QJsonParseError::NoError) << perr.errorString().toStdString();
    const QJsonArray features = fc.value(QStringLiteral("features")).toArray();
    // One feature for the line plus one per fix, so features[0] is the route and features[1] the
    // first second with a fix.
    ASSERT_EQ(std::size_t(features.size()), fixes.size() + 1);
    const QJsonObject line = features[0].toObject().value(QStringLiteral("geometry")).toObject();
    EXPECT_EQ(line.value(QStringLiteral("type")).toString(), QStringLiteral("LineString"));
    EXPECT_EQ(std::size_t(line.value(QStringLiteral("coordinates")).toArray().size()), fixes.size());
    const QJsonObject first = features[1].toObject();
    const QJsonArray at =
        first.value(QStringLiteral("geometry")).toObject().value(QStringLiteral("coordinates")).toArray();
    // Longitude comes first, the reverse of the CSV columns, so swapped axes would fail here. The
    // tolerance of 1e-7 degrees is about a centimetre on the ground.
    EXPECT_NEAR(at[0].toDouble(), track.positionAt(fixes[0]).longitude, 1e-7);
    EXPECT_NEAR(at[1].toDouble(), track.positionAt(fixes[0]).latitude, 1e-7);
    EXPECT_EQ(first.value(QStringLiteral("properties")).toObject().value(QStringLiteral("second")).toInt(), fixes[0]);
}

TEST(TrackCliTest, BadArguments)
{
    const SampleRecording &rec = drivingRecording();
    const QString path = kCard + u'/' + rec.relativePath;
    struct Case {
        QStringList args;
        const char *message;
    };
    // The format case names an existing recording, so the format is the only thing wrong with it.
    // The last case passes the card directory, which exists but is no file and gets the same
    // message as a missing one.
    const std::vector<Case> cases = {
        {{QStringLiteral("track")}, "usage"},
        {{QStringLiteral("track"), path, QStringLiteral("--format"), QStringLiteral("kml")}, "unknown format"},
        {{QStringLiteral("track"), kCard + QStringLiteral("/no-such.mp4")}, "file does not exist"},
        {{QStringLiteral("track"), kCard}, "file does not exist"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ProcessRun r = runCli(c.args);
        // Refused arguments give exit code 2 and leave standard output empty, with the message on
        // standard error, so a script that redirects the output does not take an error text for a
        // track.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}
