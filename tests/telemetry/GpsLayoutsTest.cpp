// The other cameras' GPS layouts read from fixtures built here from their public descriptions:
// each with a fix, without one, across midnight UTC, cut short and with offsets outside the file.
#include "FreeGpsReader.h"
#include "GpmfReader.h"
#include "GpsBoxReader.h"
#include "GpxSidecarReader.h"
#include "MemoryLineSource.h"
#include "NmeaSidecarReader.h"
#include "TelemetryTrack.h"
#include "TrackBuilder.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {
// 2026-12-31 23:59:59 UTC and the second after it.
constexpr std::int64_t kLastSecondOfYear = 1798761599;

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray leFloat(float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, 4);
    return le32(bits);
}

QByteArray box(const char *type, const QByteArray &payload)
{
    return be32(quint32(8 + payload.size())) + QByteArray(type, 4) + payload;
}

struct Clock {
    int hh, mm, ss, yy, mo, dd;
};

// A free GPS block of 0x100 bytes; `integers` writes the variant with 1e-7 degrees and m/s x 100.
QByteArray freeBlock(Clock c, char status, double lat, double lon, double speed, bool integers = false)
{
    QByteArray b = be32(0x100) + "freeGPS ";
    b += integers ? QByteArray("IQS_TEST") : QByteArray(8, '\0');
    b.resize(0x30, '\0');
    for (int v : {c.hh, c.mm, c.ss, c.yy, c.mo, c.dd})
        b += le32(quint32(v));
    b += status;
    b += lat < 0 ? 'S' : 'N';
    b += lon < 0 ? 'W' : 'E';
    b += '\0';
    if (integers) {
        b += le32(quint32(qint32(std::abs(lat) * 1e7))) + le32(quint32(qint32(std::abs(lon) * 1e7)))
             + le32(quint32(qint32(speed)));
    } else {
        b += leFloat(float(std::abs(lat))) + leFloat(float(std::abs(lon))) + leFloat(float(speed));
    }
    b.resize(0x100, '\0');
    return b;
}

QByteArray leDouble(double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    return le32(quint32(bits)) + le32(quint32(bits >> 32));
}

// The block layout with doubles: time at 0x30, status word, latitude, 'N'/'S' word, longitude,
// 'E'/'W' word, speed (knots), heading, then year - 2000, month, day.
QByteArray freeDoubleBlock(Clock c, char status, double lat, double lon, double knots)
{
    QByteArray b = be32(0x100) + "freeGPS ";
    b.resize(0x30, '\0');
    b += le32(quint32(c.hh)) + le32(quint32(c.mm)) + le32(quint32(c.ss)) + le32(quint32(status));
    b += leDouble(std::abs(lat)) + le32(lat < 0 ? 'S' : 'N') + le32(0);
    b += leDouble(std::abs(lon)) + le32(lon < 0 ? 'W' : 'E') + le32(0);
    b += leDouble(knots) + leDouble(90.0);
    b += le32(quint32(c.yy)) + le32(quint32(c.mo)) + le32(quint32(c.dd));
    b.resize(0x100, '\0');
    return b;
}

// The text layout: the camera's time as 14 digits at 52, the G axes (1/256 g) at 68, then text.
QByteArray freeTextBlock(const char *sentence, qint32 gx, qint32 gz)
{
    QByteArray b = be32(0x100) + "freeGPS ";
    b.resize(52, '\0');
    b += "20270101090000";
    b.resize(68, '\0');
    b += le32(quint32(gx)) + le32(0) + le32(quint32(gz));
    b.resize(0x50, '\0');
    b += sentence;
    b.resize(0x100, '\0');
    return b;
}

