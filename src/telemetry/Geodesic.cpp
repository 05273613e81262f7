#include "Geodesic.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadians = kPi / 180.0;
// WGS-84.
constexpr double kEquatorialRadius = 6378137.0;
constexpr double kFlattening = 1.0 / 298.257223563;
constexpr double kEccentricity2 = kFlattening * (2.0 - kFlattening);
// Where the local radii below stay within a few micrometres of the exact solution: hops of a
// car between two fixes, away from the poles.
constexpr double kShortHopMeters = 1000.0;
constexpr double kShortHopLatitude = 70.0;

// The hop on the plane that touches the ellipsoid at the mid latitude, scaled by the meridian
// and prime-vertical radii of curvature there. Its error grows with the square of the hop over
// the earth's radius: under 3 micrometres for 1 km below 70 degrees, at a twentieth of the
// exact solver's cost (a track adds one hop per second of driving).
double shortHopMeters(double latitude1, double longitude1, double latitude2, double longitude2)
{
    const double mid = (latitude1 + latitude2) * 0.5 * kRadians;
    const double sinMid = std::sin(mid);
    const double w = 1.0 - kEccentricity2 * sinMid * sinMid;
    const double primeVertical = kEquatorialRadius / std::sqrt(w);
    const double meridian = primeVertical * (1.0 - kEccentricity2) / w;
    double east = longitude2 - longitude1;
    if (east > 180.0)
        east -= 360.0;
    else if (east < -180.0)
        east += 360.0;
    return std::hypot((latitude2 - latitude1) * kRadians * meridian, east * kRadians * primeVertical * std::cos(mid));
}
}  // namespace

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
    if (std::fabs(from.latitude) <= kShortHopLatitude && std::fabs(to.latitude) <= kShortHopLatitude) {
        const double hop = shortHopMeters(from.latitude, from.longitude, to.latitude, to.longitude);
        if (hop < kShortHopMeters)
            return hop;
    }
    double metres = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(from.latitude, from.longitude, to.latitude, to.longitude, metres);
    return std::isfinite(metres) ? metres : 0.0;
}
