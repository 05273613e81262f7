// norvane-samplegen OUTDIR [--hd]: writes the sample memory card.
#include "SampleCard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>

static void printLine(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    QStringList args = app.arguments().mid(1);
    const bool hd = args.removeAll(QStringLiteral("--hd")) > 0;
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: norvane-samplegen OUTDIR [--hd]\n");
        return 2;
    }
    const QString outDir = args.first();
    if (SampleCard::isComplete(outDir, hd)) {
        printLine(QStringLiteral("%1 already holds the sample card").arg(outDir));
        return 0;
    }
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!SampleCard::write(outDir, hd, &error, printLine)) {
        std::fprintf(stderr, "norvane-samplegen: %s\n", qPrintable(error));
        return 1;
    }
    printLine(QStringLiteral("sample card written to %1 in %2 s").arg(outDir).arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    return 0;
}