// ftyp, an mdat holding `blocks`, and a moov with a `gps ` table of (offset, size) for each
// block, plus `extra` entries.
QByteArray freeGpsFile(const QList<QByteArray> &blocks, const QList<QPair<quint32, quint32>> &extra = {},
                       bool table = true)
{
    QByteArray file = box("ftyp", "isom\0\0\0\0isom");
    QByteArray data;
    QList<QPair<quint32, quint32>> entries;
    const int mdatPayload = file.size() + 8;
    for (const QByteArray &b : blocks) {
        entries.append({quint32(mdatPayload + data.size()), quint32(b.size())});
        data += QByteArray(64, 'v') + b;  // picture bytes between the blocks
        entries.last().first += 64;
    }
    file += box("mdat", data);
    entries += extra;
    QByteArray list = be32(0) + be32(quint32(entries.size()));
    for (const auto &e : entries)
        list += be32(e.first) + be32(e.second);
    file += box("moov", box("mvhd", QByteArray(100, '\0')) + (table ? box("gps ", list) : QByteArray()));
    return file;
}

std::vector<GpsFix> readFree(const QByteArray &bytes, bool scanned = false)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    std::vector<GpsFix> fixes;
    if (scanned)
        FreeGpsReader::readScanned(buffer, fixes);
    else
        FreeGpsReader::readIndexed(buffer, fixes);
    return fixes;
}

TelemetryTrack trackOf(const std::vector<GpsFix> &fixes, int seconds = 10)
{
    TelemetryTrack track;
    TrackBuilder builder(track, seconds);
    for (const GpsFix &f : fixes)
        builder.addFix(f);
    builder.finish();
    return track;
}
}  // namespace

// The float layout (ddmm.mmmm, knots), the integer one (1e-7 degrees, m/s x 100), the one with
// doubles and the one with an RMC sentence, with a fix, without one, and across midnight; found through the table and
// by the signature alike.
TEST(FreeGpsReaderTest, ReadsTheRecordLayoutsThroughTheTableAndTheSignature)
{
    const Clock late{23, 59, 59, 26, 12, 31}, next{0, 0, 0, 27, 1, 1};
    const QList<QByteArray> blocks = {
        freeBlock(late, 'A', 3730.0982, -12647.36, 10.0),
        freeBlock(next, 'A', -37.5016, 126.789, 1000.0, true),
        freeBlock(next, 'V', 0, 0, 0),
        freeDoubleBlock({0, 0, 2, 27, 1, 1}, 'A', -3730.0982, 12647.36, 5.0),
        freeDoubleBlock({0, 0, 3, 27, 1, 1}, 'V', 0, 0, 0),
        freeTextBlock("$GPRMC,000004.00,A,3730.0982,S,12647.3600,W,20.0,0.0,010127,,,A*00\r\n"
                      "$GPGGA,000004.00,3730.0982,S,12647.3600,W,1,08,0.9,50.0,M,,,,*00",
                      128, -256),
        freeTextBlock("$GNRMC,000005.00,V,,,,,,,010127,,,N*00", 0, 256)};
    for (bool scanned : {false, true}) {
        SCOPED_TRACE(scanned ? "signature" : "table");
        const auto fixes = readFree(freeGpsFile(blocks, {}, !scanned), scanned);
        ASSERT_EQ(fixes.size(), 7u);
        EXPECT_NEAR(fixes[0].position.latitude, 37.501637, 1e-5);
        EXPECT_NEAR(fixes[0].position.longitude, -126.789333, 1e-5);
        EXPECT_NEAR(fixes[0].speedKmh, 18.52, 1e-3);
        EXPECT_EQ(fixes[0].utc, kLastSecondOfYear);
        EXPECT_NEAR(fixes[1].position.latitude, -37.5016, 1e-6);
        EXPECT_NEAR(fixes[1].speedKmh, 36.0, 1e-9);
        EXPECT_EQ(fixes[1].utc, kLastSecondOfYear + 1);
        EXPECT_EQ(fixes[1].ms, 1000);
        EXPECT_FALSE(fixes[2].position.hasFix());
        EXPECT_NEAR(fixes[3].position.latitude, -37.501637, 1e-6);
        EXPECT_NEAR(fixes[3].position.longitude, 126.789333, 1e-6);
        EXPECT_NEAR(fixes[3].speedKmh, 9.26, 1e-9);
        EXPECT_EQ(fixes[3].utc, kLastSecondOfYear + 3);
        EXPECT_FALSE(fixes[4].position.hasFix());
        EXPECT_NEAR(fixes[5].position.latitude, -37.501637, 1e-6);
        EXPECT_NEAR(fixes[5].position.longitude, -126.789333, 1e-6);
        EXPECT_NEAR(fixes[5].speedKmh, 37.04, 1e-9);
        EXPECT_EQ(fixes[5].utc, kLastSecondOfYear + 5);
        ASSERT_TRUE(fixes[5].g);
        EXPECT_EQ(fixes[5].g->x, 16);  // 0.5 g
        EXPECT_EQ(fixes[5].g->z, -32);
        EXPECT_FALSE(fixes[6].position.hasFix());
        EXPECT_FALSE(fixes[6].g);  // the G axes count only with a fix

        const TelemetryTrack track = trackOf(fixes);
        EXPECT_TRUE(track.positionAt(0).hasFix());
        EXPECT_EQ(track.speedAt(0), 18);
        EXPECT_EQ(track.gpsTimeAt(1), kLastSecondOfYear + 1);
        EXPECT_FALSE(track.positionAt(2).hasFix());
    }
}

