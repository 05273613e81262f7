#include "SnapshotExif.h"

#include "TelemetryTrack.h"

#include <cmath>

QDateTime SnapshotExif::clockAt(double recId, int second)
{
    if (!(recId > 0) || recId >= 1e12)
        return {};
    const auto digits = static_cast<long long>(std::llround(recId));
    const int yy = int(digits / 10000000000LL);
    const int mo = int(digits / 100000000LL % 100);
    const int dd = int(digits / 1000000LL % 100);
    const int hh = int(digits / 10000 % 100);
    const int mi = int(digits / 100 % 100);
    const int ss = int(digits % 100);
    const QDate date(2000 + yy, mo, dd);
    const QTime time(hh, mi, ss);
    if (!date.isValid() || !time.isValid())
        return {};
    // The camera's clock has no zone: keep it as written.
    return QDateTime(date, time, Qt::UTC).addSecs(second);
}

SnapshotExif SnapshotExif::at(double recId, int second, const TelemetryTrack &track)
{
    SnapshotExif exif;
    exif.recordedAt = clockAt(recId, second);
    const GeoPoint fix = track.positionAt(second);
    exif.hasFix = fix.hasFix();
    if (exif.hasFix) {
        exif.latitude = fix.latitude;
        exif.longitude = fix.longitude;
        exif.speedKmh = track.speedAt(second);
    }
    return exif;
}
