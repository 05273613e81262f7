#include "GpsBoxReader.h"

#include "Mp4Box.h"

#include <QIODevice>

#include <cmath>

namespace {
std::int32_t g32(std::int16_t milliG)
{
    return std::int32_t(std::lround(double(milliG) * 32.0 / 1000.0));
}
}  // namespace

void GpsBoxReader::parse(const char *data, std::size_t size, std::vector<GpsFix> &fixes)
{
    if (data == nullptr)
        return;
    const std::size_t count = std::min(size / kRecordSize, kMaxRecords);
    for (std::size_t i = 0; i < count; ++i) {
        const char *r = data + i * kRecordSize;
        GpsFix fix;
        fix.ms = std::int64_t(i) * 1000;
        const auto axis = [r](int at) { return std::int16_t(Mp4Box::le32(r + at) & 0xffff); };
        const std::int16_t gx = axis(18), gy = axis(20), gz = axis(22);
        if (gx != 0 || gy != 0 || gz != 0)
            fix.g = GSample{0, g32(gx), g32(gy), g32(gz)};
        const double lat = double(std::int32_t(Mp4Box::le32(r + 8))) / 1e7;
        const double lon = double(std::int32_t(Mp4Box::le32(r + 12))) / 1e7;
        if (r[4] == 'A' && std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0) {
            fix.position = GeoPoint{lat, lon};
            fix.speedKmh = double(Mp4Box::le32(r + 16) & 0xffff) / 10.0;
            const std::uint32_t utc = Mp4Box::le32(r);
            if (utc != 0)
                fix.utc = std::int64_t(utc);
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
    return true;
}
