/*
 * Runs the snapshot command on sample recordings and checks the pictures it leaves in a temporary
 * folder. One test reads the EXIF tags back with Exiv2 and compares position and speed with the
 * telemetry loaded straight from the same recording, so those expectations follow the sample data.
 * The other reads the frame barcode in each picture, which tells the camera and the moment it came
 * from.
 */
#include "FrameBarcode.h"
#include "ProcessRun.h"
#include "ReportCliCard.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

namespace {
std::string tag(const Exiv2::ExifData &data, const char *key)
{
    // A missing tag gives an empty string instead of dereferencing end(), so a failed comparison
    // shows "" for it.
    const auto it = data.findKey(Exiv2::ExifKey(key));
    return it == data.end() ? std::string() : it->toString();
}
}  // namespace

TEST(SnapshotCli, PicturesCarryTheRecordingClockAndTheTrackFix)
{
    ASSERT_FALSE(reportcli::card().isEmpty()) << "the sample generator makes the card";
    const QString file = reportcli::recording(reportcli::kTwoCameras);
    QTemporaryDir out;
    // The position is in milliseconds: 15000 is second 15, checked below as 09:00:15 and looked up
    // as positionAt(15).
    const auto run = testsupport::runCli({QStringLiteral("snapshot"), file, QStringLiteral("--at"),
                                          QStringLiteral("15000"), QStringLiteral("--out"), out.path()});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    TelemetryTrack track;
    ASSERT_TRUE(TrackFileLoader::load(file, track));
    const GeoPoint fix = track.positionAt(15);

    // Without a fix there is no position to hold the GPS tags against, so the test stops here.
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
        // The tag holds degrees, minutes and seconds without a sign; the hemisphere is in
        // GPSLatitudeRef. Hence the absolute value in the comparison.
        const double degrees = lat->toFloat(0) + lat->toFloat(1) / 60 + lat->toFloat(2) / 3600;
        EXPECT_NEAR(degrees, std::abs(fix.latitude), 1e-5);
    }
}

// A camera that writes the front and the rear to a file each: the snapshot of the front's file
// takes the rear camera's picture from the rear's file, at the same moment.
TEST(SnapshotCli, APairsRearPictureComesFromItsOwnFile)
{
    QTemporaryDir card;
    ASSERT_TRUE(card.isValid());
    RecordingRecipe recipe;
    recipe.drive.start = QDateTime(QDate(2024, 5, 21), QTime(9, 0, 0), Qt::UTC);
    recipe.drive.durationSeconds = 3;
    for (const bool rear : {false, true})
        ASSERT_FALSE(SampleRecordingWriter::writeCameraFile(card.path(), recipe, rear).isEmpty());
    QTemporaryDir out;
    // Only the front's path is passed. Its name carries the recipe's start, 2024-05-21 09:00:00.
    const auto run =
        testsupport::runCli({QStringLiteral("snapshot"), card.filePath(QStringLiteral("20240521_090000_NF.mp4")),
                             QStringLiteral("--at"), QStringLiteral("1000"), QStringLiteral("--out"), out.path()});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    for (const int channel : {0, 1}) {
        const QImage picture(out.filePath(QLatin1String(channel ? "rear.jpg" : "front.jpg")));
        ASSERT_FALSE(picture.isNull()) << channel;
        const std::optional<FrameCode> code = FrameBarcode::read(picture);
        ASSERT_TRUE(code) << channel;
        EXPECT_EQ(code->channel, channel);
        // 1000 ms at 30 frames a second is frame 30, for both cameras.
        EXPECT_EQ(code->frame, 30);
    }
}