// The scan reads the media data in 1 MB pieces: a signature cut by a piece's end is found once,
// in the next piece, and blocks in one piece are all taken.
TEST(FreeGpsReaderTest, SignatureCutByTheScansPieceIsFoundOnce)
{
    const QByteArray block = freeBlock({8, 0, 0, 26, 6, 1}, 'A', 3730.0, 12647.0, 0);
    for (int cut : {1, 4, 6, 11, 12, 0x40}) {
        SCOPED_TRACE(cut);
        QByteArray file = box("ftyp", "isom\0\0\0\0");
        // The piece starts with the mdat's payload; the block's signature (at +4) straddles its end.
        const int filler = 1024 * 1024 - cut - 4;
        file += box("mdat", QByteArray(filler, 'v') + block + block + QByteArray(100, 'v'));
        EXPECT_EQ(readFree(file, true).size(), 2u);
    }
}

// A text block without a sentence does not take the next block's sentence as its own.
TEST(FreeGpsReaderTest, ABlockIsNotReadPastItsOwnEnd)
{
    const QList<QByteArray> blocks = {
        freeTextBlock("", 0, 0),
        freeTextBlock("$GPRMC,000004.00,A,3730.0982,S,12647.3600,W,20.0,0.0,010127,,,A*00", 0, 0)};
    for (bool scanned : {false, true}) {
        SCOPED_TRACE(scanned ? "signature" : "table");
        const auto fixes = readFree(freeGpsFile(blocks, {}, !scanned), scanned);
        EXPECT_EQ(fixes.size(), 1u);
    }
}

// Table entries pointing past the end or overlapping it, a count larger than the table, a file
// cut inside a block, and a block without a valid date are all passed over.
TEST(FreeGpsReaderTest, OffsetsOutsideTheFileAndCutFilesAreSkipped)
{
    const Clock c{12, 0, 0, 26, 6, 1};
    QByteArray file = freeGpsFile({freeBlock(c, 'A', 3730.0, 12647.0, 0)}, {{0xFFFFFF00u, 0x100}, {40, 0xFFFFFFFFu}});
    EXPECT_EQ(readFree(file).size(), 1u);

    // The count says a million entries; the table holds one.
    QByteArray lying = file;
    const qsizetype table = lying.indexOf("gps ");
    qToBigEndian(quint32(1000000), lying.data() + table + 8);
    EXPECT_EQ(readFree(lying).size(), 1u);

    // Cut inside the block: the table is gone with the end, and the scan finds no whole record.
    const QByteArray block = freeBlock(c, 'A', 3730.0, 12647.0, 0);
    const QByteArray cut = freeGpsFile({block}, {}, false).left(24 + 8 + 64 + 0x40);
    EXPECT_TRUE(readFree(cut).empty());
    EXPECT_TRUE(readFree(cut, true).empty());

    QByteArray badDate = block;
    qToLittleEndian(quint32(13), badDate.data() + 0x40);  // month 13
    GpsFix fix;
    EXPECT_FALSE(FreeGpsReader::parseBlock(badDate.constData(), std::size_t(badDate.size()), fix));
}

