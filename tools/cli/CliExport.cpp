// norvane-cli export: a clip of a span of a drive, written as the viewer's export writes it.
#include "CliCommand.h"

#include "ClipExporter.h"
#include "ClipPlanner.h"
#include "ClipTexts.h"
#include "OriginalClipWriter.h"
#include "StartupEnvironment.h"

#include <cmath>
#include <cstdio>

#include <unistd.h>

namespace {
const char *const kUsage = "export FILE --from SECONDS --to SECONDS --out DIR [--share] [--pack] [--lang ko|en]";

struct ExportOptions {
    QString file;
    double from = 0;
    double to = 0;
    QString outFolder;
    bool share = false;  // the clip for sharing instead of original quality
    bool pack = false;   // the evidence pack beside the clip
    int languageIndex = 1;
};

bool parseSeconds(const QString &text, double &seconds)
{
    bool ok = false;
    seconds = text.toDouble(&ok);
    return ok && std::isfinite(seconds);
}

int runExport(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString from = cli::takeOption(args, QStringLiteral("--from"));
    const QString to = cli::takeOption(args, QStringLiteral("--to"));
    const QString outFolder = cli::takeOption(args, QStringLiteral("--out"));
    const QString lang = cli::takeOption(args, QStringLiteral("--lang"));
    ExportOptions options;
    options.share = cli::takeFlag(args, QStringLiteral("--share"));
    options.pack = cli::takeFlag(args, QStringLiteral("--pack"));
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
    options.languageIndex =
        lang.isNull() ? StartupEnvironment::languageIndexFromEnvironment() : (lang == QLatin1String("ko") ? 0 : 1);
    if (options.share || options.pack)
        return cli::fail(QStringLiteral("--share/--pack: not in this build"));

    QString why;
    const std::optional<ClipSpan> span = ClipPlanner::fromFile(options.file, options.from, options.to, &why);
    if (!span)
        return cli::fail(why);

    ClipProgress progress;
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    if (terminal) {
        progress.progress = [](double fraction) {
            std::fprintf(stderr, "\r%3d%%", int(fraction * 100));
            std::fflush(stderr);
        };
    }
    ClipExporter::Request request;
    request.span = *span;
    request.outFolder = options.outFolder;
    request.writer = &OriginalClipWriter::write;
    const ClipResult result = ClipExporter::run(request, progress);
    if (terminal)
        std::fputs("\n", stderr);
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

NORVANE_CLI_COMMAND("export", kUsage, runExport);
