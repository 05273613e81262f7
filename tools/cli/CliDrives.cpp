// norvane-cli drives: the drives of a folder (recordings that follow one another within two
// seconds), with their first and last recording, times, length, distance and counts by kind.
// The lengths and distances come from the place cache, which is filled first.
#include "CliCommand.h"
#include "CliPlaceCache.h"

#include "DriveSummary.h"
#include "RecordingName.h"

#include <QFileInfo>
#include <QHash>

namespace {
// Groups a folder's recordings into drives and prints one entry for each. The place cache is
// filled first, and that same scan supplies the recording list. Each scanned recording is then
// joined with its cached length and distance, and DriveSummary::drives does the grouping. The
// output is built as one text and written at the end, so a failure leaves stdout empty.
QString timeText(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

int runDrives(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool json = cli::takeFlag(args, QStringLiteral("--json"));
    // A remaining argument that starts with "--" is treated as an unknown option, not as a folder
    // name.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return cli::fail(QStringLiteral("usage: drives FOLDER [--json]"));
    PlaceCache cache;
    std::vector<RecordingRecord> records;
    const QString problem = cli::fillPlaceCache(args.first(), cache, &records);
    if (!problem.isEmpty())
        return cli::fail(problem);

    // Keyed by the cache's recording text, which has to equal relativePath() for the lookup below
    // to match.
    QHash<QString, PlaceCache::RecordingFacts> facts;
    for (const PlaceCache::RecordingFacts &f : cache.recordings())
        facts.insert(f.recording, f);
    std::vector<DriveSummary::Recording> recordings;
    for (const RecordingRecord &r : records) {
        DriveSummary::Recording item;
        item.path = r.relativePath();
        item.kind = r.kind;
        item.start = RecordingName::startTime(r.fileName());
        const auto it = facts.constFind(item.path);
        // A recording the cache has no facts for still takes part in the grouping, with the
        // default length and distance of DriveSummary::Recording.
        if (it != facts.constEnd()) {
            item.seconds = it->seconds;
            item.meters = it->meters;
        }
        recordings.push_back(item);
    }

    QString text = json ? QStringLiteral("[") : QString();
    const std::vector<DriveSummary::Drive> drives = DriveSummary::drives(recordings);
    for (size_t i = 0; i < drives.size(); ++i) {
        const DriveSummary::Drive &d = drives[i];
        // A negative distance means there is none: text output shows "-" and JSON shows null.
        // Otherwise it is rounded to whole metres, so 1234.6 becomes 1235.
        const QString meters = d.meters >= 0 ? QString::number(qRound64(d.meters)) : QStringLiteral("-");
        if (json) {
            text += QStringLiteral("%1\n  {\"first\":%2,\"last\":%3,\"start\":%4,\"end\":%5,\"seconds\":%6,"
                                   "\"metres\":%7,\"counts\":{\"normal\":%8,\"event\":%9,\"parking\":%10}}")
                        .arg(i ? QStringLiteral(",") : QString(), cli::jsonString(d.first), cli::jsonString(d.last),
                             cli::jsonString(timeText(d.start)), cli::jsonString(timeText(d.end)),
                             QString::number(d.seconds), d.meters >= 0 ? meters : QStringLiteral("null"))
                        .arg(d.counts[0])
                        .arg(d.counts[1])
                        .arg(d.counts[2]);
        } else {
            // The names go in with the last arg call, so a "%1" inside a file name is not taken
            // for a place marker.
            text += QStringLiteral("%1 %2 %3 s %4 m normal=%5 event=%6 parking=%7 %8 %9\n")
                        .arg(timeText(d.start), timeText(d.end), QString::number(d.seconds), meters)
                        .arg(d.counts[0])
                        .arg(d.counts[1])
                        .arg(d.counts[2])
                        .arg(d.first, d.last);
        }
    }
    // An empty list closes on the same line as [], otherwise the bracket gets a line of its own.
    if (json)
        text += drives.empty() ? QStringLiteral("]\n") : QStringLiteral("\n]\n");
    cli::out(text);
    return 0;
}
}  // namespace

NORVANE_CLI_COMMAND("drives", "drives FOLDER [--json]", runDrives);
