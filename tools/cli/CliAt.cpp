// norvane-cli at: the recording and second that hold a moment of the camera's clock, or the
// nearest recorded moment when it falls between recordings.
#include "CliCommand.h"
#include "CliPlaceCache.h"

namespace {
int runAt(const QStringList &arguments)
{
    const QStringList &args = arguments;
    if (args.size() != 2 || args.first().startsWith(QLatin1String("--")))
        return cli::fail(QStringLiteral("usage: at FOLDER \"YYYY-MM-DD HH:MM:SS\""));
    // The text is cut by position: ten characters of date, one separator, then the time. Reading
    // the camera's clock as UTC keeps daylight saving changes on this computer from shifting a
    // time or making it invalid.
    const QDateTime wall(QDate::fromString(args.at(1).left(10), QStringLiteral("yyyy-MM-dd")),
                         QTime::fromString(args.at(1).mid(11), QStringLiteral("HH:mm:ss")), Qt::UTC);
    if (args.at(1).size() != 19 || !wall.isValid())
        return cli::fail(QStringLiteral("bad time (YYYY-MM-DD HH:MM:SS): %1").arg(args.at(1)));

    PlaceCache cache;
    const QString problem = cli::fillPlaceCache(args.first(), cache);
    if (!problem.isEmpty())
        return cli::fail(problem);
    const std::optional<PlaceCache::TimeHit> hit = cache.at(wall);
    // An empty result means there was nothing to measure against; a moment between recordings
    // still gives a hit, with a gap.
    if (!hit)
        return cli::fail(QStringLiteral("no recording of known length in %1").arg(args.first()));
    // A gap of 0 means the moment lies inside the recording. Otherwise the sign gives the
    // direction and the size is printed without it, so -5 reads as 5 s before.
    if (hit->gapSeconds == 0)
        cli::out(QStringLiteral("%1 %2\n").arg(hit->recording).arg(hit->second));
    else
        cli::out(QStringLiteral("%1 %2 nearest, %3 s %4\n")
                     .arg(hit->recording)
                     .arg(hit->second)
                     .arg(qAbs(hit->gapSeconds))
                     .arg(hit->gapSeconds < 0 ? QStringLiteral("before") : QStringLiteral("after")));
    return 0;
}
}  // namespace

NORVANE_CLI_COMMAND("at", "at FOLDER \"YYYY-MM-DD HH:MM:SS\"", runAt);
