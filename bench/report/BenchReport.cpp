// bench-report
// 1. report_ms: the report of second 15 of a two-channel HD recording made as `norvane-cli
//    report` makes it (in process, map tiles from a local tile server), median of five.
// 2. page_load_ms: the finished page of that report loaded alone in the web engine, median of
//    five, taking turns with the reports; report_ratio = report_ms / page_load_ms (target <= 3).
// 3. print_to_preview_ms: in the real player window, from the print command to the preview
//    having laid out the page, median of three; it includes the sequence's fixed waits (1 s for
//    the pictures, 100 ms for the map, 500 ms before the preview), given as information.
#include "CPrintDlg.h"
#include "CTallisDlg.h"
#include "PlaybackEngine.h"
#include "PlayerController.h"
#include "ReportMaker.h"
#include "ReportPageWriter.h"
#include "SampleCard.h"
#include "TileServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The finished page alone: from navigating to the load's end, as the print window loads it.
double pageLoadMs(const QString &page)
{
    CPrintDlg window(nullptr, 1);
    bool loaded = false;
    QObject::connect(&window, &CPrintDlg::pageLoaded, [&loaded](bool) { loaded = true; });
    QElapsedTimer clock;
    clock.start();
    window.load(page);
    if (!QTest::qWaitFor([&loaded] { return loaded; }, 30000))
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}
}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("NORVANE_CONFIG_DIR", dir.filePath("config").toUtf8());
    qputenv("NORVANE_RUNTIME_DIR", dir.filePath("runtime").toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());

    const QString card = dir.filePath("card");
    QDir().mkpath(card);
    const QString recording = card + QStringLiteral("/240521_090000_I0.mp4");
    std::printf("writing a 30 s HD sample (1920x1080 + 1280x720) ...\n");
    std::fflush(stdout);
    QString error;
    if (!SampleCard::writeHdRecording(recording, 30, &error)) {
        std::fprintf(stderr, "bench-report: %s\n", error.toUtf8().constData());
        return 1;
    }
    TileServer tiles;
    if (!tiles.start())
        return 1;
    qputenv("NORVANE_TILES", tiles.tileTemplate().toUtf8());

    // -- The report and the finished page alone take turns.
    ReportMaker::Request request;
    request.recording = recording;
    request.second = 15;
    request.languageIndex = 1;
    request.memo = QStringLiteral("rear-ended at the light\r\nother driver's details in the glove box");
    request.tiles.load([](const QString &) { return QString(); });
    std::vector<double> reportMs;
    std::vector<double> pageMs;
    for (int run = 0; run < 5; ++run) {
        request.outFolder = dir.filePath(QStringLiteral("report%1").arg(run));
        QElapsedTimer clock;
        clock.start();
        const ReportMaker::Result result = ReportMaker::make(request);
        reportMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (result.status != 0) {
            std::fprintf(stderr, "bench-report: %s\n", result.message.toUtf8().constData());
            return 1;
        }
        pageMs.push_back(pageLoadMs(QDir(request.outFolder).filePath(QLatin1String(ReportPageWriter::kPageName))));
    }

    // -- The viewer's print command up to the laid-out preview.
    StartupEnvironment environment;
    environment.setProgramPath(QCoreApplication::applicationFilePath());
    AppSession session(environment);
    session.open();
    CTallisDlg player(session);
    player.initialise(1);
    player.show();
    player.engine().SetSoundEnabled(false);
    PlayerController &c = player.controller();
    c.openFolder(card);
    c.playListItem(0);
    if (c.mode() != PlayerController::Mode::Playing)
        return 1;
    QTest::qWait(3000);  // the report map's page has loaded since start-up
    std::vector<double> printMs;
    for (int run = 0; run < 3; ++run) {
        c.seekAndPause(5 + run * 5);
        c.play();
        QTest::qWait(300);
        bool ready = false;
        QMetaObject::Connection readyConnection;
        if (player.printWindow())
            readyConnection =
                QObject::connect(player.printWindow(), &CPrintDlg::previewReady, [&ready] { ready = true; });
        QElapsedTimer clock;
        clock.start();
        c.printCommand();  // returns when timer 9 closes the wait box
        if (!readyConnection && QTest::qWaitFor([&player] { return player.printWindow() != nullptr; }, 20000))
            readyConnection =
                QObject::connect(player.printWindow(), &CPrintDlg::previewReady, [&ready] { ready = true; });
        if (!QTest::qWaitFor([&ready] { return ready; }, 30000))
            return 1;
        printMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        QObject::disconnect(readyConnection);
        if (QPrintPreviewDialog *preview = player.printWindow()->preview())
            preview->close();
        c.onTimer(PlayerController::ClearBusy);
    }
    player.releaseTemporaryFiles();

    const double report = median(reportMs);
    const double page = median(pageMs);
    std::printf("report runs ms:");
    for (double v : reportMs)
        std::printf(" %.0f", v);
    std::printf("\npage load runs ms:");
    for (double v : pageMs)
        std::printf(" %.0f", v);
    std::printf("\nprint runs ms:");
    for (double v : printMs)
        std::printf(" %.0f", v);
    std::printf("\nRESULT report_ms=%.0f page_load_ms=%.0f report_ratio=%.2f print_to_preview_ms=%.0f\n", report, page,
                page > 0 ? report / page : 0.0, median(printMs));
    return 0;
}
