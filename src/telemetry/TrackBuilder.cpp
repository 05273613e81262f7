#include "TrackBuilder.h"

#include "Geodesic.h"
#include "TelemetryTrack.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace {

// A recording's duration comes from its container; a corrupt one can claim years. Past a week
// the slots would only waste memory (or exhaust it), so such a track stays empty.
constexpr int kMaxDurationSeconds = 7 * 24 * 3600;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Leading number of a field as the C library's text-to-double conversion reads it (0 when
// there is none), but independent of the process locale: Qt sets LC_NUMERIC from the
// environment and a German desktop would otherwise read "3730.0982" as 3730.
double leadingDouble(std::string_view s)
{
    s = trimmed(s);
    if (s.size() >= 2 && s[0] == '+' && s[1] != '-')
        s.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (result.ec != std::errc())
        return 0.0;
    return value;
}

// Truncation toward zero into 32 bits. Values that do not fit (huge numbers, inf, NaN from a
// broken sentence) read as 0, which the track treats as "no fix" / "no speed".
std::int32_t truncToInt32(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    return std::int32_t(v);
}

// ddmm.mmmm (or dddmm.mmmm) to decimal degrees with the camera's integer arithmetic.
double degreesFromNmea(std::int32_t scaled)
{
    if (scaled == 0)
        return 0.0;
    return double(scaled / 1000000) + double(scaled % 1000000) / 60.0 / 10000.0;
}

// The fields of one sentence, split at every comma with empty fields kept in place.
class Fields {
public:
    explicit Fields(std::string_view sentence)
    {
        std::size_t start = 0;
        while (m_count < kKept) {
            const std::size_t comma = sentence.find(',', start);
            if (comma == std::string_view::npos) {
                m_fields[m_count++] = trimmed(sentence.substr(start));
                break;
            }
            m_fields[m_count++] = trimmed(sentence.substr(start, comma - start));
            start = comma + 1;
        }
    }
    // A field beyond the end of the sentence reads as empty.
    std::string_view operator[](std::size_t i) const { return i < m_count ? m_fields[i] : std::string_view(); }

private:
    static constexpr std::size_t kKept = 8;  // fields 0..7 are all the track reads
    std::string_view m_fields[kKept];
    std::size_t m_count = 0;
};

// The subset of sscanf the G text line needs, with its semantics: a blank in the pattern skips
// any white space, a literal must match exactly, %1c takes the next byte whatever it is, %Nd
// and %Nx skip white space and read at most N characters counting the sign.
class Scan {
public:
    Scan(const char *p, std::size_t n) : m_p(p), m_end(p + n) {}

    bool failed() const { return m_failed; }

    void blank()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    void literal(char c)
    {
        if (m_failed)
            return;
        if (m_p < m_end && *m_p == c)
            ++m_p;
        else
            m_failed = true;
    }
    void oneChar(char &out)
    {
        if (m_failed)
            return;
        if (m_p < m_end)
            out = *m_p++;
        else
            m_failed = true;
    }
    void decimal(int width, int &out)
    {
        if (m_failed)
            return;
        blank();
        bool negative = false;
        if (width > 0 && m_p < m_end && (*m_p == '+' || *m_p == '-')) {
            negative = *m_p++ == '-';
            --width;
        }
        int value = 0, digits = 0;
        while (width > 0 && m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            value = value * 10 + (*m_p++ - '0');
            --width;
            ++digits;
        }
        if (digits == 0) {
            m_failed = true;
            return;
        }
        out = negative ? -value : value;
    }
    // Reads a hexadecimal value and throws it away (the raw sensor counts are not used).
    void hex(int width)
    {
        if (m_failed)
            return;
        blank();
        if (width > 0 && m_p < m_end && (*m_p == '+' || *m_p == '-')) {
            ++m_p;
            --width;
        }
        if (width >= 3 && m_end - m_p >= 3 && m_p[0] == '0' && (m_p[1] == 'x' || m_p[1] == 'X') && isHex(m_p[2])) {
            m_p += 2;
            width -= 2;
        }
        int digits = 0;
        while (width > 0 && m_p < m_end && isHex(*m_p)) {
            ++m_p;
            --width;
            ++digits;
        }
        if (digits == 0)
            m_failed = true;
    }

private:
    static bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    const char *m_p;
    const char *m_end;
    bool m_failed = false;
};

}  // namespace

TrackBuilder::TrackBuilder(TelemetryTrack &track, int durationSeconds) : m_track(track)
{
    m_track.clear();
    m_track.m_durationSeconds = durationSeconds;
    if (durationSeconds <= 0 || durationSeconds > kMaxDurationSeconds)
        return;
    const std::size_t slots = std::size_t(durationSeconds) + 1;
    try {
        m_track.m_gSamples.assign(slots, GSample{});
        m_track.m_positions.assign(slots, GeoPoint{});
        m_track.m_gMagnitude.assign(slots, 0);
        m_track.m_speedKmh.assign(slots, 0);
    } catch (const std::bad_alloc &) {
        m_track.clear();
        m_track.m_durationSeconds = durationSeconds;
    }
}

bool TrackBuilder::hasSlots() const
{
    return !m_track.isEmpty();
}