namespace {
// A 36-byte record; latitude and longitude as ddmm.mmm x 1000 with their hemisphere letters
// (none: no fix).
QByteArray gpsRecord(quint32 utc, char latRef, quint32 lat, char lonRef, quint32 lon, quint32 metresPerHour)
{
    QByteArray r = le32(1) + le32(1) + le32(utc) + le32(metresPerHour) + latRef + le32(lat) + lonRef + le32(lon);
    return r + QByteArray(36 - r.size(), '\0');
}

std::vector<GpsFix> readGpsBox(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    std::vector<GpsFix> fixes;
    GpsBoxReader::read(buffer, fixes);
    return fixes;
}
}  // namespace

TEST(GpsBoxReaderTest, RecordsASecondEachWithTheirFixAndTime)
{
    // 37 deg 30.000 N, 127 deg 00.600 E at 60.5 km/h; 33 deg 54.000 S, 70 deg 36.000 W; no fix;
    // then the zeros that end the list, and a record after them that is not read.
    const QByteArray records = gpsRecord(kLastSecondOfYear, 'N', 3730000, 'E', 12700600, 60500)
                               + gpsRecord(kLastSecondOfYear + 1, 'S', 3354000, 'W', 7036000, 0)
                               + gpsRecord(0, '\0', 0, '\0', 0, 0) + QByteArray(36, '\0')
                               + gpsRecord(kLastSecondOfYear + 3, 'N', 3730000, 'E', 12700000, 1000)
                               + QByteArray(20, 'x');  // a cut record
    const QByteArray file = box("ftyp", "isom\0\0\0\0") + box("mdat", "pictures") + box("GPS ", records);
    const auto fixes = readGpsBox(file);
    ASSERT_EQ(fixes.size(), 3u);
    const TelemetryTrack track = trackOf(fixes);
    EXPECT_DOUBLE_EQ(track.positionAt(0).latitude, 37.5);
    EXPECT_NEAR(track.positionAt(0).longitude, 127.01, 1e-9);
    EXPECT_EQ(track.speedAt(0), 60);
    EXPECT_EQ(track.gpsTimeAt(0), kLastSecondOfYear);
    EXPECT_DOUBLE_EQ(track.positionAt(1).latitude, -33.9);
    EXPECT_DOUBLE_EQ(track.positionAt(1).longitude, -70.6);
    EXPECT_EQ(track.gpsTimeAt(1), kLastSecondOfYear + 1);  // across midnight UTC into the new year
    EXPECT_FALSE(track.positionAt(2).hasFix());

    // A box claiming more than the file holds, or a size of 4: nothing is read, nothing breaks.
    QByteArray lying = file;
    qToBigEndian(quint32(0x7FFFFFFF), lying.data() + lying.indexOf("GPS ") - 4);
    EXPECT_TRUE(readGpsBox(lying).empty());
    qToBigEndian(quint32(4), lying.data() + lying.indexOf("GPS ") - 4);
    EXPECT_TRUE(readGpsBox(lying).empty());
}

