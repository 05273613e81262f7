/*
 * Reads the whole list of fixed-size records from a top-level box into memory, then decodes it
 * record by record. read() finds and loads the box, and parse() appends the fixes, taking their
 * times from the record's index and not from its UTC.
 */
#include "GpsBoxReader.h"

#include "Mp4Box.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>

void GpsBoxReader::parse(const char *data, std::size_t size, std::vector<GpsFix> &fixes)
{
    if (data == nullptr)
        return;
    const std::size_t count = std::min(size / kRecordSize, kMaxRecords);
    for (std::size_t i = 0; i < count; ++i) {
        const char *r = data + i * kRecordSize;
        if (std::all_of(r, r + kRecordSize, [](char c) { return c == 0; }))
            break;
        GpsFix fix;
        fix.ms = std::int64_t(i) * 1000;
        const char latRef = r[16];
        const char lonRef = r[21];
        // Without valid letters or coordinates in range, the fix is still added with its time but
        // no position, speed or UTC, so gaps in reception stay visible.
        if ((latRef == 'N' || latRef == 'S') && (lonRef == 'E' || lonRef == 'W')) {
            // A stored 4723845 is 4723.845, that is 47 degrees and 23.845 minutes, or about
            // 47.3974; 'S' makes it negative.
            const double lat =
                GpsFix::fromDegreesMinutes(double(Mp4Box::le32(r + 17)) / 1000.0) * (latRef == 'S' ? -1.0 : 1.0);
            const double lon =
                GpsFix::fromDegreesMinutes(double(Mp4Box::le32(r + 22)) / 1000.0) * (lonRef == 'W' ? -1.0 : 1.0);
            if (std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0) {
                fix.position = GeoPoint{lat, lon};
                fix.speedKmh = double(Mp4Box::le32(r + 12)) / 1000.0;
                const std::uint32_t utc = Mp4Box::le32(r + 8);
                if (utc != 0)
                    fix.utc = std::int64_t(utc);
            }
        }
        fixes.push_back(fix);
    }
}

bool GpsBoxReader::read(QIODevice &file, std::vector<GpsFix> &fixes)
{
    Mp4Box box;
    if (!Mp4Box::find(file, 0, file.size(), Mp4Box::tag("GPS "), box))
        return false;
    const std::int64_t cap = std::int64_t(kMaxRecords * kRecordSize);
    const QByteArray payload = Mp4Box::read(file, box.payload(), std::min(box.size - box.header, cap));
    parse(payload.constData(), std::size_t(payload.size()), fixes);
    // Finding the box is enough for true, even if it yields no records.
    return true;
}
