/*
 * Checks the steps behind a snapshot one by one: the file names, the record of clock and position,
 * and the JPEG that carries it. Pictures are written to a temporary folder and read back with
 * QImage and Exiv2, and with exiftool where it is installed, so the tags are judged by readers
 * independent of the writer. Failing writes are covered as well.
 */
#include "SnapshotWriter.h"
#include "CaptureNames.h"
#include "TelemetryTrack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

namespace {
QImage picture(QSize size)
{
    // A QImage made from a size has undefined pixels until it is filled.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    return image;
}

std::string tag(const Exiv2::ExifData &data, const char *key)
{
    const auto it = data.findKey(Exiv2::ExifKey(key));
    return it == data.end() ? std::string() : it->toString();
}
}  // namespace

TEST(CaptureNames, LocalTimeNamesFrontAndRear)
{
    // Single digits are padded: 7 March, 9:05:04 becomes 20260307_090504. The folder is given once
    // with a closing slash and once without, and both must give a single slash.
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 4));
    EXPECT_EQ(CaptureNames::front(QStringLiteral("/p/capture/"), t), "/p/capture/20260307_090504_front.jpg");
    EXPECT_EQ(CaptureNames::rear(QStringLiteral("/p/capture"), t), "/p/capture/20260307_090504_rear.jpg");
}

TEST(SnapshotExif, ClockFromTheCameraStartPlusPosition)
{
    TelemetryTrack track;
    // The track has no camera start yet, so a position alone gives no clock time.
    EXPECT_FALSE(SnapshotExif::at(3, track).recordedAt.isValid());  // no start from the name
    // The start is ten seconds before midnight, so position 15 must carry into the next day:
    // 23:59:50 + 15 s = 00:00:05 on 8 March.
    track.setCameraStart(QDateTime(QDate(2026, 3, 7), QTime(23, 59, 50), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(SnapshotExif::at(15, track).recordedAt, QDateTime(QDate(2026, 3, 8), QTime(0, 0, 5), Qt::UTC));
}

TEST(SnapshotWriter, WritesJpegWithTheRecordAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("front.jpg"));
    SnapshotExif exif;
    exif.recordedAt = QDateTime(QDate(2026, 3, 7), QTime(10, 16, 5), Qt::UTC);
    exif.make = QStringLiteral("Norvane");
    exif.model = QStringLiteral("NV-2");
    exif.hasFix = true;
    exif.latitude = 37.5665;
    // A negative longitude must come out as a positive value with the reference W, as checked
    // below.
    exif.longitude = -126.978;
    exif.speedKmh = 87;
    QString error;
    ASSERT_TRUE(SnapshotWriter::write(picture({640, 360}), path, exif, &error)) << error.toStdString();
    EXPECT_EQ(QImage(path).size(), QSize(640, 360));

    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    const Exiv2::ExifData &data = image->exifData();
    EXPECT_EQ(tag(data, "Exif.Photo.DateTimeOriginal"), "2026:03:07 10:16:05");
    EXPECT_EQ(tag(data, "Exif.Image.Make"), "Norvane");
    EXPECT_EQ(tag(data, "Exif.Image.Model"), "NV-2");
    EXPECT_EQ(tag(data, "Exif.GPSInfo.GPSLatitudeRef"), "N");
    EXPECT_EQ(tag(data, "Exif.GPSInfo.GPSLongitudeRef"), "W");
    EXPECT_EQ(tag(data, "Exif.GPSInfo.GPSSpeedRef"), "K");
    // The speed is a rational with denominator 1, in km/h as the reference K says.
    EXPECT_EQ(tag(data, "Exif.GPSInfo.GPSSpeed"), "87/1");
    // 37.5665 = 37 deg 33 min 59.4 s
    EXPECT_EQ(tag(data, "Exif.GPSInfo.GPSLatitude"), "37/1 33/1 594000/10000");

    // exiftool, where installed, agrees
    const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (!exiftool.isEmpty()) {
        QProcess p;
        // -n asks for plain numbers and -s3 for values without tag names, so the output is one
        // line per tag in the order asked.
        p.start(exiftool, {QStringLiteral("-n"), QStringLiteral("-s3"), QStringLiteral("-GPSLatitude"),
                           QStringLiteral("-GPSLongitude"), QStringLiteral("-DateTimeOriginal"), path});
        ASSERT_TRUE(p.waitForFinished());
        // The output ends with a line break; skipping empty parts keeps the count at three.
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_NEAR(lines[0].toDouble(), 37.5665, 1e-4);
        EXPECT_NEAR(lines[1].toDouble(), -126.978, 1e-4);
        EXPECT_EQ(lines[2], "2026:03:07 10:16:05");
    }
}

TEST(SnapshotWriter, NoFixNoClockWritesNoSuchTagsAndAnUnwritableFolderFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.jpg"));
    // A default SnapshotExif has neither a fix nor a valid time. The write must still succeed,
    // just without those tags.
    ASSERT_TRUE(SnapshotWriter::write(picture({320, 180}), path, SnapshotExif()));
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    EXPECT_EQ(tag(image->exifData(), "Exif.GPSInfo.GPSLatitude"), "");
    EXPECT_EQ(tag(image->exifData(), "Exif.Photo.DateTimeOriginal"), "");

    QString error;
    // The folder "missing" was never made. The writer must fail and say why, not create it.
    EXPECT_FALSE(SnapshotWriter::write(picture({8, 8}), dir.filePath(QStringLiteral("missing/x.jpg")), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    // A null image is refused too, and no file may be left behind under its name.
    EXPECT_FALSE(SnapshotWriter::write(QImage(), dir.filePath(QStringLiteral("null.jpg")), {}, &error));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("null.jpg"))));
}
