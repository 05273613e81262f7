#include "Geodesic.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>

double Geodesic::distanceMeters(double latitude1, double longitude1, double latitude2, double longitude2)
{
    return distanceMeters(point(latitude1, longitude1), point(latitude2, longitude2));
}

double Geodesic::distanceMeters(const Point &from, const Point &to)
{
    if (from.latitude == to.latitude && from.longitude == to.longitude)
        return 0.0;
    if (to.latitude == 0.0 && to.longitude == 0.0)
        return 0.0;
    // A broken sentence can give a latitude past the pole; the library answers NaN for it.
    if (!(std::fabs(from.latitude) <= 90.0 && std::fabs(to.latitude) <= 90.0) || !std::isfinite(from.longitude)
        || !std::isfinite(to.longitude))
        return 0.0;
    double metres = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(from.latitude, from.longitude, to.latitude, to.longitude, metres);
    return std::isfinite(metres) ? metres : 0.0;
}
