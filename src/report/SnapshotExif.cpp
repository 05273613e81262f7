#include "SnapshotExif.h"

#include "TelemetryTrack.h"

SnapshotExif SnapshotExif::at(int second, const TelemetryTrack &track)
{
    SnapshotExif exif;
    // The camera's clock has no zone: kept as written, which the track holds as if it were UTC.
    if (const std::optional<std::int64_t> start = track.cameraStart())
        exif.recordedAt = QDateTime::fromSecsSinceEpoch(*start + second, Qt::UTC);
    const GeoPoint fix = track.positionAt(second);
    exif.hasFix = fix.hasFix();
    if (exif.hasFix) {
        exif.latitude = fix.latitude;
        exif.longitude = fix.longitude;
        exif.speedKmh = track.speedAt(second);
    }
    return exif;
}
