#include "ProcessRun.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

namespace {
std::string tag(const Exiv2::ExifData &data, const char *key)
{
    const auto it = data.findKey(Exiv2::ExifKey(key));
    return it == data.end() ? std::string() : it->toString();
}
}  // namespace

TEST(SnapshotCli, PicturesCarryTheRecordingClockAndTheTrackFix)
{
    const QString file = QStringLiteral(NORVANE_BINARY_DIR "/testdata/card/240521_090000_I0.mp4");
    if (!QFileInfo(file).isFile())
        GTEST_SKIP() << "sample card missing";
    QTemporaryDir out;
    const auto run = testsupport::runCli({QStringLiteral("snapshot"), file, QStringLiteral("--at"),
                                          QStringLiteral("15000"), QStringLiteral("--out"), out.path()});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    TelemetryTrack track;
    ASSERT_TRUE(TrackFileLoader::load(file, track));
    const GeoPoint fix = track.positionAt(15);

    for (const char *name : {"front.jpg", "rear.jpg"}) {
        const QString path = out.filePath(QLatin1String(name));
        if (!QFileInfo(path).isFile())
            continue;  // a one-camera file
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        image->readMetadata();
        const Exiv2::ExifData &data = image->exifData();
        EXPECT_EQ(tag(data, "Exif.Photo.DateTimeOriginal"), "2024:05:21 09:00:15") << name;
        // The card's settings file names the camera.
        EXPECT_EQ(tag(data, "Exif.Image.Make"), "Brevik") << name;
        EXPECT_EQ(tag(data, "Exif.Image.Model"), "BX-2CH") << name;
        if (fix.hasFix()) {
            EXPECT_EQ(tag(data, "Exif.GPSInfo.GPSLatitudeRef"), fix.latitude < 0 ? "S" : "N");
            EXPECT_EQ(tag(data, "Exif.GPSInfo.GPSSpeed"), std::to_string(track.speedAt(15)) + "/1");
            const auto lat = data.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"));
            ASSERT_NE(lat, data.end());
            const double degrees = lat->toFloat(0) + lat->toFloat(1) / 60 + lat->toFloat(2) / 3600;
            EXPECT_NEAR(degrees, std::abs(fix.latitude), 1e-5);
        }
    }
    EXPECT_TRUE(QFileInfo(out.filePath(QStringLiteral("front.jpg"))).isFile());
}
