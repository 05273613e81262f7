/*
 * Models one deterministic car drive and turns it into the route and metadata lines of a
 * recording. The constructor puts the recording on a drive clock, then runs buildMotion,
 * buildRoute and buildLines in that order, as each reads what the one before stored. Speed is a
 * closed formula of the clock, while distance is its integral, tabulated per 1/30 s and mapped
 * onto a closed loop of straight legs. Route points hold the rounded values the sentences print,
 * so a test can compare them with what it parses.
 */
#include "SampleDrive.h"

#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kStep = 1.0 / 30.0;  // motion is integrated per video frame
constexpr double kCycle = 75.0;       // one stop-to-stop cycle of the drive
constexpr double kMetresPerDegree = 111320.0;
constexpr int kDriveEpoch = 9 * 3600;  // the drive starts at 09:00:00 local time

// The loop, in metres east/north of the start point.
constexpr std::array<std::array<double, 2>, 7> kLoop = {
    {{0, 0}, {620, 40}, {650, 480}, {180, 720}, {-380, 470}, {-420, -160}, {0, 0}}};
// Where the car stands in parking recordings.
constexpr std::array<double, 2> kParkingSpot = {-395, -140};

// Eases from 0 to 1 with zero slope at both ends, so speed changes start and stop without a jolt
// in the derived acceleration. Input outside 0 to 1 is clamped.
double smoothstep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

