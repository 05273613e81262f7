// norvane-cli track: the per-second track of one recording and its totals, as CSV, GPX,
// GeoJSON or JSON.
#include "CliCommand.h"

#include "TelemetryTrack.h"
#include "TrackExport.h"
#include "TrackFileLoader.h"

#include <QFileInfo>

namespace {
// Arguments and format are checked before the recording is touched, so a mistyped format is
// reported first. Output starts only after the whole track has loaded, which keeps half a track
// from reaching stdout.
int runTrack(const QStringList &arguments)
{
    QStringList args = arguments;
    QString formatName = cli::takeOption(args, QStringLiteral("--format"));
    if (formatName.isNull())
        formatName = QStringLiteral("csv");
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return cli::fail(QStringLiteral("usage: track FILE [--format csv|gpx|geojson|json]"));
    // No value means the name is unknown; the result must be tested before it is dereferenced
    // below.
    const std::optional<TrackExport::Format> format = TrackExport::formatNamed(formatName);
    if (!format)
        return cli::fail(QStringLiteral("unknown format \"%1\" (csv, gpx, geojson or json)").arg(formatName));

    const QString path = args.first();
    const QString problem = cli::recordingProblem(path);
    if (!problem.isEmpty())
        return cli::fail(problem);
    TelemetryTrack track;
    QString error;
    if (!TrackFileLoader::load(path, track, &error))
        return cli::fail(error);
    // The exporter gets the bare file name, so the folder is not passed on to the output. Its
    // bytes are read as UTF-8.
    cli::out(QString::fromUtf8(TrackExport::write(*format, track, QFileInfo(path).fileName())));
    return 0;
}
}  // namespace

NORVANE_CLI_COMMAND("track", "track FILE [--format csv|gpx|geojson|json]", runTrack);