void TrackBuilder::addLine(const char *bytes, std::size_t size, std::int64_t ms)
{
    if (m_finished || !hasSlots() || ms < 0 || (bytes == nullptr && size > 0))
        return;
    const std::int64_t second64 = ms / 1000;
    const int lastSlot = m_track.m_durationSeconds;
    m_lastSecond = int(std::max<std::int64_t>(m_lastSecond, std::min<std::int64_t>(second64, lastSlot)));
    if (second64 > lastSlot)
        return;  // no slot of its own
    const int second = int(second64);

    // The recording hands out each line in a 1024-byte buffer; text lines end at their first
    // zero byte, and a longer line is cut at the buffer's end.
    const std::size_t buffered = std::min(size, kLineCapacity - 1);
    const void *nul = buffered > 0 ? std::memchr(bytes, 0, buffered) : nullptr;
    const std::size_t textLength = nul ? std::size_t(static_cast<const char *>(nul) - bytes) : buffered;
    const std::string_view text(bytes, textLength);

    if (text.find("$GPRMC") != std::string_view::npos) {
        addGps(text.data(), text.size(), second);
    } else if (size > 0 && bytes[0] == 'x') {
        addGText(text.data(), text.size(), second);
    } else if (size > 0 && bytes[0] == 'M') {
        unsigned char record[4] = {0, 0, 0, 0};  // the buffer is zeroed before every line
        std::memcpy(record, bytes, std::min<std::size_t>(size, sizeof record));
        addGBinary(record, second);
    }
}

void TrackBuilder::addGps(const char *text, std::size_t length, int second)
{
    const Fields f(trimmed(std::string_view(text, length)));
    if (f[0].find("$GPRMC") == std::string_view::npos)
        return;
    // The status is compared as text: an empty one (or anything sorting before "A") drops the
    // sentence, while "V" (void) is still taken, as the camera always did.
    if (f[2].compare("A") < 0)
        return;

    const std::int32_t latInt = truncToInt32(leadingDouble(f[3]) * 10000.0);
    const std::int32_t lonInt = truncToInt32(leadingDouble(f[5]) * 10000.0);
    GeoPoint point{degreesFromNmea(latInt), degreesFromNmea(lonInt)};
    if (f[4] == "S")
        point.latitude = -point.latitude;
    if (f[6] == "W")
        point.longitude = -point.longitude;

    if (m_previous.latitude != 0.0 && m_previous.longitude != 0.0 && latInt != 0 && lonInt != 0)
        m_track.m_distanceMeters += Geodesic::distanceMeters(m_previous.latitude, m_previous.longitude,
                                                             point.latitude, point.longitude);
    m_track.m_positions[std::size_t(second)] = point;
    m_previous = point;

    const std::string_view knots = f[7];
    std::int32_t speed = 0;
    if (!knots.empty() && knots != "0" && knots != "0.0")
        speed = truncToInt32(leadingDouble(knots) * 1.852);
    m_track.m_speedKmh[std::size_t(second)] = speed;
    if (speed > 0) {
        m_speedSum += speed;
        ++m_speedCount;
    }
    if (speed > m_track.m_maxSpeedKmh)
        m_track.m_maxSpeedKmh = speed;
}

void TrackBuilder::addGText(const char *text, std::size_t length, int second)
{
    // Pattern "x %1c%03d[%04x] y %1c%03d[%04x] z %1c%03d[%04x]"; what does not parse stays 0.
    char signs[3] = {0, 0, 0};
    int values[3] = {0, 0, 0};
    static constexpr char kAxis[3] = {'x', 'y', 'z'};
    Scan scan(text, length);
    for (int axis = 0; axis < 3 && !scan.failed(); ++axis) {
        if (axis > 0)
            scan.blank();
        scan.literal(kAxis[axis]);
        scan.blank();
        scan.oneChar(signs[axis]);
        scan.decimal(3, values[axis]);
        scan.literal('[');
        scan.hex(4);
        scan.literal(']');
    }

    GSample sample;
    sample.second = second;
    int *axes[3] = {&sample.x, &sample.y, &sample.z};
    for (int axis = 0; axis < 3; ++axis) {
        const int v = values[axis] / 4;
        *axes[axis] = signs[axis] == '-' ? -v : v;
    }
    m_track.m_gSamples[std::size_t(second)] = sample;
    m_track.m_gMagnitude[std::size_t(second)] =
        std::min(32, std::abs(sample.x) + std::abs(sample.y) + std::abs(sample.z));
}

void TrackBuilder::addGBinary(const unsigned char *buffer, int second)
{
    GSample sample;
    sample.second = second;
    sample.x = static_cast<std::int8_t>(buffer[1]);
    sample.y = static_cast<std::int8_t>(buffer[2]);
    sample.z = static_cast<std::int8_t>(buffer[3]);
    const int magnitude = std::abs(sample.x) + std::abs(sample.y) + std::abs(sample.z);
    m_track.m_gSamples[std::size_t(second)] = sample;
    m_track.m_gMagnitude[std::size_t(second)] = magnitude;
    m_maxBinaryMagnitude = std::max(m_maxBinaryMagnitude, magnitude);
}

void TrackBuilder::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (!hasSlots() || m_lastSecond < 0)
        return;
    const std::size_t last = std::size_t(m_lastSecond);

    // Binary records are raw counts; bring the strongest back to the text lines' 0..30 scale.
    if (m_maxBinaryMagnitude > 30) {
        const int divisor = m_maxBinaryMagnitude / 30;
        if (divisor > 1) {
            for (std::size_t i = 0; i <= last; ++i)
                m_track.m_gMagnitude[i] /= divisor;
        }
    }

    if (m_speedCount > 0) {
        m_track.m_averageSpeedKmh = std::int32_t(m_speedSum / m_speedCount);
        // A moving car's receiver drops a sentence or two now and then; the last speed stands
        // in for at most two such seconds. Average and maximum are taken before this.
        std::vector<std::int32_t> &speed = m_track.m_speedKmh;
        int filled = 0;
        for (std::size_t i = 0; i <= last; ++i) {
            if (speed[i] > 0) {
                filled = 0;
            } else if (i > 0 && filled < 2 && speed[i - 1] > 5 && (i < 2 || speed[i - 2] > 5)) {
                speed[i] = speed[i - 1];
                ++filled;
            }
        }
    }
}
