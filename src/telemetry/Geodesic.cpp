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
}  // namespace

double Geodesic::distanceMeters(double latitude1, double longitude1, double latitude2, double longitude2)
{
    if (latitude1 == latitude2 && longitude1 == longitude2)
        return 0.0;
    if (latitude2 == 0.0 && longitude2 == 0.0)
        return 0.0;

    const double u1 = std::atan(kOneMinusF * std::tan(latitude1 * kPi / 180.0));
    const double u2 = std::atan(kOneMinusF * std::tan(latitude2 * kPi / 180.0));
    const double sinU1 = std::sin(u1), cosU1 = std::cos(u1);
    const double sinU2 = std::sin(u2), cosU2 = std::cos(u2);
    const double l = longitude2 * kPi / 180.0 - longitude1 * kPi / 180.0;

    // The first pass takes the longitude on the auxiliary sphere equal to the geodesic one.
    // That alone measures east-west hops on a sphere of radius b, 0.2 % short at 37° and
    // 0.34 % at the equator, so lambda is refined until it settles (two or three passes for
    // one-second hops). Nearly antipodal points may not settle; the last pass is kept then.
    double lambda = l;
    double sinSigma = 0.0, cosSigma = 0.0, sigma = 0.0, cosSqAlpha = 0.0, cos2SigmaM = 0.0;
    for (int i = 0; i < kMaxIterations; ++i) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        const double t1 = cosU2 * sinLambda;
        const double t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        sinSigma = std::sqrt(t1 * t1 + t2 * t2);
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        double sinAlpha = sinSigma != 0.0 ? cosU1 * cosU2 * sinLambda / sinSigma : 0.0;
        // Rounding can push |sin alpha| a hair above 1 on the equator; asin would give NaN.
        sinAlpha = std::clamp(sinAlpha, -1.0, 1.0);
        const double cosAlpha = std::cos(std::asin(sinAlpha));
        cosSqAlpha = cosAlpha * cosAlpha;
        cos2SigmaM = cosSqAlpha != 0.0 ? cosSigma - 2.0 * sinU1 * sinU2 / cosSqAlpha : 0.0;

        const double c = kF / 16.0 * cosSqAlpha * (4.0 + kF * (4.0 - 3.0 * cosSqAlpha));
        const double next = l + (1.0 - c) * kF * sinAlpha
                                    * (sigma + c * sinSigma * (cos2SigmaM + c * cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)));
        if (!std::isfinite(next) || std::fabs(next - lambda) < 1e-12)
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
