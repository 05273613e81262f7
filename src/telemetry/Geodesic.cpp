#include "Geodesic.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kOneMinusF = 0.9966471893;             // 1 - f of WGS-84
constexpr double kF = 1.0 - kOneMinusF;
constexpr double kB = 6356752.31414091;                  // semi-minor axis, metres
constexpr double kUSquaredFactor = 272331607433.1797 / 40408299983335.82;  // (a² - b²) / b²
constexpr int kMaxIterations = 100;
constexpr double kLambdaSettled = 1e-10;

// sin and cos of an angle, by their Taylor series when it is small (under 1e-3 rad, about
// 6 km on the ground): the first term left out is below 1e-24 of the result, so this is as
// exact as the library's functions, and several times cheaper for the one-second hops a
// track is made of.
void sinCos(double x, double &s, double &c)
{
    if (std::fabs(x) < 1e-3) {
        const double x2 = x * x;
        constexpr double k6 = 1.0 / 6.0, k20 = 1.0 / 20.0, k42 = 1.0 / 42.0;
        constexpr double k12 = 1.0 / 12.0, k30 = 1.0 / 30.0, k56 = 1.0 / 56.0;
        s = x * (1.0 - x2 * k6 * (1.0 - x2 * k20 * (1.0 - x2 * k42)));
        c = 1.0 - x2 * 0.5 * (1.0 - x2 * k12 * (1.0 - x2 * k30 * (1.0 - x2 * k56)));
    } else {
        s = std::sin(x);
        c = std::cos(x);
    }
}

// atan2(y, x) for y >= 0, by the arctangent series when the angle is below 1e-3 rad (same
// precision argument as above).
double angleOf(double y, double x)
{
    if (x > 0.0 && y < 1e-3 * x) {
        const double t = y / x, t2 = t * t;
        return t * (1.0 - t2 * (1.0 / 3.0 - t2 * (1.0 / 5.0 - t2 * (1.0 / 7.0))));
    }
    return std::atan2(y, x);
}
}  // namespace

Geodesic::Point Geodesic::point(double latitude, double longitude)
{
    // For t = tan U: cos U = 1 / sqrt(1 + t²) and sin U = t cos U, without atan, sin and cos.
    const double tanU = kOneMinusF * std::tan(latitude * kPi / 180.0);
    const double cosU = 1.0 / std::sqrt(1.0 + tanU * tanU);
    return Point{latitude, longitude, tanU * cosU, cosU};
}

double Geodesic::distanceMeters(double latitude1, double longitude1, double latitude2, double longitude2)
{
    return distanceMeters(point(latitude1, longitude1), point(latitude2, longitude2));
}

double Geodesic::distanceMeters(const Point &from, const Point &to)
{
    const double latitude1 = from.latitude, longitude1 = from.longitude;
    const double latitude2 = to.latitude, longitude2 = to.longitude;
    if (latitude1 == latitude2 && longitude1 == longitude2)
        return 0.0;
    if (latitude2 == 0.0 && longitude2 == 0.0)
        return 0.0;

    const double sinU1 = from.sinU, cosU1 = from.cosU;
    const double sinU2 = to.sinU, cosU2 = to.cosU;
    const double l = longitude2 * kPi / 180.0 - longitude1 * kPi / 180.0;

    // The first pass takes the longitude on the auxiliary sphere equal to the geodesic one.
    // That alone measures east-west hops on a sphere of radius b, 0.2 % short at 37° and
    // 0.34 % at the equator, so lambda is refined until it moves less than 1e-10 rad (under a
    // millimetre; two passes for one-second hops). Nearly antipodal points may not settle; the
    // last pass is kept then.
    double lambda = l;
    double sinSigma = 0.0, cosSigma = 0.0, sigma = 0.0, cosSqAlpha = 0.0, cos2SigmaM = 0.0;
    for (int i = 0; i < kMaxIterations; ++i) {
        double sinLambda, cosLambda;
        sinCos(lambda, sinLambda, cosLambda);
        const double t1 = cosU2 * sinLambda;
        const double t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        const double sinSqSigma = t1 * t1 + t2 * t2;
        sinSigma = std::sqrt(sinSqSigma);
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = angleOf(sinSigma, cosSigma);
        const double p = cosU1 * cosU2 * sinLambda;  // sin alpha · sin sigma
        // Rounding can push |sin alpha| a hair above 1 on the equator; asin would give NaN.
        const double sinAlpha = sinSigma != 0.0 ? std::clamp(p / sinSigma, -1.0, 1.0) : 0.0;
        // cos²(asin(sin alpha)) = 1 - p² / sin²sigma, taken from sin²sigma so that it does not
        // wait for the square root (this loop's time is the length of its chain of divisions).
        const double cosSqAlphaTimesSinSq = std::max(0.0, sinSqSigma - p * p);
        if (sinSqSigma == 0.0) {  // the same point of the auxiliary sphere: alpha is 0
            cosSqAlpha = 1.0;
            cos2SigmaM = cosSigma - 2.0 * sinU1 * sinU2;
        } else {
            cosSqAlpha = cosSqAlphaTimesSinSq / sinSqSigma;
            cos2SigmaM = cosSqAlphaTimesSinSq != 0.0 ? cosSigma - 2.0 * sinU1 * sinU2 * sinSqSigma / cosSqAlphaTimesSinSq : 0.0;
        }

        const double c = kF / 16.0 * cosSqAlpha * (4.0 + kF * (4.0 - 3.0 * cosSqAlpha));
        const double next = l + (1.0 - c) * kF * sinAlpha
                                    * (sigma + c * sinSigma * (cos2SigmaM + c * cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)));
        if (!std::isfinite(next) || std::fabs(next - lambda) < kLambdaSettled)
            break;
        lambda = next;
    }

    const double uSq = cosSqAlpha * kUSquaredFactor;
    const double a = 1.0 + uSq / 16384.0 * (4096.0 + uSq * (-768.0 + uSq * (320.0 - 175.0 * uSq)));
    const double b = uSq / 1024.0 * (256.0 + uSq * (-128.0 + uSq * (74.0 - 47.0 * uSq)));
    const double deltaSigma = b * sinSigma
        * (cos2SigmaM + b / 4.0 * (cosSigma * (2.0 * cos2SigmaM * cos2SigmaM - 1.0)
                                   - b / 6.0 * cos2SigmaM * (4.0 * sinSigma * sinSigma - 3.0) * (4.0 * cos2SigmaM * cos2SigmaM - 3.0)));
    const double metres = kB * a * (sigma - deltaSigma);
    return std::isfinite(metres) ? metres : 0.0;
}
