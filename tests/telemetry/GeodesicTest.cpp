#include "Geodesic.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
struct Pair {
    double lat1, lon1, lat2, lon2;
};

// GeographicLib's exact inverse solution for each pair, in metres; empty when the tool is missing.
std::vector<double> geodSolve(const std::vector<Pair> &pairs)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("GeodSolve"));
    if (tool.isEmpty())
        return {};
    QByteArray input;
    for (const Pair &p : pairs)
        input += QByteArray::number(p.lat1, 'f', 12) + ' ' + QByteArray::number(p.lon1, 'f', 12) + ' '
                 + QByteArray::number(p.lat2, 'f', 12) + ' ' + QByteArray::number(p.lon2, 'f', 12) + '\n';
    QProcess proc;
    proc.start(tool, {QStringLiteral("-i"), QStringLiteral("-p"), QStringLiteral("9")});
    proc.write(input);
    proc.closeWriteChannel();
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
        return {};
    std::vector<double> metres;
    for (const QByteArray &line : proc.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> cols = line.simplified().split(' ');
        if (cols.size() >= 3)
            metres.push_back(cols[2].toDouble());
    }
    return metres;
}
}  // namespace

// One-second hops in eight directions at several latitudes (both hemispheres, both sides of
// the date line), and long hops up to nearly half the globe.
TEST(GeodesicTest, AgreesWithGeographicLib)
{
    std::vector<Pair> shortHops;
    for (double lat : {0.0, 37.5, -33.9, 60.0, 89.5}) {
        for (double lon : {127.0, -0.00005, 179.9999}) {
            const double d = 0.0004;  // about 45 m, a car at 160 km/h
            for (auto [dl, dm] : std::vector<std::pair<double, double>>{
                     {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}})
                shortHops.push_back({lat, lon, lat + dl * d, lon + dm * d});
            shortHops.push_back({lat, lon, lat + 0.005, lon + 0.006});  // up to 870 m
        }
    }
    const std::vector<Pair> longHops = {
        {37.5665, 126.9780, 35.1796, 129.0756},   // Seoul - Busan
        {37.5665, 126.9780, 51.5074, -0.1278},    // Seoul - London
        {-33.8688, 151.2093, 40.7128, -74.0060},  // Sydney - New York
        {10.0, 10.0, -10.0, -160.0},
        {0.0, 0.0, 0.0, 90.0},
    };

    std::vector<Pair> all = shortHops;
    all.insert(all.end(), longHops.begin(), longHops.end());
    const std::vector<double> exact = geodSolve(all);
    if (exact.empty())
        GTEST_SKIP() << "GeodSolve (geographiclib-tools) not installed";
    ASSERT_EQ(exact.size(), all.size());

    for (std::size_t i = 0; i < all.size(); ++i) {
        const Pair &p = all[i];
        SCOPED_TRACE(testing::Message() << p.lat1 << "," << p.lon1 << " -> " << p.lat2 << "," << p.lon2);
        const double d = Geodesic::distanceMeters(p.lat1, p.lon1, p.lat2, p.lon2);
        const bool isShort = i < shortHops.size();
        ASSERT_EQ(exact[i] < 1000.0, isShort);
        // Under 1 km the issue asks for 0.1 %; the refined formula is far inside that.
        EXPECT_NEAR(d, exact[i], exact[i] * (isShort ? 1e-3 : 1e-6));
        EXPECT_NEAR(d, exact[i], isShort ? 0.001 : 1.0);
    }
}

TEST(GeodesicTest, SpecialPoints)
{
    EXPECT_EQ(Geodesic::distanceMeters(37.5, 127.0, 37.5, 127.0), 0.0);
    EXPECT_EQ(Geodesic::distanceMeters(37.5, 127.0, 0.0, 0.0), 0.0);  // no fix
    EXPECT_NEAR(Geodesic::distanceMeters(37.5, 127.0, 37.501, 127.0), 110.987, 0.001);
    EXPECT_NEAR(Geodesic::distanceMeters(-37.5, -127.0, -37.501, -127.0), 110.987, 0.001);
    // Along the equator, where rounding can push sin(alpha) past 1.
    EXPECT_NEAR(Geodesic::distanceMeters(0.0, 10.0, 0.0, 10.001), 111.3195, 0.001);
    EXPECT_NEAR(Geodesic::distanceMeters(90.0, 0.0, 90.0, 45.0), 0.0, 1e-6);  // both at the pole
    for (const Pair &p : std::vector<Pair>{{0, 0, 0, 180}, {0, 0, 0.5, 179.7}, {90, 0, -90, 0}, {95, 10, -200, 400}}) {
        SCOPED_TRACE(p.lat2);
        const double d = Geodesic::distanceMeters(p.lat1, p.lon1, p.lat2, p.lon2);
        EXPECT_TRUE(std::isfinite(d));
        EXPECT_GE(d, 0.0);
    }
}
