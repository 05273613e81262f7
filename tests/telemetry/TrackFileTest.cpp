#include "Geodesic.h"
#include "MemoryLineSource.h"
#include "SampleCard.h"
#include "SampleDrive.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {
const QString kCard = QStringLiteral(NORVANE_BINARY_DIR "/testdata/card");

int kmh(double knots)
{
    return int(knots * 1.852);
}
}  // namespace

// Every recording of the sample card, read from its file, against the route the generator
// drove: positions and speeds of each second, the totals, and the same track as the lines
// the generator wrote (so reading the file loses nothing).
TEST(TrackFileTest, SampleCardTracksFollowTheRoute)
{
    const std::vector<SampleRecording> recordings = SampleCard::recordings();
    ASSERT_FALSE(recordings.empty());
    int checkedWithMetadata = 0;
    for (const SampleRecording &rec : recordings) {
        SCOPED_TRACE(rec.relativePath.toStdString());
        TelemetryTrack track;
        QString error;
        ASSERT_TRUE(TrackFileLoader::load(kCard + u'/' + rec.relativePath, track, &error)) << error.toStdString();
        ASSERT_EQ(track.durationSeconds(), rec.durationSeconds);
        ASSERT_EQ(track.slotCount(), rec.durationSeconds + 1);
        if (!rec.hasMetadata) {
            EXPECT_EQ(track.distanceMeters(), 0.0);
            EXPECT_EQ(track.maxSpeedKmh(), 0);
            for (int s = 0; s < track.slotCount(); ++s)
                EXPECT_FALSE(track.positionAt(s).hasFix());
            continue;
        }
        ++checkedWithMetadata;

        MemoryLineSource written;
        for (const SampleLine &l : SampleCard::metadataLines(rec))
            written.add(std::string_view(l.bytes.constData(), std::size_t(l.bytes.size())), l.ms);
        TelemetryTrack fromLines;
        fromLines.build(rec.durationSeconds, written);
        for (int s = 0; s < track.slotCount(); ++s) {
            EXPECT_EQ(track.speedAt(s), fromLines.speedAt(s)) << s;
            EXPECT_EQ(track.positionAt(s).latitude, fromLines.positionAt(s).latitude) << s;
            EXPECT_EQ(track.gSampleAt(s).x, fromLines.gSampleAt(s).x) << s;
            EXPECT_EQ(track.gMagnitudeAt(s), fromLines.gMagnitudeAt(s)) << s;
        }
        EXPECT_EQ(track.distanceMeters(), fromLines.distanceMeters());

        const std::vector<RoutePoint> route = SampleCard::route(rec);
        ASSERT_EQ(int(route.size()), rec.durationSeconds);
        int maximum = 0, count = 0;
        long sum = 0;
        for (int s = 0; s < int(route.size()); ++s) {
            const RoutePoint &r = route[std::size_t(s)];
            const GeoPoint p = track.positionAt(s);
            if (r.status == 'A') {
                // ddmm.mmmm read with the camera's truncating integer arithmetic: within a
                // ten-thousandth of a minute of the written value.
                EXPECT_NEAR(p.latitude, r.latitude, 2e-6) << s;
                EXPECT_NEAR(p.longitude, r.longitude, 2e-6) << s;
                EXPECT_EQ(track.speedAt(s), kmh(r.speedKnots)) << s;
                maximum = std::max(maximum, kmh(r.speedKnots));
                if (kmh(r.speedKnots) > 0) {
                    sum += kmh(r.speedKnots);
                    ++count;
                }
            } else {
                // No fix (status V, empty fields) or an ignored sentence (empty status): no
                // position; the speed is 0 unless a drop-out was bridged.
                EXPECT_FALSE(p.hasFix()) << s;
                EXPECT_TRUE(track.speedAt(s) == 0 || (s > 0 && track.speedAt(s) == track.speedAt(s - 1))) << s;
            }
        }
        EXPECT_EQ(track.maxSpeedKmh(), maximum);
        EXPECT_EQ(track.averageSpeedKmh(), count ? int(sum / count) : 0);

        // The distance against what the generator's car covered between its first and last fix
        // (2 %: the sum of one-second chords cuts the corners of the loop),
        // for drives without a gap in reception (a gap leaves its metres out of the total).
        const DrivePlan &drive = rec.recipe.drive;
        if (drive.gpsAcquireSeconds == 0 && drive.tunnelStart < 0 && !drive.parked) {
            const SampleDrive model(drive);
            const double driven = model.distanceAt(rec.durationSeconds - 1) - model.distanceAt(0);
            if (driven > 50.0) {
                EXPECT_NEAR(track.distanceMeters(), driven, driven * 0.02);
            }
        }
    }
    EXPECT_GT(checkedWithMetadata, 0);
}

TEST(TrackFileTest, FilesThatAreNotRecordings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TelemetryTrack track;
    QString error;
    EXPECT_FALSE(TrackFileLoader::load(dir.filePath(QStringLiteral("missing.mp4")), track, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(track.isEmpty());

    QFile junk(dir.filePath(QStringLiteral("240521_090000_I0.mp4")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    error.clear();
    EXPECT_FALSE(TrackFileLoader::load(junk.fileName(), track, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(track.isEmpty());
}