namespace {
QByteArray klv(const char *key, char type, int size, int repeat, const QByteArray &data)
{
    QByteArray r(key, 4);
    r += type;
    r += char(size);
    r += char(repeat >> 8);
    r += char(repeat & 0xff);
    QByteArray padded = data;
    padded.resize((data.size() + 3) & ~3, '\0');
    return r + padded;
}

QByteArray ints(std::initializer_list<qint32> values)
{
    QByteArray r;
    for (qint32 v : values)
        r += be32(quint32(v));
    return r;
}

// An ACCL stream: 418 counts a m/s², the third axis at 1 g, the first at 0.5 g.
QByteArray acclStream()
{
    QByteArray values(12, '\0');
    qToBigEndian(qint16(2050), values.data());
    qToBigEndian(qint16(4100), values.data() + 4);
    QByteArray scale(2, '\0');
    qToBigEndian(qint16(418), scale.data());
    const QByteArray strm = klv("SCAL", 's', 2, 1, scale) + klv("ACCL", 's', 6, 2, values);
    return klv("STRM", 0, 1, int(strm.size()), strm);
}

QByteArray gps5Sample(const char *utc, int fix, qint32 lat, qint32 lon, bool accl = false)
{
    const QByteArray points = ints({lat, lon, 100000, 10000, 10000, lat, lon, 100000, 10000, 10000});
    const QByteArray strm = klv("GPSF", 'L', 4, 1, ints({fix})) + klv("GPSU", 'U', 16, 1, QByteArray(utc))
                            + klv("SCAL", 'l', 4, 5, ints({10000000, 10000000, 1000, 1000, 100}))
                            + klv("GPS5", 'l', 20, 2, points);
    const QByteArray inner = (accl ? acclStream() : QByteArray()) + klv("STRM", 0, 1, int(strm.size()), strm);
    return klv("DEVC", 0, 1, int(inner.size()), inner);
}
}  // namespace

// GPS5 with GPSU and GPSF, GPS9 with its own day and second, no fix, midnight, a cut sample.
TEST(GpmfReaderTest, TakesTheFirstPointOfEachSample)
{
    std::vector<GpsFix> fixes;
    const QByteArray late = gps5Sample("261231235959.500", 3, 375000000, 1270000000);
    GpmfReader::parseSample(late.constData(), std::size_t(late.size()), 0, fixes);
    const QByteArray next = gps5Sample("270101000000.500", 3, 375001000, 1270001000, true);
    GpmfReader::parseSample(next.constData(), std::size_t(next.size()), 1001, fixes);
    const QByteArray none = gps5Sample("270101000001.500", 0, 375001000, 1270001000);
    GpmfReader::parseSample(none.constData(), std::size_t(none.size()), 2002, fixes);

    // GPS9: days since 2000 and seconds of the day in the point itself.
    const QByteArray nine = ints({-335000000, -706000000, 500000, 20000, 20000, 9862, 86399000}) + be32(0x00640003);
    const QByteArray strm9 = klv("SCAL", 'l', 4, 9, ints({10000000, 10000000, 1000, 1000, 100, 1, 1000, 100, 1}))
                             + klv("GPS9", '?', 32, 1, nine);
    const QByteArray sample9 = klv("STRM", 0, 1, int(strm9.size()), strm9);
    GpmfReader::parseSample(sample9.constData(), std::size_t(sample9.size()), 3003, fixes);
    // Cut inside GPS5: nothing, and no read past the end.
    GpmfReader::parseSample(late.constData(), std::size_t(late.size() - 30), 4004, fixes);

    ASSERT_EQ(fixes.size(), 4u);
    EXPECT_DOUBLE_EQ(fixes[0].position.latitude, 37.5);
    EXPECT_DOUBLE_EQ(fixes[0].speedKmh, 36.0);
    EXPECT_EQ(fixes[0].utc, kLastSecondOfYear);
    EXPECT_EQ(fixes[1].utc, kLastSecondOfYear + 1);
    EXPECT_EQ(fixes[1].ms, 1001);
    EXPECT_FALSE(fixes[0].g);
    ASSERT_TRUE(fixes[1].g);  // the acceleration stream came before the GPS one
    EXPECT_EQ(fixes[1].g->x, 16);
    EXPECT_EQ(fixes[1].g->y, 0);
    EXPECT_EQ(fixes[1].g->z, 32);
    EXPECT_FALSE(fixes[2].position.hasFix());
    EXPECT_DOUBLE_EQ(fixes[3].position.longitude, -70.6);
    EXPECT_DOUBLE_EQ(fixes[3].speedKmh, 72.0);
    EXPECT_EQ(fixes[3].utc, 946684800 + 9862LL * 86400 + 86399);  // 2026-12-31 23:59:59
}

