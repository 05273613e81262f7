#include "FreeGpsReader.h"

#include "Mp4Box.h"
#include "UtcTime.h"

#include <QIODevice>

#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr std::size_t kRecordEnd = 0x5c;        // the record's last field ends here
constexpr std::size_t kDoubleRecordEnd = 0x7c;  // the same for the layout with doubles
constexpr std::size_t kTextLength = 1024;       // where a block's RMC sentence is looked for
// Cameras put the first block within the first megabytes of the media data; a file without one
// there is not read on to its end.
constexpr std::int64_t kScanFirst = 4 * 1024 * 1024;
constexpr std::int64_t kChunk = 1024 * 1024;
constexpr char kSignature[] = "freeGPS ";

bool hasSignature(const char *block, std::size_t size)
{
    return size >= 12 && std::memcmp(block + 4, kSignature, 8) == 0;
}

float leFloat(const char *p)
{
    const std::uint32_t bits = Mp4Box::le32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::int32_t leInt(const char *p)
{
    return std::int32_t(Mp4Box::le32(p));
}

// ddmm.mmmm as a float is 0 or at least 1; an integer in 1e-7 degrees read as a float is a
// tiny number (or not a number at all).
bool plausibleFloat(float value)
{
    return std::isfinite(value) && (value == 0.0f || (std::fabs(value) >= 1.0f && std::fabs(value) <= 18100.0f));
}
double leDouble(const char *p)
{
    const std::uint64_t bits = std::uint64_t(Mp4Box::le32(p + 4)) << 32 | Mp4Box::le32(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int field(const char *p)
{
    return int(std::min<std::uint32_t>(Mp4Box::le32(p), 9999));
}

// The layout with doubles: hour, minute, second at 0x30, the status at 0x3c, latitude (double,
// ddmm.mmmm) at 0x40 with 'N'/'S' at 0x48, longitude at 0x50 with 'E'/'W' at 0x58, speed
// (double, knots) at 0x60, year - 2000, month, day at 0x70.
bool parseDoubles(const char *data, GpsFix &fix)
{
    const auto utc = UtcTime::seconds(2000 + std::min(field(data + 0x70), 199), field(data + 0x74), field(data + 0x78),
                                      field(data + 0x30), field(data + 0x34), field(data + 0x38));
    if (!utc)
        return false;
    fix = GpsFix{};
    const double lat = GpsFix::fromDegreesMinutes(leDouble(data + 0x40)),
                 lon = GpsFix::fromDegreesMinutes(leDouble(data + 0x50));
    const double kmh = leDouble(data + 0x60) * 1.852;
    if (data[0x3c] != 'A' || !(lat > 0.0 && lat <= 90.0 && lon > 0.0 && lon <= 180.0))
        return true;
    fix.position = GeoPoint{data[0x48] == 'S' ? -lat : lat, data[0x58] == 'W' ? -lon : lon};
    fix.speedKmh = kmh > 0.0 && kmh < 1000.0 ? kmh : 0.0;
    fix.utc = utc;
    return true;
}
// The text layout: the camera's date and time as 14 digits at byte 52 and an RMC sentence in the
// block; with a fix, the G axes as 32-bit numbers in 1/256 g at byte 68.
bool parseText(const char *data, std::size_t size, GpsFix &fix)
{
    const QByteArrayView block(data, qsizetype(std::min(size, kTextLength)));
    qsizetype at = block.indexOf(QByteArrayView("RMC,"));
    if (at < 3 || block[at - 3] != '$')
        return false;
    qsizetype stop = at;
    while (stop < block.size() && block[stop] != '*' && block[stop] != '\0' && block[stop] != '\r'
           && block[stop] != '\n')
        ++stop;
    const QList<QByteArray> f = block.sliced(at, stop - at).toByteArray().split(',');
    if (f.size() < 10)
        return false;
    const auto utc = UtcTime::fromRmc(f[1].toStdString(), f[9].toStdString());
    if (!utc)
        return false;
    fix = GpsFix{};
    bool latOk = false, lonOk = false;
    const double lat = GpsFix::fromDegreesMinutes(f[3].toDouble(&latOk)),
                 lon = GpsFix::fromDegreesMinutes(f[5].toDouble(&lonOk));
    if (f[2] != "A" || !latOk || !lonOk || !(lat > 0.0 && lat <= 90.0 && lon > 0.0 && lon <= 180.0))
        return true;
    fix.position = GeoPoint{f[4] == "S" ? -lat : lat, f[6] == "W" ? -lon : lon};
    const double kmh = f[7].toDouble() * 1.852;
    fix.speedKmh = kmh > 0.0 && kmh < 1000.0 ? kmh : 0.0;
    fix.utc = utc;
    int axes[3];
    for (int i = 0; i < 3; ++i)
        axes[i] =
            int(std::clamp(double(std::int32_t(Mp4Box::le32(data + 68 + 4 * i))) / 256.0 * 32.0, -1000.0, 1000.0));
    if (axes[0] != 0 || axes[1] != 0 || axes[2] != 0)
        fix.g = GSample{0, axes[0], axes[1], axes[2]};
    return true;
}
}  // namespace

bool FreeGpsReader::parseBlock(const char *data, std::size_t size, GpsFix &fix)
{
    if (data == nullptr || size < kRecordEnd || !hasSignature(data, size))
        return false;
    // Never past the block's own end (what follows may be the next block).
    if (const std::size_t declared = Mp4Box::be32(data); declared >= kRecordEnd)
        size = std::min(size, declared);
    bool dated = true;
    for (std::size_t i = 52; i < 66; ++i)
        dated = dated && data[i] >= '0' && data[i] <= '9';
    if (dated)
        return parseText(data, size, fix);
    if (size >= kDoubleRecordEnd && (data[0x3c] == 'A' || data[0x3c] == 'V')
        && std::memcmp(data + 0x3d, "\0\0\0", 3) == 0 && (data[0x48] == 'N' || data[0x48] == 'S')
        && (data[0x58] == 'E' || data[0x58] == 'W'))
        return parseDoubles(data, fix);
    const char *r = data + 0x30;
    std::uint32_t v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = Mp4Box::le32(r + 4 * i);
    const int year = v[3] < 100 ? int(v[3]) + 2000 : int(std::min<std::uint32_t>(v[3], 9999));
    const auto utc = UtcTime::seconds(year, int(std::min<std::uint32_t>(v[4], 99)),
                                      int(std::min<std::uint32_t>(v[5], 99)), int(std::min<std::uint32_t>(v[0], 99)),
                                      int(std::min<std::uint32_t>(v[1], 99)), int(std::min<std::uint32_t>(v[2], 99)));
    const char status = data[0x48], ns = data[0x49], ew = data[0x4a];
    if (!utc || (ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W'))
        return false;
    fix = GpsFix{};
    if (status != 'A')
        return true;  // the receiver had no fix this second
    const float latF = leFloat(data + 0x4c), lonF = leFloat(data + 0x50), speedF = leFloat(data + 0x54);
    double lat, lon, kmh;
    const bool integers = std::memcmp(data + 16, "IQS", 3) == 0 || !plausibleFloat(latF) || !plausibleFloat(lonF);
    if (integers) {
        lat = std::abs(double(leInt(data + 0x4c))) / 1e7;
        lon = std::abs(double(leInt(data + 0x50))) / 1e7;
        kmh = double(leInt(data + 0x54)) / 100.0 * 3.6;
    } else {
        lat = GpsFix::fromDegreesMinutes(latF);
        lon = GpsFix::fromDegreesMinutes(lonF);
        kmh = std::isfinite(speedF) ? double(speedF) * 1.852 : 0.0;
    }
    if (!(lat > 0.0 && lat <= 90.0 && lon > 0.0 && lon <= 180.0))
        return true;
    fix.position = GeoPoint{ns == 'S' ? -lat : lat, ew == 'W' ? -lon : lon};
    fix.speedKmh = kmh > 0.0 && kmh < 1000.0 ? kmh : 0.0;
    fix.utc = utc;
    return true;
}

bool FreeGpsReader::readIndexed(QIODevice &file, std::vector<GpsFix> &fixes)
{
    Mp4Box moov, table;
    if (!Mp4Box::find(file, 0, file.size(), Mp4Box::tag("moov"), moov)
        || !Mp4Box::find(file, moov.payload(), moov.end(), Mp4Box::tag("gps "), table))
        return false;
    const std::int64_t payload = table.size - table.header;
    if (payload < 8)
        return true;
    const QByteArray head = Mp4Box::read(file, table.payload(), 8);
    if (head.size() < 8)
        return true;
    const std::uint64_t listed = Mp4Box::be32(head.constData() + 4);
    const std::uint64_t room = std::uint64_t(payload - 8) / 8;
    const std::size_t count = std::size_t(std::min<std::uint64_t>({listed, room, kMaxBlocks}));
    const QByteArray entries = Mp4Box::read(file, table.payload() + 8, std::int64_t(count) * 8);
    for (std::size_t i = 0; i + 1 <= std::size_t(entries.size()) / 8; ++i) {
        const std::uint32_t at = Mp4Box::be32(entries.constData() + i * 8);
        const std::uint32_t size = Mp4Box::be32(entries.constData() + i * 8 + 4);
        if (size < kRecordEnd || std::int64_t(at) + std::int64_t(size) > file.size())
            continue;  // points outside the file
        const QByteArray block = Mp4Box::read(file, at, std::min<std::int64_t>(size, kTextLength));
        GpsFix fix;
        if (parseBlock(block.constData(), std::size_t(block.size()), fix)) {
            fix.ms = std::int64_t(i) * 1000;
            fixes.push_back(fix);
        }
    }
    return true;
}

bool FreeGpsReader::readScanned(QIODevice &file, std::vector<GpsFix> &fixes)
{
    Mp4Box mdat;
    if (!Mp4Box::find(file, 0, file.size(), Mp4Box::tag("mdat"), mdat))
        return false;
    const std::int64_t end = mdat.end();
    std::size_t blocks = 0;
    // Chunks overlap by 11 bytes so a signature cut by a chunk's end is whole in the next (the
    // next is searched from its byte 4, so none is taken twice). The blocks' own sizes are not
    // used to skip ahead.
    for (std::int64_t at = mdat.payload(); at + 12 <= end && blocks < kMaxBlocks;) {
        if (blocks == 0 && at - mdat.payload() >= kScanFirst)
            break;
        const QByteArray chunk = Mp4Box::read(file, at, std::min(kChunk, end - at));
        if (chunk.size() < 12)
            break;
        const QByteArrayView view(chunk);
        for (qsizetype hit = view.indexOf(QByteArrayView(kSignature, 8), 4); hit >= 0 && blocks < kMaxBlocks;
             hit = view.indexOf(QByteArrayView(kSignature, 8), hit + 8)) {
            const std::int64_t blockAt = at + hit - 4;
            const QByteArray block =
                hit - 4 + qsizetype(kTextLength) <= chunk.size()
                    ? chunk.mid(hit - 4, qsizetype(kTextLength))
                    : Mp4Box::read(file, blockAt, std::min<std::int64_t>(kTextLength, end - blockAt));
            GpsFix fix;
            if (parseBlock(block.constData(), std::size_t(block.size()), fix)) {
                fix.ms = std::int64_t(blocks) * 1000;
                fixes.push_back(fix);
                ++blocks;
            }
        }
        at += chunk.size() - 11;
    }
    return blocks > 0;
}
