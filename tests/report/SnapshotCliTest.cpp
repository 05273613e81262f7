#include "ProcessRun.h"
#include "ReportCliCard.h"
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
    ASSERT_FALSE(reportcli::card().isEmpty()) << "the sample generator makes the card";
    const QString file = reportcli::recording(reportcli::kTwoCameras);
    QTemporaryDir out;
    const auto run = testsupport::runCli({QStringLiteral("snapshot"), file, QStringLiteral("--at"),
                                          QStringLiteral("15000"), QStringLiteral("--out"), out.path()});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    TelemetryTrack track;
    ASSERT_TRUE(TrackFileLoader::load(file, track));
    const GeoPoint fix = track.positionAt(15);

    ASSERT_TRUE(fix.hasFix());
    for (const char *name : {"front.jpg", "rear.jpg"}) {
        const QString path = out.filePath(QLatin1String(name));
        ASSERT_TRUE(QFileInfo(path).isFile()) << name;
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        image->readMetadata();
        const Exiv2::ExifData &data = image->exifData();
        EXPECT_EQ(tag(data, "Exif.Photo.DateTimeOriginal"), "2024:05:21 09:00:15") << name;
        // The card's settings file names the camera.
        EXPECT_EQ(tag(data, "Exif.Image.Make"), "Brevik") << name;
        EXPECT_EQ(tag(data, "Exif.Image.Model"), "BX-2CH") << name;
        EXPECT_EQ(tag(data, "Exif.GPSInfo.GPSLatitudeRef"), fix.latitude < 0 ? "S" : "N");
        EXPECT_EQ(tag(data, "Exif.GPSInfo.GPSSpeed"), std::to_string(track.speedAt(15)) + "/1");
        const auto lat = data.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"));
        ASSERT_NE(lat, data.end());
        const double degrees = lat->toFloat(0) + lat->toFloat(1) / 60 + lat->toFloat(2) / 3600;
        EXPECT_NEAR(degrees, std::abs(fix.latitude), 1e-5);
    }
}
