// norvane-cli report: the viewer's one-page report of a moment, written into a folder without
// the viewer (and, with --pdf, as a PDF of the same page).
#include "CliCommand.h"

#include "CIniFile.h"
#include "CliRecordingFile.h"
#include "RecordingInfo.h"
#include "ReportMaker.h"
#include "StartupEnvironment.h"

namespace {
const char *const kUsage = "report FILE --at SECONDS --out DIR [--lang ko|en] [--pdf]";

int runReport(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString at = cli::takeOption(args, QStringLiteral("--at"));
    const QString outDir = cli::takeOption(args, QStringLiteral("--out"));
    const QString lang = cli::takeOption(args, QStringLiteral("--lang"));
    const bool pdf = cli::takeFlag(args, QStringLiteral("--pdf"));
    if (args.size() != 1 || at.isNull() || outDir.isNull())
        return cli::fail(QStringLiteral("usage: %1").arg(QLatin1String(kUsage)));
    bool numeric = false;
    const int second = at.toInt(&numeric);
    if (!numeric || second < 0)
        return cli::fail(QStringLiteral("--at wants whole seconds, got: %1").arg(at));
    if (!lang.isNull() && lang != QLatin1String("ko") && lang != QLatin1String("en"))
        return cli::fail(QStringLiteral("--lang wants ko or en, got: %1").arg(lang));

    ReportMaker::Request request;
    request.recording = args.first();
    RecordingInfo probed;
    const QString problem = cli::recordingProblem(request.recording, &probed);
    if (!problem.isEmpty())
        return cli::fail(problem);
    // Refused before anything is read from or written to the recording's folder.
    if (qint64(second) * 1000 > probed.durationMs)
        return cli::fail(
            QStringLiteral("second %1 is past the end (duration %2 s)").arg(second).arg(probed.durationMs / 1000));
    // The memo from the recording's folder's index, as the player loads it.
    RecordingIndex index;
    RecordingIndex::LoadResult loaded;
    if (const int status = CliRecordingFile::load(request.recording, index, loaded))
        return status;
    request.memo = loaded.memo;
    index.close();

    request.second = second;
    request.outFolder = outDir;
    request.languageIndex =
        lang.isNull() ? StartupEnvironment::languageIndexFromEnvironment() : (lang == QLatin1String("ko") ? 0 : 1);
    request.pdf = pdf;
    // The map takes its tiles where the viewer does: [MAP] of its settings file.
    StartupEnvironment viewer;
    viewer.setProgramPath(QStringLiteral("norvane-viewer"));
    const CIniFile ini(viewer.settingsFilePath());
    request.tiles.load(
        [&ini](const QString &key) { return ini.readString(QLatin1String(MapTileSettings::kSection), key); });

    const ReportMaker::Result result = ReportMaker::make(request);
    if (result.status != 0)
        return result.status == 2 ? cli::fail(result.message)
                                  : (std::fprintf(stderr, "norvane-cli: %s\n", result.message.toUtf8().constData()), 1);
    for (const QString &file : result.files)
        cli::out(file + QLatin1Char('\n'));
    return 0;
}
}  // namespace

NORVANE_CLI_WINDOWED_COMMAND("report", kUsage, runReport);