namespace {
// A moov with one `gpmd` track of the given samples at the given offsets, 1 s apart.
QByteArray gpmdMovie(const QList<quint32> &offsets, const QList<quint32> &sizes)
{
    auto full = [](const char *type, const QByteArray &payload) { return box(type, be32(0) + payload); };
    QByteArray stsz = be32(0) + be32(quint32(sizes.size()));
    for (quint32 s : sizes)
        stsz += be32(s);
    QByteArray stco = be32(quint32(offsets.size()));
    for (quint32 o : offsets)
        stco += be32(o);
    const QByteArray stbl = box("stbl", full("stsd", be32(1) + be32(16) + "gpmd" + QByteArray(8, '\0'))
                                            + full("stts", be32(1) + be32(quint32(sizes.size())) + be32(1000))
                                            + full("stsc", be32(1) + be32(1) + be32(1) + be32(1))
                                            + box("stsz", be32(0) + stsz) + full("stco", stco));
    const QByteArray mdhd = full("mdhd", be32(0) + be32(0) + be32(1000) + be32(0) + be32(0));
    return box("moov", box("trak", box("mdia", mdhd + box("minf", stbl))));
}
}  // namespace

TEST(GpmfReaderTest, ReadsTheSamplesTheTrackListsAndSkipsThoseOutsideTheFile)
{
    const QByteArray a = gps5Sample("261231235959.000", 3, 375000000, 1270000000);
    const QByteArray b = gps5Sample("270101000000.000", 3, 375000000, 1270000000);
    QByteArray file = box("ftyp", "isom\0\0\0\0");
    const quint32 at = quint32(file.size() + 8);
    file += box("mdat", a + b);
    file += gpmdMovie({at, at + quint32(a.size()), 0xFFFFFF00u}, {quint32(a.size()), quint32(b.size()), 64});
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    std::vector<GpsFix> fixes;
    ASSERT_TRUE(GpmfReader::read(buffer, fixes));
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_EQ(fixes[1].ms, 1000);
    EXPECT_EQ(fixes[1].utc, kLastSecondOfYear + 1);
}

// A sample table whose chunks all point at the same sample reads no more than the file holds.
TEST(GpmfReaderTest, ChunksPointingAtTheSameBytesReadNoMoreThanTheFile)
{
    const QByteArray a = gps5Sample("261231235959.000", 3, 375000000, 1270000000);
    QByteArray file = box("ftyp", "isom\0\0\0\0");
    const quint32 at = quint32(file.size() + 8);
    file += box("mdat", a);
    const QList<quint32> offsets(5000, at), sizes(5000, quint32(a.size()));
    file += gpmdMovie(offsets, sizes);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    std::vector<GpsFix> fixes;
    ASSERT_TRUE(GpmfReader::read(buffer, fixes));
    EXPECT_GT(fixes.size(), 10u);
    EXPECT_LE(fixes.size(), std::size_t(file.size() / a.size()));
}

TEST(NmeaSidecarReaderTest, TimesEachSentenceFromTheFirstAcrossMidnight)
{
    const QByteArray text = "$GPGGA,235958.5,3730.0,N,12647.0,E,1,08,0.9,50.0,M,,,,*00\r\n"
                            "$GPRMC,235959.50,A,3730.0982,N,12647.3600,E,10.0,0.0,311226,,,A*00\r\n"
                            "$GNRMC,000000.50,A,3730.1000,N,12647.4000,E,10.0,0.0,010127,,,A*00\r\n"
                            "$GPRMC,000001.50,V,,,,,,,010127,,,N*00\r\n"
                            "$GPRMC,000002.5,A,3730.2,N,126";  // cut short
    MemoryLineSource lines;
    ASSERT_TRUE(NmeaSidecarReader::read(text, lines));
    EXPECT_EQ(lines.size(), 3u);  // the cut sentence has no date
    TelemetryTrack track;
    ASSERT_TRUE(track.build(5, lines));
    EXPECT_EQ(track.gpsTimeAt(0), kLastSecondOfYear);
    EXPECT_EQ(track.gpsTimeAt(1), kLastSecondOfYear + 1);
    EXPECT_EQ(track.speedAt(1), 18);
    EXPECT_FALSE(track.positionAt(2).hasFix());
    EXPECT_FALSE(track.positionAt(3).hasFix());

    MemoryLineSource none;
    EXPECT_FALSE(NmeaSidecarReader::read("$GPRMC,120000,A,3730,N,12647,E,0,0,,,\n", none));  // no date
}

