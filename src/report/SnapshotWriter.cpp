/*
 * Builds the whole file in memory before touching the disk: the picture is encoded to JPEG bytes,
 * Exiv2 adds the record to them, and the tagged bytes are written to the target path. A failure
 * while encoding or tagging therefore leaves a file already at that path as it was. The record's
 * fields are optional, and those without a value get no key.
 */
#include "SnapshotWriter.h"

#include <QBuffer>
#include <QSaveFile>

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <string>

namespace {

// Degrees as three rationals: whole degrees, whole minutes, seconds to 1/10000.
Exiv2::URationalValue dms(double degrees)
{
    // The sign is dropped because EXIF keeps the hemisphere in a separate key. 37.5665 gives 37/1,
    // then 33.99 minutes as 33/1, then 59.4 seconds as 594000/10000.
    const double a = std::fabs(degrees);
    const auto whole = static_cast<std::uint32_t>(a);
    const double minutes = (a - whole) * 60.0;
    const auto wholeMinutes = static_cast<std::uint32_t>(minutes);
    const auto seconds = static_cast<std::uint32_t>(std::llround((minutes - wholeMinutes) * 60.0 * 10000.0));
    Exiv2::URationalValue value;
    value.value_ = {{whole, 1}, {wholeMinutes, 1}, {seconds, 10000}};
    return value;
}

void fill(Exiv2::ExifData &data, const SnapshotExif &exif)
{
    if (exif.recordedAt.isValid()) {
        const std::string when = exif.recordedAt.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toStdString();
        data["Exif.Photo.DateTimeOriginal"] = when;
        data["Exif.Image.DateTime"] = when;
    }
    if (!exif.make.isEmpty())
        data["Exif.Image.Make"] = exif.make.toStdString();
    if (!exif.model.isEmpty())
        data["Exif.Image.Model"] = exif.model.toStdString();
    if (exif.hasFix) {
        // The version is four separate bytes, so it goes through a byte value and not as text.
        Exiv2::DataValue version(Exiv2::unsignedByte);
        version.read("2 2 0 0");
        data["Exif.GPSInfo.GPSVersionID"] = version;
        // The only place the sign survives: -33.5 becomes "S" with 33/1, 30/1, 0/10000. Zero
        // counts as north and, below, east.
        data["Exif.GPSInfo.GPSLatitudeRef"] = exif.latitude < 0 ? "S" : "N";
        data["Exif.GPSInfo.GPSLatitude"] = dms(exif.latitude);
        data["Exif.GPSInfo.GPSLongitudeRef"] = exif.longitude < 0 ? "W" : "E";
        data["Exif.GPSInfo.GPSLongitude"] = dms(exif.longitude);
        data["Exif.GPSInfo.GPSSpeedRef"] = "K";
        Exiv2::URationalValue speed;
        // The rational is unsigned: without the clamp a speed of -1 would wrap to 4294967295.
        speed.value_ = {{std::uint32_t(std::max(exif.speedKmh, 0)), 1}};
        data["Exif.GPSInfo.GPSSpeed"] = speed;
    }
}

}  // namespace

bool SnapshotWriter::write(const QImage &image, const QString &path, const SnapshotExif &exif, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "JPG"))
            return fail(QStringLiteral("cannot encode the picture"));
    }
    try {
        auto tagged =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(jpeg.constData()), long(jpeg.size()));
        // Read before filling, so that metadata the encoder wrote is kept when the record is
        // written back.
        tagged->readMetadata();
        fill(tagged->exifData(), exif);
        tagged->writeMetadata();
        Exiv2::BasicIo &io = tagged->io();
        // The tagged file lives in Exiv2's own buffer, and reading starts at the current position,
        // so it is rewound to fetch the whole of it.
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf bytes = io.read(long(io.size()));
        jpeg = QByteArray(reinterpret_cast<const char *>(bytes.pData_), int(bytes.size_));
    } catch (const std::exception &e) {
        return fail(QStringLiteral("cannot add the EXIF record: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    // The checks run in order and stop at the first failure; without a commit the temporary file
    // is discarded.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}
