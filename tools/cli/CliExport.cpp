// norvane-cli export: a clip of a span of a drive, written as the viewer's export writes it.
#include "CliCommand.h"

#include "CIniFile.h"
#include "ClipExportTask.h"
#include "ClipPlanner.h"
#include "ClipTexts.h"
#include "IndexFile.h"
#include "StartupEnvironment.h"
#ifdef NORVANE_CLI_WINDOWS
#include "ClipReportPdf.h"
#endif

extern "C" {
#include <libavutil/log.h>
}

#include <cmath>
#include <cstdio>

#include <unistd.h>

namespace {
// Cuts a span out of a recording and writes it as a clip, optionally with an evidence pack.
// Arguments are validated into ExportOptions, ClipPlanner turns the file and times into a span,
// and ClipExportTask does the writing. Bad arguments or an unusable span end with status 2, a
// failed export with 1. Only the finished clip's path goes to stdout; progress and errors go to
// stderr.
const char *const kUsage = "export FILE --from SECONDS --to SECONDS --out DIR [--share] [--pack] [--lang ko|en]";

// Filled by runExport as the arguments pass their checks, then copied into the export request.
struct ExportOptions {
    QString file;
    // Seconds, fractions allowed, so 12.5 is a valid bound.
    double from = 0;
    double to = 0;
    QString outFolder;
    bool share = false;  // the clip for sharing instead of original quality
    bool pack = false;   // the evidence pack beside the clip
    // 0 is Korean and 1 is English, the same numbering the texts and the report receive.
    int languageIndex = 1;
};

bool parseSeconds(const QString &text, double &seconds)
{
    bool ok = false;
    seconds = text.toDouble(&ok);
    return ok && std::isfinite(seconds);
}

#ifdef NORVANE_CLI_WINDOWS
// The pack's report page, made as `norvane-cli report` makes it: the recording's memo from its
// folder's index (read only), the map's tiles from the viewer's settings file.
std::function<bool(const QString &, int, const QString &)> reportPdf(int languageIndex)
{
    // The program path is set before settingsFilePath() is asked, so that the settings looked up
    // are the viewer's and not this tool's.
    StartupEnvironment viewer;
    viewer.setProgramPath(QStringLiteral("norvane-viewer"));
    const CIniFile ini(viewer.settingsFilePath());
    MapTileSettings tiles;
    tiles.load([&ini](const QString &key) { return ini.readString(QLatin1String(MapTileSettings::kSection), key); });
    // The tile settings are captured by value because the returned function outlives this call.
    // The ini reader is a local and is used only while loading them.
    return [tiles, languageIndex](const QString &recording, int second, const QString &pdfPath) {
        const QString memo = IndexFile::readFor(recording, 5000).memo;
        QString error;
        // The callback can only return true or false, so the reason for a failure is printed here.
        if (!ClipReportPdf(tiles).make(recording, second, pdfPath, languageIndex, memo, &error)) {
            std::fprintf(stderr, "norvane-cli: %s\n", error.toUtf8().constData());
            return false;
        }
        return true;
    };
}
#endif

int runExport(const QStringList &arguments)
{
    // The outcome is one line; the encoders' statistics and libav's diagnostics would add more.
    av_log_set_level(AV_LOG_QUIET);
    QStringList args = arguments;
    const QString from = cli::takeOption(args, QStringLiteral("--from"));
    const QString to = cli::takeOption(args, QStringLiteral("--to"));
    const QString outFolder = cli::takeOption(args, QStringLiteral("--out"));
    const QString lang = cli::takeOption(args, QStringLiteral("--lang"));
    ExportOptions options;
    options.share = cli::takeFlag(args, QStringLiteral("--share"));
    options.pack = cli::takeFlag(args, QStringLiteral("--pack"));
    // An option left without its value stays in args and is caught here too. An empty --out is
    // refused as well as a missing one.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")) || from.isNull() || to.isNull()
        || outFolder.isNull() || outFolder.isEmpty())
        return cli::fail(QStringLiteral("usage: %1").arg(QLatin1String(kUsage)));
    if (!parseSeconds(from, options.from))
        return cli::fail(QStringLiteral("--from wants seconds, got: %1").arg(from));
    if (!parseSeconds(to, options.to))
        return cli::fail(QStringLiteral("--to wants seconds, got: %1").arg(to));
    if (!lang.isNull() && lang != QLatin1String("ko") && lang != QLatin1String("en"))
        return cli::fail(QStringLiteral("--lang wants ko or en, got: %1").arg(lang));
    options.file = args.first();
    options.outFolder = outFolder;
    // Without --lang the environment decides; otherwise ko gives 0 and en gives 1.
    options.languageIndex =
        lang.isNull() ? StartupEnvironment::languageIndexFromEnvironment() : (lang == QLatin1String("ko") ? 0 : 1);
#ifndef NORVANE_CLI_WINDOWS
    // Refused before the recording is opened, because without the web engine request.reportPdf is
    // never set.
    if (options.pack)
        return cli::fail(QStringLiteral("--pack: this build has no web engine for the pack's report"));
#endif

    QString why;
    const std::optional<ClipSpan> span = ClipPlanner::fromFile(options.file, options.from, options.to, &why);
    if (!span)
        return cli::fail(why);

    ClipProgress progress;
    // The percentage redraws one line with a carriage return, which would clutter a redirected
    // log. When stderr is not a terminal the callback stays empty.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    if (terminal) {
        progress.progress = [](double fraction) {
            // The fraction is cut, not rounded: 0.456 shows as 45%. The flush is there because the
            // line has no newline yet.
            std::fprintf(stderr, "\r%3d%%", int(fraction * 100));
            std::fflush(stderr);
        };
    }
    ClipExportTask::Request request;
    request.span = *span;
    request.outFolder = options.outFolder;
    request.forSharing = options.share;
    request.evidencePack = options.pack;
    request.languageIndex = options.languageIndex;
#ifdef NORVANE_CLI_WINDOWS
    request.reportPdf = reportPdf(options.languageIndex);
#endif
    const ClipResult result = ClipExportTask::run(request, progress);
    // Ends the progress line so that an error message starts on a line of its own.
    if (terminal)
        std::fputs("\n", stderr);
    // Printed directly and not through cli::fail, which would return 2, the status for bad input.
    if (!result.ok()) {
        QString message = ClipTexts::message(result.error, options.languageIndex);
        if (!result.detail.isEmpty())
            message += QStringLiteral(" (%1)").arg(result.detail);
        std::fprintf(stderr, "norvane-cli: %s\n", message.toUtf8().constData());
        return 1;
    }
    cli::out(result.path + QLatin1Char('\n'));
    return 0;
}
}  // namespace

// Windowed where it can be: the caption band's text needs Qt's fonts and the pack's report the web engine.
#ifdef NORVANE_CLI_WINDOWS
NORVANE_CLI_WINDOWED_COMMAND("export", kUsage, runExport);
#else
NORVANE_CLI_COMMAND("export", kUsage, runExport);
#endif
