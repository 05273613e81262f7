#pragma once

#include <QByteArray>
#include <QDateTime>

#include <vector>

// What the GPS sentence of one second of a recording says.
struct RoutePoint {
    char status = 0;      // 'A' fix, 'V' no fix, 0 = empty status field (the line is ignorable)
    bool valid = false;   // status 'A'
    double latitude = 0;  // decimal degrees as written (ddmm.mmmm decoded); 0 when the field is empty
    double longitude = 0;
    double speedKnots = 0;  // as written, one decimal; 0 when empty
    double speedKmh = 0;    // speedKnots * 1.852 (not truncated)
    double courseDegrees = 0;
};

// One metadata line as the camera writes it, with its time from the recording start.
struct SampleLine {
    QByteArray bytes;
    qint64 ms = 0;
};

// How the car behaves during one recording.
struct DrivePlan {
    QDateTime start;  // local time of the first second (the file name's time)
    int durationSeconds = 60;
    bool parked = false;        // parked: speed 0 at the parking spot
    int impactSecond = -1;      // an impact in this second (event recordings)
    bool binaryG = false;       // G readings as 7-byte 'M' records instead of text lines
    int gpsAcquireSeconds = 0;  // leading seconds with status V and empty fields
    int tunnelStart = -1;       // seconds with status V and empty fields (a tunnel)
    int tunnelLength = 0;
    int emptyStatusSecond = -1;       // one sentence with an empty status field
    int utcOffsetSeconds = 9 * 3600;  // the camera's clock is local; NMEA times are UTC
};

// A deterministic drive around a loop near 37.5016902 N, 126.789332 E. The car's motion is a
// function of the time of day (stop, accelerate, cruise, brake, about every 75 s), so recordings
// that follow each other continue the same drive. Gives the per-second route, the metadata lines
// (1 Hz "$GPRMC", 10 Hz G readings) and the smooth motion the pictures are drawn from.
// Immutable after construction; callable from any thread.
class SampleDrive {
public:
    explicit SampleDrive(const DrivePlan &plan);

    const DrivePlan &plan() const { return m_plan; }
    // One point per second, index = second of the recording.
    const std::vector<RoutePoint> &route() const { return m_route; }
    // Lines in file order (strictly increasing times).
    const std::vector<SampleLine> &lines() const { return m_lines; }
    // Speed of the car at t seconds from the recording start (km/h).
    double speedKmhAt(double t) const;
    // Metres travelled since the recording start, at t seconds.
    double distanceAt(double t) const;

    static constexpr double kStartLatitude = 37.5016902;
    static constexpr double kStartLongitude = 126.789332;

private:
    double modelSpeed(double timeOfDay) const;
    void buildMotion();
    void buildRoute();
    void buildLines();

    DrivePlan m_plan;
    double m_timeOfDay0 = 0;         // drive clock at the recording's first second
    double m_distance0 = 0;          // loop distance at the recording's first second
    std::vector<double> m_distance;  // metres since the recording start, per 1/30 s step
    std::vector<RoutePoint> m_route;
    std::vector<SampleLine> m_lines;
};