TEST(GpxSidecarReaderTest, PointsTimedFromTheFirstAndCutXml)
{
    const QByteArray gpx =
        R"(<?xml version="1.0"?><gpx version="1.1"><metadata><time>2020-01-01T00:00:00Z</time></metadata>
<trk><trkseg>
<trkpt lat="37.5" lon="127.0"><time>2026-12-31T23:59:59Z</time><extensions><speed>10</speed></extensions></trkpt>
<trkpt lat="37.5001" lon="127.0001"><time>2027-01-01T00:00:00Z</time><speed>5</speed></trkpt>
<trkpt lat="x" lon="127.0"><time>2027-01-01T00:00:01Z</time></trkpt>
<trkpt lat="37.5003" lon="127.0003"><time>2027-01-01T00:00:02Z</time></trk)";
    std::vector<GpsFix> fixes;
    ASSERT_TRUE(GpxSidecarReader::read(gpx, fixes));
    ASSERT_EQ(fixes.size(), 3u);
    const TelemetryTrack track = trackOf(fixes);
    EXPECT_EQ(track.speedAt(0), 36);
    EXPECT_EQ(track.gpsTimeAt(0), kLastSecondOfYear);
    EXPECT_EQ(track.gpsTimeAt(1), kLastSecondOfYear + 1);
    EXPECT_FALSE(track.positionAt(2).hasFix());
    EXPECT_GT(track.distanceMeters(), 10.0);
}

// A report gives the track an RMC sentence of the same second would give: position, speed,
// time and distance, and a report without a fix breaks the distance as a void sentence does.
TEST(TrackBuilderFixTest, AReportIsTakenAsItsSentenceWouldBe)
{
    MemoryLineSource lines;
    lines.add("$GPRMC,235959,A,3730.0000,N,12700.0000,E,27.0,0.0,311226,,,A*00", 0);
    lines.add("$GPRMC,000000,A,3730.0600,N,12700.0000,E,27.0,0.0,010127,,,A*00", 1000);
    lines.add("$GPRMC,000001,V,,,,,,,010127,,,N*00", 2000);
    lines.add("$GPRMC,000002,A,3730.1800,N,12700.0000,E,0.0,0.0,010127,,,A*00", 3000);
    TelemetryTrack fromLines;
    ASSERT_TRUE(fromLines.build(5, lines));

    std::vector<GpsFix> fixes(4);
    for (int i = 0; i < 4; ++i)
        fixes[std::size_t(i)].ms = i * 1000;
    fixes[0].position = {37.5, 127.0};
    fixes[1].position = {37.501, 127.0};
    fixes[3].position = {37.503, 127.0};
    fixes[0].speedKmh = fixes[1].speedKmh = 27.0 * 1.852;
    fixes[0].utc = kLastSecondOfYear;
    fixes[1].utc = kLastSecondOfYear + 1;
    fixes[3].utc = kLastSecondOfYear + 3;
    const TelemetryTrack fromFixes = trackOf(fixes, 5);

    EXPECT_NEAR(fromFixes.distanceMeters(), fromLines.distanceMeters(), 0.01);
    EXPECT_NEAR(fromFixes.distanceMeters(), 111.0, 1.0);  // 0.001 degrees north; not across the gap
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        EXPECT_NEAR(fromFixes.positionAt(s).latitude, fromLines.positionAt(s).latitude, 1e-9);
        EXPECT_EQ(fromFixes.speedAt(s), fromLines.speedAt(s));
        EXPECT_EQ(fromFixes.gpsTimeAt(s), fromLines.gpsTimeAt(s));
    }
    EXPECT_EQ(fromFixes.averageSpeedKmh(), fromLines.averageSpeedKmh());
}