// Deterministic noise in [-1, 1] for (seed, index).
double noise(uint32_t seed, uint32_t index)
{
    // Plain 32-bit unsigned arithmetic wraps the same way everywhere, so the noise repeats on
    // every machine. The low 16 bits are scaled: 0 gives -1 and 65535 gives 1.
    uint32_t h = seed * 0x9E3779B1u ^ (index + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (h & 0xFFFF) / 32767.5 - 1.0;
}

// The last point of kLoop repeats the first, so the sum includes the closing leg: about 3284 m.
double loopLength()
{
    double total = 0;
    for (size_t i = 1; i < kLoop.size(); ++i)
        total += std::hypot(kLoop[i][0] - kLoop[i - 1][0], kLoop[i][1] - kLoop[i - 1][1]);
    return total;
}

struct LoopPoint {
    double east = 0;
    double north = 0;
    double course = 0;  // degrees clockwise from north
    double turn = 0;    // lateral acceleration factor near a corner: sign = direction
};

// Walks the legs, taking each length off d until the rest falls inside one. Distances beyond one
// lap wrap round, so 3384 m lands about 100 m into the first leg.
LoopPoint pointOnLoop(double distance)
{
    const double length = loopLength();
    double d = std::fmod(distance, length);
    if (d < 0)
        d += length;
    LoopPoint p;
    for (size_t i = 1; i < kLoop.size(); ++i) {
        const double dx = kLoop[i][0] - kLoop[i - 1][0];
        const double dy = kLoop[i][1] - kLoop[i - 1][1];
        const double seg = std::hypot(dx, dy);
        // The last leg takes whatever is left, since rounding may leave d a hair longer than the
        // leg; the clamp below then stops at its end.
        if (d <= seg || i + 1 == kLoop.size()) {
            const double f = std::clamp(d / seg, 0.0, 1.0);
            p.east = kLoop[i - 1][0] + dx * f;
            p.north = kLoop[i - 1][1] + dy * f;
            // atan2 gets east before north, which makes the angle a compass course: the first leg,
            // 620 m east and 40 m north, gives about 86.3 degrees.
            p.course = std::fmod(qRadiansToDegrees(std::atan2(dx, dy)) + 360.0, 360.0);
            // Within 20 m of the next corner the car is turning.
            const size_t next = i + 1 < kLoop.size() ? i + 1 : 1;
            if (seg - d < 20) {
                const double nx = kLoop[next][0] - kLoop[i][0];
                const double ny = kLoop[next][1] - kLoop[i][1];
                // The cross product of this leg and the next is positive for a left turn. At the
                // first corner it is 620 * 440 - 40 * 30 = 271600, so turn is -1.
                p.turn = (dx * ny - dy * nx) > 0 ? -1 : 1;
            }
            return p;
        }
        d -= seg;
    }
    return p;
}

// The checksum is the XOR of the characters between '$' and '*', neither included, written as two
// upper-case hex digits.
QByteArray nmeaChecksummed(const QByteArray &body)
{
    uint8_t sum = 0;
    for (char c : body)
        sum ^= uint8_t(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// Degrees as NMEA ddmm.mmmm / dddmm.mmmm text, and the value that text decodes to.
QByteArray nmeaAngle(double degrees, int degreeDigits, double *decoded)
{
    // Rounding to whole units first lets a carry reach the minutes and degrees. 37.5016902 becomes
    // 22501014 units: 37 degrees and 301014 units, written 3730.1014. The sign is not in the text;
    // callers write it as N/S or E/W.
    const qint64 units = qRound64(std::fabs(degrees) * 60.0 * 10000.0);  // 1/10000 minute
    const qint64 deg = units / 600000;
    const qint64 rem = units % 600000;
    *decoded = (degrees < 0 ? -1 : 1) * (double(deg) + double(rem) / 10000.0 / 60.0);
    return QByteArray::number(deg).rightJustified(degreeDigits, '0')
           + QByteArray::number(rem / 10000).rightJustified(2, '0') + "."
           + QByteArray::number(rem % 10000).rightJustified(4, '0');
}

// Sign plus three digits, so the field is four characters wide whatever the value: 64 gives +064,
// and beyond 999 it stays at 999.
QByteArray signedField(int value)
{
    const int v = std::min(std::abs(value), 999);
    return QByteArray(1, value < 0 ? '-' : '+') + QByteArray::number(v).rightJustified(3, '0');
}

// Two's complement of eight times the value in 16 bits: 64 gives 0200 and -205 gives f998.
QByteArray hex4(int value)
{
    return QByteArray::number(uint16_t(value * 8), 16).rightJustified(4, '0');
}

}  // namespace

SampleDrive::SampleDrive(const DrivePlan &plan) : m_plan(plan)
{
    m_plan.durationSeconds = std::max(0, m_plan.durationSeconds);
    const QTime t = m_plan.start.time();
    // Drive clock in whole seconds since 09:00:00. An earlier start counts as the end of the
    // previous day's drive: 08:59:00 gives -60, which wraps to 86340.
    m_timeOfDay0 = (t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0) - kDriveEpoch;
    if (m_timeOfDay0 < 0)
        m_timeOfDay0 += 24 * 3600;
    buildMotion();
    buildRoute();
    buildLines();
}

double SampleDrive::modelSpeed(double timeOfDay) const
{
    if (m_plan.parked || timeOfDay < 0)
        return 0;
    const double cycle = std::floor(timeOfDay / kCycle);
    const double p = timeOfDay - cycle * kCycle;
    // The cruising speed varies by cycle in a fixed pattern of 38, 53, 43, 58, 48 km/h, then
    // repeats.
    const double top = 38.0 + 5.0 * std::fmod(cycle * 3, 5);
    if (p < 8)
        return 0;
    if (p < 20)
        return top * smoothstep((p - 8) / 12);
    // The wave runs one full period in these 40 s, so it is zero at both ends and speed joins the
    // ramps without a step.
    if (p < 60)
        return top + 6.0 * std::sin(2 * M_PI * (p - 20) / 40);
    return top * (1 - smoothstep((p - 60) / 15));
}

void SampleDrive::buildMotion()
{
    // Distance along the loop at the recording start: integrate the day's drive so far.
    double d = 0;
    // Integrating from clock zero on the same step is what makes a recording begin where an
    // earlier one left the car. A start late in the drive day costs up to about 2.6 million steps.
    const long steps0 = long(std::llround(m_timeOfDay0 / kStep));
    double prev = modelSpeed(0);
    for (long i = 1; i <= steps0; ++i) {
        const double v = modelSpeed(i * kStep);
        // Trapezoid rule: the mean of two speeds in km/h, divided by 3.6 for m/s, times the step.
        d += (prev + v) / 2 / 3.6 * kStep;
        prev = v;
    }
    m_distance0 = d;
    // One entry more than the steps, so the end time has its own value: 60 s gives 1801 entries,
    // the first being 0.
    const long steps = long(m_plan.durationSeconds) * 30 + 1;
    m_distance.assign(size_t(steps), 0.0);
    prev = modelSpeed(m_timeOfDay0);
    for (long i = 1; i < steps; ++i) {
        const double v = modelSpeed(m_timeOfDay0 + i * kStep);
        m_distance[size_t(i)] = m_distance[size_t(i - 1)] + (prev + v) / 2 / 3.6 * kStep;
        prev = v;
    }
}

double SampleDrive::speedKmhAt(double t) const
{
    return modelSpeed(m_timeOfDay0 + t);
}

double SampleDrive::distanceAt(double t) const
{
    if (m_distance.empty())
        return 0;
    // Takes the nearest step without interpolating. Times before the start or after the end get
    // the first or last entry.
    const long i = std::clamp(long(std::llround(t / kStep)), 0L, long(m_distance.size()) - 1);
    return m_distance[size_t(i)];
}

void SampleDrive::buildRoute()
{
    const double cosLat = std::cos(qDegreesToRadians(kStartLatitude));
    m_route.assign(size_t(m_plan.durationSeconds), RoutePoint{});
    for (int s = 0; s < m_plan.durationSeconds; ++s) {
        RoutePoint &r = m_route[size_t(s)];
        const bool tunnel =
            m_plan.tunnelStart >= 0 && s >= m_plan.tunnelStart && s < m_plan.tunnelStart + m_plan.tunnelLength;
        // Checked first, so an empty status wins over a tunnel or acquisition in the same second.
        // The default -1 matches no second.
        if (s == m_plan.emptyStatusSecond) {
            r.status = 0;
            continue;
        }
        if (s < m_plan.gpsAcquireSeconds || tunnel) {
            r.status = 'V';
            continue;
        }
        r.status = 'A';
        r.valid = true;
        LoopPoint p;
        if (m_plan.parked) {
            p.east = kParkingSpot[0];
            p.north = kParkingSpot[1];
        } else {
            p = pointOnLoop(m_distance0 + distanceAt(s));
        }
        const double lat = kStartLatitude + p.north / kMetresPerDegree;
        const double lon = kStartLongitude + p.east / (kMetresPerDegree * cosLat);
        // Stores the value decoded from the text, not the exact position, so the route equals what
        // a reader of the sentence gets.
        nmeaAngle(lat, 2, &r.latitude);
        nmeaAngle(lon, 3, &r.longitude);
        // Rounded to the one decimal the sentence carries before km/h is derived: 38 km/h becomes
        // 20.5 knots, and so 37.966 km/h.
        r.speedKnots = std::round(speedKmhAt(s) / 1.852 * 10) / 10;
        r.speedKmh = r.speedKnots * 1.852;
        r.courseDegrees = r.speedKnots > 0 ? std::round(p.course * 10) / 10 : 0;
    }
}

void SampleDrive::buildLines()
{
    // The noise seed depends on the drive clock alone, so recordings with the same time of day get
    // the same jitter.
    const uint32_t seed = uint32_t(m_timeOfDay0) * 2654435761u;
    const QDateTime utc0 = m_plan.start.addSecs(-m_plan.utcOffsetSeconds);
    int sequence = 0;
    m_lines.reserve(size_t(m_plan.durationSeconds) * 11);
    for (int s = 0; s < m_plan.durationSeconds; ++s) {
        for (int k = 0; k < 10; ++k) {
            const double t = s + k / 10.0;
            // Longitudinal: acceleration from the speed curve; lateral: corners; vertical: road.
            const double accel = (speedKmhAt(t + 0.05) - speedKmhAt(t - 0.05)) / 3.6 / 0.1;
            const double v = speedKmhAt(t) / 3.6;
            const LoopPoint p = m_plan.parked ? LoopPoint{} : pointOnLoop(m_distance0 + distanceAt(t));
            double gx = accel / 9.81;
            // v squared over a 60 m corner radius, in g: at 38 km/h about 0.19 g, signed by the
            // turn direction.
            double gy = p.turn * v * v / 60.0 / 9.81;
            double gz = 0;
            const uint32_t i = uint32_t(s * 10 + k);
            const double jitter = m_plan.parked ? 0.01 : 0.04;
            gx += jitter * noise(seed, i * 3);
            gy += jitter * noise(seed, i * 3 + 1);
            gz += jitter * 1.5 * noise(seed, i * 3 + 2);
            // The impact starts on the fourth reading of its second at full strength and fades by
            // exp(-4t), to about 30 % after 0.3 s.
            const double sinceImpact = t - (m_plan.impactSecond + 0.3);
            if (m_plan.impactSecond >= 0 && sinceImpact >= 0 && sinceImpact < 0.8) {
                const double decay = std::exp(-sinceImpact * 4);
                gx += -3.2 * decay;
                gy += 1.6 * decay;
                gz += 2.3 * decay;
            }
            SampleLine line;
            line.ms = qint64(s) * 1000 + k * 100;
            if (m_plan.binaryG) {
                // 1 g = 37 counts: the impact reaches past 100 on the long axis.
                auto axis = [](double g) { return int8_t(std::clamp(int(std::lround(g * 37)), -127, 127)); };
                line.bytes = QByteArray(7, '\0');
                line.bytes[0] = 'M';
                line.bytes[1] = char(axis(gx));
                line.bytes[2] = char(axis(gy));
                line.bytes[3] = char(axis(gz));
                // One byte of the running line number, which starts again from 0 after 256
                // readings, or 25.6 s.
                line.bytes[4] = char(sequence & 0xFF);
                line.bytes[5] = char(0x01);
                line.bytes[6] = char(0x00);
            } else {
                // 1 g = 64 in the text form.
                const int x = int(std::lround(gx * 64));
                const int y = int(std::lround(gy * 64));
                const int z = int(std::lround(gz * 64));
                line.bytes = "x " + signedField(x) + "[" + hex4(x) + "] y " + signedField(y) + "[" + hex4(y) + "] z "
                             + signedField(z) + "[" + hex4(z) + "]";
            }
            ++sequence;
            m_lines.push_back(line);

            if (k == 0) {
                const RoutePoint &r = m_route[size_t(s)];
                const QDateTime when = utc0.addSecs(s);
                const QByteArray time = when.toString("HHmmss").toLatin1() + ".000";
                const QByteArray date = when.toString("ddMMyy").toLatin1();
                QByteArray body;
                if (r.status == 'A') {
                    double unused = 0;
                    // Encoding the decoded value again gives the same digits, because it already
                    // is a whole number of 1/10000 minutes.
                    const QByteArray lat = nmeaAngle(r.latitude, 2, &unused);
                    const QByteArray lon = nmeaAngle(r.longitude, 3, &unused);
                    body = "GPRMC," + time + ",A," + lat + (r.latitude < 0 ? ",S," : ",N,") + lon
                           + (r.longitude < 0 ? ",W," : ",E,") + QByteArray::number(r.speedKnots, 'f', 1) + ","
                           + QByteArray::number(r.courseDegrees, 'f', 1) + "," + date + ",,,A";
                } else if (r.status == 'V') {
                    body = "GPRMC," + time + ",V,,,,,,," + date + ",,,N";
                } else {
                    // One comma more than the 'V' form has characters after its status, which
                    // keeps the date in the ninth field.
                    body = "GPRMC," + time + ",,,,,,,," + date + ",,,N";
                }
                // 50 ms lies between the readings at 0 and 100 ms, which keeps the times strictly
                // increasing.
                m_lines.push_back({nmeaChecksummed(body), qint64(s) * 1000 + 50});
            }
        }
    }
}
