#pragma once

// Distance on the WGS-84 ellipsoid (Vincenty's inverse formula).
// Thread contract: pure function, any thread.
class Geodesic {
public:
    // Metres between two points given in decimal degrees (south and west negative).
    // 0 when the points are equal or when the second point is 0, 0 (no fix).
    static double distanceMeters(double latitude1, double longitude1, double latitude2, double longitude2);
};
