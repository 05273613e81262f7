// norvane-samplegen OUTDIR [--size sd|hd|uhd] [--hd]: writes the sample memory card.
#include "SampleCard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <optional>

// Also handed to SampleCard::write as its line callback. The flush makes each line appear at once,
// even when the output goes to a pipe.
static void printLine(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Exact, lower-case names only; anything else gives nullopt, which takeSize() treats as a bad
// option.
static std::optional<SampleSize> sizeNamed(const QString &name)
{
    if (name == QLatin1String("sd"))
        return SampleSize::Sd;
    if (name == QLatin1String("hd"))
        return SampleSize::Hd;
    if (name == QLatin1String("uhd"))
        return SampleSize::Uhd;
    return std::nullopt;
}

// The size the options ask for; nullopt when they are not understood or contradict each other.
static std::optional<SampleSize> takeSize(QStringList &args)
{
    // Options are removed from args as they are read, so only the folder, and whatever was not
    // recognised, is left for main().
    std::optional<SampleSize> size;
    bool bad = false;
    const auto ask = [&](std::optional<SampleSize> wanted) {
        // Once set, bad stays set. Repeating the same size is fine ("--hd --size hd"), a different
        // one is not ("--hd --size sd"). The test of wanted comes first because the comparison
        // dereferences it.
        bad = bad || !wanted || (size && *size != *wanted);
        size = wanted;
    };
    // No step forward after a removal, since the next argument has moved into place i.
    for (int i = 0; i < args.size();) {
        const QString arg = args.at(i);
        if (arg == QLatin1String("--hd")) {
            ask(SampleSize::Hd);
            args.removeAt(i);
        } else if (arg == QLatin1String("--size")) {
            ask(i + 1 < args.size() ? sizeNamed(args.at(i + 1)) : std::nullopt);
            // Takes the option and its value; the minimum keeps the range inside the list when
            // "--size" is last and has no value.
            args.erase(args.begin() + i, args.begin() + std::min(i + 2, int(args.size())));
        } else if (arg.startsWith(QLatin1String("--size="))) {
            ask(sizeNamed(arg.mid(7)));
            args.removeAt(i);
        } else {
            ++i;
        }
    }
    if (bad)
        return std::nullopt;
    return size.value_or(SampleSize::Sd);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    QStringList args = app.arguments().mid(1);
    const std::optional<SampleSize> size = takeSize(args);
    // Unknown options are caught here: beside a folder they make the count wrong, and alone they
    // start with a dash. A folder name starting with a dash is therefore refused too.
    if (!size || args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: norvane-samplegen OUTDIR [--size sd|hd|uhd] [--hd]\n"
                             "  sd   640x360 + 320x240 H.264, 14 recordings (default)\n"
                             "  hd   1920x1080 + 1280x720 H.264 at 8 + 4 Mbit/s, 14 recordings (--hd)\n"
                             "  uhd  3840x2160 H.265 + 1920x1080 H.264 at 20 + 8 Mbit/s, 3 recordings of 20 s;\n"
                             "       takes minutes\n");
        return 2;
    }
    const QString outDir = args.first();
    // A second run on a finished card writes nothing and still counts as success. Exit codes: 0
    // done, 1 writing failed, 2 wrong usage.
    if (SampleCard::isComplete(outDir, *size)) {
        printLine(QStringLiteral("%1 already holds the sample card").arg(outDir));
        return 0;
    }
    if (*size == SampleSize::Uhd)
        printLine(QStringLiteral("writing 4K recordings: this takes minutes"));
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!SampleCard::write(outDir, *size, &error, printLine)) {
        std::fprintf(stderr, "norvane-samplegen: %s\n", qPrintable(error));
        return 1;
    }
    printLine(QStringLiteral("sample card written to %1 in %2 s").arg(outDir).arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    return 0;
}
