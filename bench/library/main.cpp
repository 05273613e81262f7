// bench-library: figures of a whole card. Usage: bench-library [--samples DIR]
// The list is measured first, so its resident memory holds nothing of the place cache's part.
#include "ListFigures.h"
#include "PlaceFigures.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ListFigures::Figures list = ListFigures::measure();
    if (!list.ok) {
        std::fprintf(stderr, "bench-library: %s\n", list.error.toUtf8().constData());
        return 1;
    }
    std::printf("list: %d recordings in %d rows shown in %.2f s, ui gap %.1f ms, %.0f MB resident\n", list.recordings,
                list.rows, list.listSeconds, list.maxUiGapMs, list.rssMb);
    std::fflush(stdout);

    const QStringList args = app.arguments();
    const int samples = int(args.indexOf(QStringLiteral("--samples")));
    const PlaceFigures places =
        PlaceFigures::measure(samples > 0 && samples + 1 < args.size() ? args[samples + 1] : QString());
    std::printf("RESULT list_s=%.2f max_ui_gap_ms=%.1f list_rss_mb=%.0f %s\n", list.listSeconds, list.maxUiGapMs,
                list.rssMb, qPrintable(places.resultKeys()));
    return places.ok ? 0 : 1;
}
