/*
 * Picks the first track in the movie box whose sample description is gpmd, steps through its
 * chunk, size and duration tables to place its samples in the file and in time, and turns a
 * sample's record tree into at most one fix. readTrack hands the payloads to parseSample, which
 * starts with a fresh StreamState, lets walk fill a SampleResult and appends to the caller's
 * vector. Scale, UTC and fix records affect just the values that follow them, so walk must keep
 * the payload's order.
 */
#include "GpmfReader.h"

#include "Mp4Box.h"
#include "UtcTime.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace {
// The payload itself is level 0. Containers met at level 4 are stepped over, not entered, which
// bounds the recursion on nested input.
constexpr int kMaxDepth = 4;
constexpr int kMaxTracks = 64;
constexpr std::int64_t kMaxTable = 16 * 1024 * 1024;  // bytes of one sample table box read

std::uint32_t key(const char *p)
{
    return Mp4Box::be32(p);
}

// What the current stream has said so far about the GPS values that follow.
struct StreamState {
    // Divisors by value index, nine because GPS9 has nine values. Starting at 1 leaves values
    // unchanged when no SCAL came before them.
    double scale[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::optional<std::int64_t> utc;
    int fix = -1;  // GPSF; -1: not given
};

// One numeric value of type `type` at `p` (as many bytes as the type has).
double number(char type, const char *p)
{
    switch (type) {
    case 'l': return double(std::int32_t(Mp4Box::be32(p)));
    case 'L': return double(Mp4Box::be32(p));
    case 's': return double(std::int16_t(Mp4Box::be16(p)));
    case 'S': return double(Mp4Box::be16(p));
    case 'b': return double(std::int8_t(*p));
    case 'B': return double(std::uint8_t(*p));
    default: return 0.0;
    }
}

// Gives 0 for a type that number() cannot decode. walk tests this before it reads a SCAL or GPSF
// value, so the two switches must list the same types.
int typeSize(char type)
{
    switch (type) {
    case 'l':
    case 'L': return 4;
    case 's':
    case 'S': return 2;
    case 'b':
    case 'B': return 1;
    default: return 0;
    }
}

std::optional<std::int64_t> gpsuTime(std::string_view s)
{
    // The first twelve characters are read as pairs and the fraction is dropped:
    // "230415123005.250" gives 2023-04-15 12:30:05. The caller has already checked that twelve
    // bytes are there.
    const int v[6] = {UtcTime::twoDigits(s, 0), UtcTime::twoDigits(s, 2), UtcTime::twoDigits(s, 4),
                      UtcTime::twoDigits(s, 6), UtcTime::twoDigits(s, 8), UtcTime::twoDigits(s, 10)};
    for (int x : v) {
        if (x < 0)
            return std::nullopt;
    }
    return UtcTime::seconds(2000 + v[0], v[1], v[2], v[3], v[4], v[5]);
}

// What one sample gave: its first GPS point and its first acceleration.
struct SampleResult {
    std::optional<GpsFix> point;
    std::optional<GSample> g;
};

GpsFix pointOf(const StreamState &state, bool nine, const char *p)
{
    double v[9];
    // The leading values are 32-bit: five fill a 20-byte GPS5 record, seven the first 28 bytes of
    // a GPS9 record. With a scale of 10000000, a raw 473977420 becomes 47.397742 degrees. Entries
    // from v[5] on stay unset for GPS5 and may be read only when nine is true.
    for (int i = 0; i < (nine ? 7 : 5); ++i)
        v[i] = double(std::int32_t(Mp4Box::be32(p + 4 * i))) / state.scale[i];
    GpsFix fix;
    int fixType = state.fix;
    std::optional<std::int64_t> utc = state.utc;
    if (nine) {
        v[7] = double(Mp4Box::be16(p + 28)) / state.scale[7];
        v[8] = double(Mp4Box::be16(p + 30)) / state.scale[8];
        fixType = int(v[8]);
        // 946684800 is 2000-01-01 in Unix seconds, so day 8000 at second 3600 gives 1637888400. A
        // day or second out of range leaves the time from GPSU in place.
        if (v[5] >= 0 && v[5] < 100000 && v[6] >= 0 && v[6] < 86400)
            utc = 946684800 + std::int64_t(v[5]) * 86400 + std::int64_t(v[6]);
    }
    const bool located = v[0] >= -90 && v[0] <= 90 && v[1] >= -180 && v[1] <= 180;
    // Fix types 0 and 1 refuse the position; 2, 3 and the -1 of an absent GPSF let it through. A
    // refused point is still returned, with position, speed and UTC at their defaults, and walk
    // then takes no later point from the sample.
    if (fixType != 0 && fixType != 1 && located) {
        fix.position = GeoPoint{v[0], v[1]};
        // v[3] is the 2D speed in m/s, so 10 becomes 36 km/h. A speed outside 0 to 300 m/s is
        // stored as 0 while the position is kept.
        fix.speedKmh = v[3] > 0 && v[3] < 300 ? v[3] * 3.6 : 0.0;
        fix.utc = utc;
    }
    return fix;
}

// The first of an ACCL record's three axes (m/s² after SCAL) in the track's 1/32 g.
GSample accelerationOf(const StreamState &state, const char *p)
{
    int axes[3];
    for (int i = 0; i < 3; ++i) {
        // With a scale of 417, a raw 4096 is about 9.82 m/s², or 1.002 g, and is stored as 32. The
        // clamp below keeps the conversion to int in range for odd scales.
        const double g = double(std::int16_t(Mp4Box::be16(p + 2 * i))) / state.scale[i] / 9.80665 * 32.0;
        axes[i] = int(std::clamp(g, -1000.0, 1000.0));
    }
    return GSample{0, axes[0], axes[1], axes[2]};
}

// Walks the records of [p, end), nested streams included, keeping the first point and the first
// acceleration; stops where a record is cut short.
void walk(const char *p, const char *end, int depth, StreamState &state, SampleResult &result)
{
    while (end - p >= 8) {
        const std::uint32_t k = key(p);
        const char type = p[4];
        const std::size_t size = std::uint8_t(p[5]);
        const std::size_t repeat = Mp4Box::be16(p + 6);
        const std::size_t length = size * repeat;
        // Records are aligned to four bytes while length counts just the data: one 6-byte ACCL
        // reading takes 8 bytes. The real length is checked first, so a last record without its
        // padding is still used before the walk ends.
        const std::size_t padded = (length + 3) & ~std::size_t(3);
        const char *data = p + 8;
        if (std::size_t(end - data) < length)
            return;  // cut short
        if (type == 0) {
            if (depth < kMaxDepth) {
                // The nested level works on a copy, so what it sets does not reach its siblings. A
                // STRM starts from defaults instead, which keeps one stream's scale off the next
                // stream's values; other containers inherit the state around them.
                StreamState inner = k == Mp4Box::tag("STRM") ? StreamState{} : state;
                walk(data, data + length, depth + 1, inner, result);
            }
        } else if (k == Mp4Box::tag("SCAL") && typeSize(type) > 0 && size == std::size_t(typeSize(type))
                   && repeat > 0) {
            // A SCAL with fewer than nine values repeats its last one, so a single value scales
            // them all. Zero becomes 1 because the scales are used as divisors.
            for (std::size_t i = 0; i < 9; ++i) {
                const double s = number(type, data + std::min(i, repeat - 1) * size);
                state.scale[i] = s != 0.0 ? s : 1.0;
            }
        } else if (k == Mp4Box::tag("GPSU") && length >= 12) {
            // A GPSU that does not parse clears an earlier time instead of leaving it to stand for
            // later points.
            state.utc = gpsuTime(std::string_view(data, length));
        } else if (k == Mp4Box::tag("GPSF") && typeSize(type) > 0 && length >= std::size_t(typeSize(type))) {
            state.fix = int(std::clamp(number(type, data), -1.0, 3.0));
        } else if (k == Mp4Box::tag("GPS5") && type == 'l' && size == 20 && repeat > 0 && !result.point) {
            result.point = pointOf(state, false, data);
        } else if (k == Mp4Box::tag("GPS9") && size == 32 && repeat > 0 && !result.point) {
            result.point = pointOf(state, true, data);
        } else if (k == Mp4Box::tag("ACCL") && type == 's' && size == 6 && repeat > 0 && !result.g) {
            result.g = accelerationOf(state, data);
        }
        if (std::size_t(end - data) < padded)
            return;
        p = data + padded;
    }
}

// The 32-bit count at byte 4 of a full box's payload, capped by the entries that fit.
std::size_t entries(const QByteArray &box, std::size_t headerBytes, std::size_t entryBytes)
{
    if (std::size_t(box.size()) < headerBytes)
        return 0;
    // A box of 24 bytes with an 8-byte header and 8-byte entries holds two, whatever count it
    // claims. The loops in readTrack index the tables without further checks and rely on this.
    const std::size_t fit = (std::size_t(box.size()) - headerBytes) / entryBytes;
    return std::min<std::size_t>({Mp4Box::be32(box.constData() + 4), fit, GpmfReader::kMaxSamples});
}

QByteArray child(QIODevice &file, const Mp4Box &parent, const char (&type)[5], Mp4Box *found = nullptr)
{
    Mp4Box box;
    if (!Mp4Box::find(file, parent.payload(), parent.end(), Mp4Box::tag(type), box))
        return {};
    if (found)
        *found = box;
    return Mp4Box::read(file, box.payload(), std::min(box.size - box.header, kMaxTable));
}

bool readTrack(QIODevice &file, const Mp4Box &trak, std::vector<GpsFix> &fixes)
{
    Mp4Box mdia, minf, stbl;
    if (!Mp4Box::find(file, trak.payload(), trak.end(), Mp4Box::tag("mdia"), mdia)
        || !Mp4Box::find(file, mdia.payload(), mdia.end(), Mp4Box::tag("minf"), minf)
        || !Mp4Box::find(file, minf.payload(), minf.end(), Mp4Box::tag("stbl"), stbl))
        return false;
    const QByteArray stsd = child(file, stbl, "stsd");
    // The first entry's format code follows version, count and entry size, at byte 12. Returning
    // false here lets read() go on to the next track.
    if (stsd.size() < 16 || Mp4Box::be32(stsd.constData() + 12) != Mp4Box::tag("gpmd"))
        return false;
    const QByteArray mdhd = child(file, mdia, "mdhd");
    std::uint32_t timescale = 0;
    // Version 1 stores its two dates in 64 bits, which moves the timescale from byte 12 to byte
    // 20. The 24-byte minimum covers both.
    if (mdhd.size() >= 24)
        timescale = Mp4Box::be32(mdhd.constData() + (mdhd[0] == 1 ? 20 : 12));
    if (timescale == 0)
        timescale = 1000;

    const QByteArray stts = child(file, stbl, "stts"), stsz = child(file, stbl, "stsz");
    const QByteArray stsc = child(file, stbl, "stsc");
    bool wide = false;
    QByteArray stco = child(file, stbl, "stco");
    if (stco.isEmpty()) {
        stco = child(file, stbl, "co64");
        wide = true;
    }
    // From here on the track is known to be gpmd, so true ends the search even when no fix can be
    // read.
    if (stsz.size() < 12)
        return true;
    const std::uint32_t fixedSize = Mp4Box::be32(stsz.constData() + 4);
    std::size_t samples = std::min<std::size_t>(Mp4Box::be32(stsz.constData() + 8), GpmfReader::kMaxSamples);
    // The size table has entries only when no common size is given, so its length limits the count
    // in that case alone.
    if (fixedSize == 0)
        samples = std::min(samples, (std::size_t(stsz.size()) - 12) / 4);
    const std::size_t chunks = entries(stco, 8, wide ? 8 : 4);
    const std::size_t runs = entries(stsc, 8, 12);
    const std::size_t times = entries(stts, 8, 8);

    std::size_t sample = 0, run = 0, timeRun = 0;
    std::uint32_t timeLeft = times > 0 ? Mp4Box::be32(stts.constData() + 12) : 0;
    std::uint64_t ticks = 0;
    // Chunks may all point at the same bytes; no more than the file's own size is read in all.
    std::int64_t budget = file.size();
    for (std::size_t chunk = 0; chunk < chunks && sample < samples; ++chunk) {
        // Runs name their first chunk counting from 1, hence chunk + 1. With runs starting at
        // chunks 1 and 4, indexes 0 to 2 use the first run and index 3 moves to the second.
        while (run + 1 < runs && Mp4Box::be32(stsc.constData() + 8 + (run + 1) * 12) <= chunk + 1)
            ++run;
        const std::size_t perChunk = runs > 0 ? Mp4Box::be32(stsc.constData() + 8 + run * 12 + 4) : 1;
        std::uint64_t at =
            wide ? Mp4Box::be64(stco.constData() + 8 + chunk * 8) : Mp4Box::be32(stco.constData() + 8 + chunk * 4);
        for (std::size_t i = 0; i < perChunk && sample < samples; ++i, ++sample) {
            const std::uint32_t size = fixedSize ? fixedSize : Mp4Box::be32(stsz.constData() + 12 + sample * 4);
            const std::int64_t ms = std::int64_t(ticks * 1000 / timescale);
            // A sample that is too large or ends past the file is not read, but its size and
            // duration are still added below, so the samples after it keep their place.
            if (at + size <= std::uint64_t(file.size()) && size <= std::uint64_t(GpmfReader::kMaxSampleSize)) {
                budget -= std::int64_t(size);
                if (budget < 0)
                    return true;
                const QByteArray payload = Mp4Box::read(file, std::int64_t(at), size);
                GpmfReader::parseSample(payload.constData(), std::size_t(payload.size()), ms, fixes);
            }
            at += size;
            // The sample's duration from the time-to-sample runs.
            while (timeLeft == 0 && timeRun + 1 < times)
                timeLeft = Mp4Box::be32(stts.constData() + 8 + ++timeRun * 8);
            if (timeLeft > 0) {
                ticks += Mp4Box::be32(stts.constData() + 8 + timeRun * 8 + 4);
                --timeLeft;
            } else {
                ticks += timescale;  // no time table: a sample a second, as the layout writes them
            }
        }
    }
    return true;
}
}  // namespace

void GpmfReader::parseSample(const char *data, std::size_t size, std::int64_t ms, std::vector<GpsFix> &fixes)
{
    if (data == nullptr)
        return;
    StreamState state;
    SampleResult result;
    walk(data, data + size, 0, state, result);
    if (!result.point && !result.g)
        return;
    // A sample with acceleration alone still adds a fix, at position 0, 0.
    GpsFix fix = result.point.value_or(GpsFix{});
    fix.ms = ms;
    fix.g = result.g;
    fixes.push_back(fix);
}

bool GpmfReader::read(QIODevice &file, std::vector<GpsFix> &fixes)
{
    Mp4Box moov, trak;
    if (!Mp4Box::find(file, 0, file.size(), Mp4Box::tag("moov"), moov))
        return false;
    std::int64_t at = moov.payload();
    // The search resumes at the end of the refused track, and stops after 64 tracks or at the
    // first one accepted.
    for (int i = 0; i < kMaxTracks && Mp4Box::find(file, at, moov.end(), Mp4Box::tag("trak"), trak); ++i) {
        if (readTrack(file, trak, fixes))
            return true;
        at = trak.end();
    }
    return false;
}
