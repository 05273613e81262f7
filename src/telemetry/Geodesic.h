#pragma once

// Distance on the WGS-84 ellipsoid: a car's hop between two fixes (under 1 km, below 70
// degrees) from the local radii of curvature, within micrometres; everything else solved by
// GeographicLib (accurate to nanometres, and it converges also for nearly antipodal points).
// Thread contract: pure functions, any thread.
class Geodesic {
public:
    // A fix as the track keeps it between two sentences.
    struct Point {
        double latitude = 0.0;   // degrees
        double longitude = 0.0;  // degrees
    };
    static Point point(double latitude, double longitude) { return Point{latitude, longitude}; }

    // Metres between two points given in decimal degrees (south and west negative).
    // 0 when the points are equal, when the second point is 0, 0 (no fix), or when a
    // coordinate is out of range.
    static double distanceMeters(double latitude1, double longitude1, double latitude2, double longitude2);
    static double distanceMeters(const Point &from, const Point &to);
};
