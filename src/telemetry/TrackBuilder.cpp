#include "TrackBuilder.h"

#include "GTextLine.h"
#include "GpsFix.h"
#include "MetadataLineSource.h"
#include "TelemetryTrack.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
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
    // Fast path for what the camera writes, [-]digits[.digits]: with at most 15 digits the
    // mantissa and the power of ten are exact doubles, so one division is correctly rounded,
    // the same value the general conversion gives.
    {
        static constexpr double kPow10[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        std::size_t i = 0;
        const bool negative = !s.empty() && s[0] == '-';
        if (negative)
            i = 1;
        std::int64_t mantissa = 0;
        int digits = 0, decimals = 0;
        bool point = false;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            if (c >= '0' && c <= '9') {
                if (digits == 15) {  // one digit too many for the fast path
                    ++digits;
                    break;
                }
                mantissa = mantissa * 10 + (c - '0');
                ++digits;
                decimals += point;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        const bool plain = i == s.size() || (s[i] != 'e' && s[i] != 'E');
        if (plain && digits > 0 && digits <= 15) {
            const double v = double(mantissa) / kPow10[decimals];
            return negative ? -v : v;
        }
    }
    // Everything else (exponents, inf, nan, long digit runs) as the C library reads it.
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
        const char *p = sentence.data();
        const char *const end = p + sentence.size();
        const char *start = p;
        // Eight bytes at a time: a mask of the commas among them, walked bit by bit, costs no
        // mispredicted branch per comma as a byte loop does. Only the first kKept fields are kept.
        for (; std::endian::native == std::endian::little && end - p >= 8 && m_count < kKept - 1; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t x = word ^ 0x2C2C2C2C2C2C2C2CULL;  // ',' bytes become 0
            // High bit of each byte set where x is zero; exact, no carry crosses a byte.
            std::uint64_t commas = ~(((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | x) & 0x8080808080808080ULL;
            while (commas != 0 && m_count < kKept - 1) {
                const char *comma = p + (std::countr_zero(commas) >> 3);
                keep(start, comma);
                start = comma + 1;
                commas &= commas - 1;
            }
        }
        for (; p < end && m_count < kKept - 1; ++p) {
            if (*p == ',') {
                keep(start, p);
                start = p + 1;
            }
        }
        if (m_count < kKept) {
            const char *stop = start;
            while (stop < end && *stop != ',')
                ++stop;
            keep(start, stop);
        }
    }
    // A field beyond the end of the sentence reads as empty.
    std::string_view operator[](std::size_t i) const
    {
        return i < m_count ? std::string_view(m_begin[i], m_size[i]) : std::string_view();
    }

private:
    void keep(const char *begin, const char *end)
    {
        const std::string_view field = trimmed(std::string_view(begin, std::size_t(end - begin)));
        m_begin[m_count] = field.data();
        m_size[m_count] = field.size();
        ++m_count;
    }

    static constexpr std::size_t kKept = 10;  // fields 0..9 are all the track reads
    // Left uninitialised on purpose: only the first m_count entries are ever read, and this
    // runs for every sentence.
    const char *m_begin[kKept];
    std::size_t m_size[kKept];
    std::size_t m_count = 0;
};

// "$GPRMC", or "$GNRMC" from a receiver that also follows other constellations.
bool isRmc(std::string_view text)
{
    for (std::size_t at = text.find("RMC"); at != std::string_view::npos; at = text.find("RMC", at + 1)) {
        if (at >= 3 && text[at - 3] == '$' && text[at - 2] == 'G' && (text[at - 1] == 'P' || text[at - 1] == 'N'))
            return true;
    }
    return false;
}

// `count` decimal digits at the start of `s`, or -1.
int digitsAt(std::string_view s, std::size_t at, std::size_t count)
{
    if (s.size() < at + count)
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(int year, int month, int day)
{
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return std::int64_t(era) * 146097 + dayOfEra - 719468;
}

// UTC of an RMC sentence from its time (hhmmss[.ss]) and date (ddmmyy) fields, as seconds
// since 1970; nothing when either is missing or impossible. Fractions of a second are dropped.
std::optional<std::int64_t> rmcUtc(std::string_view time, std::string_view date)
{
    const int hh = digitsAt(time, 0, 2), mm = digitsAt(time, 2, 2), ss = digitsAt(time, 4, 2);
    if (hh < 0 || mm < 0 || ss < 0 || hh > 23 || mm > 59 || ss > 59 || (time.size() > 6 && time[6] != '.'))
        return std::nullopt;
    const int day = digitsAt(date, 0, 2), month = digitsAt(date, 2, 2), yy = digitsAt(date, 4, 2);
    if (date.size() != 6 || day < 1 || month < 1 || month > 12 || yy < 0)
        return std::nullopt;
    const int year = 2000 + yy;  // two digits; receivers in use are all from this century
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (day > kDays[month - 1] + (month == 2 && leap))
        return std::nullopt;
    return daysFromCivil(year, month, day) * 86400 + hh * 3600 + mm * 60 + ss;
}
}  // namespace

TrackBuilder::TrackBuilder(TelemetryTrack &track, int durationSeconds) : m_track(track)
{
    if (durationSeconds <= 0 || durationSeconds > kMaxDurationSeconds) {
        m_track.clear();
        m_track.m_durationSeconds = durationSeconds;
        return;
    }
    m_track.m_durationSeconds = durationSeconds;
    m_track.m_cameraStart.reset();
    m_track.m_distanceMeters = 0.0;
    m_track.m_averageSpeedKmh = 0;
    m_track.m_maxSpeedKmh = 0;
    // assign() zeroes every slot and keeps the memory of the previous track when it is large
    // enough, so opening one recording after another does not go back to the system each time.
    const std::size_t slots = std::size_t(durationSeconds) + 1;
    try {
        m_track.m_gSamples.assign(slots, GSample{});
        m_track.m_positions.assign(slots, GeoPoint{});
        m_track.m_gMagnitude.assign(slots, 0);
        m_track.m_speedKmh.assign(slots, 0);
        m_track.m_gpsTime.assign(slots, TelemetryTrack::kNoGpsTime);
        m_hasSlots = true;
    } catch (const std::bad_alloc &) {
        m_track.clear();
        m_track.m_durationSeconds = durationSeconds;
    }
}

inline void TrackBuilder::addGSample(GSample sample, int second, int magnitude)
{
    sample.second = second;
    m_track.m_gSamples[std::size_t(second)] = sample;
    m_track.m_gMagnitude[std::size_t(second)] = magnitude;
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
    if (size == 0)
        return;  // an empty line is none of the three kinds

    // The recording hands out each line in a 1024-byte buffer; text lines end at their first
    // zero byte, and a longer line is cut at the buffer's end.
    const std::size_t buffered = std::min(size, kLineCapacity - 1);
    auto textLength = [&] {
        const void *nul = std::memchr(bytes, 0, buffered);
        return nul ? std::size_t(static_cast<const char *>(nul) - bytes) : buffered;
    };

    // Most lines are G lines in the camera's fixed layout: all printable, so read in place
    // without first looking for the end of the text; "$GPRMC" still wins if it is anywhere.
    if (bytes[0] == 'x') {
        GSample sample;
        const std::size_t fixed = GTextLine::kFixedLength;
        if (GTextLine::parseFixedLayout(bytes, buffered, sample) && bytes[2] != '$' && bytes[15] != '$'
            && bytes[28] != '$' && (buffered == fixed || !std::memchr(bytes + fixed, '$', buffered - fixed))) {
            addGSample(sample, second, std::min(32, std::abs(sample.x) + std::abs(sample.y) + std::abs(sample.z)));
            return;
        }
    }

    // Only a line with a '$' can hold an RMC sentence.
    if (buffered > 0 && std::memchr(bytes, '$', buffered) != nullptr) {
        const std::string_view text(bytes, textLength());
        if (isRmc(text)) {
            addGps(text.data(), text.size(), second);
            return;
        }
    }
    if (bytes[0] == 'x') {
        const GSample sample = GTextLine::parseScanned(bytes, textLength());
        addGSample(sample, second, std::min(32, std::abs(sample.x) + std::abs(sample.y) + std::abs(sample.z)));
    } else if (bytes[0] == 'M') {
        unsigned char record[4] = {0, 0, 0, 0};  // the buffer is zeroed before every line
        std::memcpy(record, bytes, std::min<std::size_t>(size, sizeof record));
        addGBinary(record, second);
    }
}

void TrackBuilder::addAll(MetadataLineSource &source)
{
    MetadataBytes line;
    while (source.next(line))
        addLine(line.data, line.size, line.ms);
}

void TrackBuilder::addGps(const char *text, std::size_t length, int second)
{
    const Fields f(trimmed(std::string_view(text, length)));
    if (!isRmc(f[0]))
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

    // The checksum is not checked: cameras write odd ones, and a wrong time shows in the date.
    const std::optional<std::int64_t> utc = point.hasFix() ? rmcUtc(f[1], f[9]) : std::nullopt;
    const std::string_view knots = f[7];
    std::int32_t speed = 0;
    if (!knots.empty() && knots != "0" && knots != "0.0")
        speed = truncToInt32(leadingDouble(knots) * 1.852);
    takeFix(second, point, utc, speed);
}

void TrackBuilder::takeFix(int second, GeoPoint point, std::optional<std::int64_t> utc, std::int32_t speed)
{
    // A position is measured from the one before only when both have a fix.
    const Geodesic::Point here = Geodesic::point(point.latitude, point.longitude);
    if (m_previous.latitude != 0.0 && m_previous.longitude != 0.0 && point.hasFix())
        m_track.m_distanceMeters += Geodesic::distanceMeters(m_previous, here);
    m_track.m_positions[std::size_t(second)] = point;
    m_previous = here;
    m_track.m_gpsTime[std::size_t(second)] = utc ? *utc : TelemetryTrack::kNoGpsTime;
    m_track.m_speedKmh[std::size_t(second)] = speed;
    if (speed > 0) {
        m_speedSum += speed;
        ++m_speedCount;
    }
    if (speed > m_track.m_maxSpeedKmh)
        m_track.m_maxSpeedKmh = speed;
}

int TrackBuilder::slotOf(std::int64_t ms)
{
    if (m_finished || !hasSlots() || ms < 0)
        return -1;
    const std::int64_t second64 = ms / 1000;
    const int lastSlot = m_track.m_durationSeconds;
    m_lastSecond = int(std::max<std::int64_t>(m_lastSecond, std::min<std::int64_t>(second64, lastSlot)));
    return second64 > lastSlot ? -1 : int(second64);
}

void TrackBuilder::addFix(const GpsFix &fix)
{
    const int second = slotOf(fix.ms);
    if (second < 0)
        return;
    if (fix.g) {
        const GSample g = *fix.g;
        const std::int64_t sum =
            std::int64_t(std::abs(std::int64_t(g.x))) + std::abs(std::int64_t(g.y)) + std::abs(std::int64_t(g.z));
        addGSample(g, second, int(std::min<std::int64_t>(32, sum)));
    }
    // A report without a fix is a void sentence: no position, speed or time, and the next fix
    // is not measured from the one before it.
    const GeoPoint point = fix.position;
    if (!point.hasFix() || !std::isfinite(point.latitude) || !std::isfinite(point.longitude)) {
        takeFix(second, GeoPoint{}, std::nullopt, 0);
        return;
    }
    const double speed = std::isfinite(fix.speedKmh) && fix.speedKmh > 0.0 ? std::min(fix.speedKmh, 1000.0) : 0.0;
    takeFix(second, point, fix.utc, truncToInt32(speed));
}

void TrackBuilder::addGBinary(const unsigned char *buffer, int second)
{
    GSample sample;
    sample.second = second;
    sample.x = static_cast<std::int8_t>(buffer[1]);
    sample.y = static_cast<std::int8_t>(buffer[2]);
    sample.z = static_cast<std::int8_t>(buffer[3]);
    const int magnitude = std::abs(sample.x) + std::abs(sample.y) + std::abs(sample.z);
    addGSample(sample, second, magnitude);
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
