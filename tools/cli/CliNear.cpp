// norvane-cli near: the moments, across a folder's recordings, when the car passed within a
// radius of a point (one per pass, its closest second), after the place cache is brought in step.
#include "CliCommand.h"
#include "CliPlaceCache.h"

namespace {
// Finds when a folder's recordings passed near a point and prints one entry per pass. The numbers
// are parsed and range-checked first, since filling the place cache means scanning the folder; the
// cache then answers the search. Both limits of a range are allowed, and "nan" is refused because
// it fails every comparison.
bool readNumber(const QString &text, double low, double high, double *value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && *value >= low && *value <= high;
}

int runNear(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool json = cli::takeFlag(args, QStringLiteral("--json"));
    // takeOption takes the next argument whatever it starts with, so a negative value such as
    // "--lon -122.4" works.
    const QString latText = cli::takeOption(args, QStringLiteral("--lat"));
    const QString lonText = cli::takeOption(args, QStringLiteral("--lon"));
    QString radiusText = cli::takeOption(args, QStringLiteral("--radius"));
    // The default is set as text so that it goes through the same parsing and range check as a
    // given radius.
    if (radiusText.isNull())
        radiusText = QStringLiteral("100");
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")) || latText.isNull() || lonText.isNull())
        return cli::fail(QStringLiteral("usage: near FOLDER --lat DEG --lon DEG [--radius M] [--json]"));
    double lat = 0, lon = 0, radius = 0;
    if (!readNumber(latText, -90, 90, &lat))
        return cli::fail(QStringLiteral("bad latitude: %1").arg(latText));
    if (!readNumber(lonText, -180, 180, &lon))
        return cli::fail(QStringLiteral("bad longitude: %1").arg(lonText));
    // In metres, from 0 up to 100 km.
    if (!readNumber(radiusText, 0, 100000, &radius))
        return cli::fail(QStringLiteral("bad radius: %1").arg(radiusText));

    PlaceCache cache;
    // The scanned records are not asked for, because the search needs only the cache.
    const QString problem = cli::fillPlaceCache(args.first(), cache);
    if (!problem.isEmpty())
        return cli::fail(problem);
    // The moments are printed in the order the cache returns them.
    const std::vector<PlaceCache::Moment> moments = cache.near(lat, lon, radius);
    QString text = json ? QStringLiteral("[") : QString();
    for (size_t i = 0; i < moments.size(); ++i) {
        const PlaceCache::Moment &m = moments[i];
        const QString time = m.cameraTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // One decimal, so 12.34 becomes 12.3. It goes into the JSON without quotes and is
        // therefore a number there.
        const QString distance = QString::number(m.distanceMeters, 'f', 1);
        if (json) {
            text += QStringLiteral("%1\n  {\"recording\":%2,\"second\":%3,\"time\":%4,\"speed_kmh\":%5,"
                                   "\"distance_m\":%6}")
                        .arg(i ? QStringLiteral(",") : QString(), cli::jsonString(m.recording))
                        .arg(m.second)
                        .arg(cli::jsonString(time))
                        .arg(m.speedKmh)
                        .arg(distance);
        } else {
            text += QStringLiteral("%1 %2 %3 %4 km/h %5 m\n")
                        .arg(m.recording)
                        .arg(m.second)
                        .arg(time)
                        .arg(m.speedKmh)
                        .arg(distance);
        }
    }
    // Finding no pass is not an error: JSON gives [], plain text prints nothing, and the status is
    // 0 either way.
    if (json)
        text += moments.empty() ? QStringLiteral("]\n") : QStringLiteral("\n]\n");
    cli::out(text);
    return 0;
}
}  // namespace

NORVANE_CLI_COMMAND("near", "near FOLDER --lat DEG --lon DEG [--radius M] [--json]", runNear);
