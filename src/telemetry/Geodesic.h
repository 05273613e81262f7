#pragma once

// Distance on the WGS-84 ellipsoid (Vincenty's inverse formula).
// Thread contract: pure functions, any thread.
class Geodesic {
public:
    // A position with its reduced latitude worked out, so a track computes it once per fix.
    struct Point {
        double latitude = 0.0;   // degrees
        double longitude = 0.0;  // degrees
        double sinU = 0.0;       // reduced latitude U = atan((1 - f) tan(latitude))
        double cosU = 1.0;
    };
    static Point point(double latitude, double longitude);

    // Metres between two points given in decimal degrees (south and west negative).
    // 0 when the points are equal or when the second point is 0, 0 (no fix).
    static double distanceMeters(double latitude1, double longitude1, double latitude2, double longitude2);
    static double distanceMeters(const Point &from, const Point &to);
};
