// bench-library: the recording list of a card of 1,000,000 recordings in 1,000 folders, in the
// real player window (see ListFigures.h).
#include "ListFigures.h"

#include <QApplication>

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
    std::printf("RESULT list_s=%.2f max_ui_gap_ms=%.1f list_rss_mb=%.0f\n", list.listSeconds, list.maxUiGapMs,
                list.rssMb);
    return 0;
}
