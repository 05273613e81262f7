#pragma once

// Position in decimal degrees; south latitudes and west longitudes are negative.
// 0, 0 stands for "no fix".
struct GeoPoint {
    double latitude = 0.0;
    double longitude = 0.0;

    bool hasFix() const { return latitude != 0.0 && longitude != 0.0; }
};
