// bench-player [--sample FILE]
// 1. open_ratio: from the double-click on a line to both first pictures with the track and the
//    statistics shown, in the real player window, against the engine alone opening the same
//    file into two surfaces of the same sizes (median of 21 each, the two taking turns).
// 2. max_ui_gap_ms: the longest time between two turns of the UI event loop while the player
//    plays, seeks with the position slider and scans a folder of 400 recordings.
// 3. map_ui_gap_ms: the longest such gap while the HD sample plays with the small map shown and
//    following the car (tiles from a local tile server); total_rss_mb: the resident memory of
//    the viewer plus its web engine helper processes at that moment (their PSS is printed too).
// 4. next_gap_ms: from the last picture of one recording to the first of the next, as the player
//    window's video view is given them (read by the pictures' barcodes), when the next continues
//    the drive (cued in the engine); next_gap_baseline_ms the same across a 10-s gap between the
//    two recordings, where the player closes one and opens the next. Median of 3 each.
// 5. scrub_fps: pictures the front surface is given per second while the position bar's thumb is
//    dragged steadily across the HD recording (2 s from start to end, the recording playing),
//    with real mouse events on the player window's slider; scrub_ui_gap_ms: the longest UI stall
//    during that drag (the release's own seek is printed apart).
// The 60 s two-channel HD sample (1920x1080 + 1280x720) is written into a temporary folder, or
// into FILE when --sample names a file that does not exist yet.
#include "CIconListBox.h"
#include "CMySliderCtrl.h"
#include "COstrelVideoView.h"
#include "CRecListDlg.h"
#include "CTallisDlg.h"
#include "CVideo2Dlg.h"
#include "FrameBarcode.h"
#include "GapMonitor.h"
#include "MainWindowControls.h"
#include "MapWindows.h"
#include "PlaybackEngine.h"
#include "PlayerController.h"
#include "SampleCard.h"
#include "TileServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Resident and proportional memory (kB) of this process and every process below it.
std::pair<long, long> processTreeMemoryKb()
{
    const auto field = [](const QString &file, const char *name) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return 0L;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith(name))
                return line.mid(int(strlen(name))).trimmed().split(' ').first().toLong();
        return 0L;
    };
    QList<long> tree{long(QCoreApplication::applicationPid())};
    for (bool grew = true; grew;) {
        grew = false;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const long pid = entry.toLong(&number);
            if (!number || tree.contains(pid))
                continue;
            if (tree.contains(field(QStringLiteral("/proc/%1/status").arg(pid), "PPid:"))) {
                tree.append(pid);
                grew = true;
            }
        }
    }
    long rss = 0, pss = 0;
    for (long pid : tree) {
        rss += field(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:");
        pss += field(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss:");
    }
    return {rss, pss};
}

// Plays the first recording of `folder` from 4 s before its end into the next, and returns the
// time between the last picture of the first and the first of the next in the video view
// (by the pictures' barcodes; each picture timed when it first shows); -1 when none came.
double gapIntoNext(CTallisDlg &player, PlayerController &c, const QString &folder)
{
    c.openFolder(folder);
    c.playListItem(0);
    if (c.mode() != PlayerController::Mode::Playing)
        return -1;
    c.seekAndPause(std::max(c.durationSeconds() - 4, 0));
    c.play();
    const COstrelVideoView *view = player.videoView();
    qint64 key = view->currentFrame().cacheKey();
    int lastFrame = -1;
    qint64 lastAtNs = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const QImage &image = view->currentFrame();
        if (image.cacheKey() == key)
            continue;
        key = image.cacheKey();
        const qint64 now = t.nsecsElapsed();
        const auto code = image.isNull() ? std::nullopt : FrameBarcode::read(image);
        if (!code || code->frame == lastFrame)
            continue;  // unreadable, or the same picture given again (rescaled)
        if (lastFrame >= 0 && code->frame < lastFrame)
            return double(now - lastAtNs) / 1e6;  // the next recording's frames count from 0
        lastFrame = code->frame;
        lastAtNs = now;
    }
    return -1;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

struct DragFigures {
    double fps = 0;
    double gapMs = 0;
    double releaseGapMs = 0;
    int front = 0;  // pictures shown while dragging
    int rear = 0;
    double seconds = 0;
};

// Counts the different pictures (by barcode) a surface is given.
class PictureCount {
public:
    explicit PictureCount(const COstrelVideoView *view) : m_view(view), m_key(view->currentFrame().cacheKey()) {}
    void look()
    {
        const QImage &image = m_view->currentFrame();
        if (image.cacheKey() == m_key)
            return;
        m_key = image.cacheKey();
        const auto code = image.isNull() ? std::nullopt : FrameBarcode::read(image);
        if (!code || code->frame == m_last)
            return;
        m_last = code->frame;
        ++m_count;
    }
    int count() const { return m_count; }

private:
    const COstrelVideoView *m_view;
    qint64 m_key;
    int m_last = -1;
    int m_count = 0;
};

// Plays the first recording of `folder` and drags the position bar's thumb from the start to the
// end in `dragMs`, a mouse move at each new pixel, the event loop turning in between.
DragFigures dragAcross(CTallisDlg &player, PlayerController &c, const QString &folder, int dragMs)
{
    DragFigures f;
    c.openFolder(folder);
    c.playListItem(0);
    if (c.mode() != PlayerController::Mode::Playing)
        return f;
    c.seekAndPause(0);
    c.play();
    QTest::qWait(200);  // well before the main tick moves the thumb off the start
    CMySliderCtrl *slider = player.controls().positionSlider();
    const int y = slider->height() / 2;
    const int grab = 3;  // on the thumb, which stands at the start
    const int end = slider->width();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(grab, y));
    if (!c.positionDragging())
        return f;
    PictureCount front(player.videoView());
    PictureCount rear(player.rearWindow()->surface());
    GapMonitor monitor;
    monitor.start();
    QElapsedTimer t;
    t.start();
    int x = grab;
    while (t.elapsed() < dragMs) {
        const int to = grab + int(qint64(end - grab) * t.elapsed() / dragMs);
        if (to != x) {
            x = to;
            QTest::mouseMove(slider, QPoint(x, y));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        front.look();
        rear.look();
    }
    f.seconds = double(t.nsecsElapsed()) / 1e9;
    f.gapMs = monitor.phase();
    f.front = front.count();
    f.rear = rear.count();
    f.fps = f.front / std::max(f.seconds, 1e-3);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, y));
    waitFor([&] { return !c.positionDragging(); }, 2000);
    QTest::qWait(300);
    f.releaseGapMs = monitor.phase();
    monitor.stop();
    c.stop();
    return f;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("NORVANE_CONFIG_DIR", dir.filePath("config").toUtf8());
    qputenv("NORVANE_RUNTIME_DIR", dir.filePath("runtime").toUtf8());
    // The viewer fills a card's place cache after listing: in the temporary folder, not the user's.
    qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());

    const QStringList args = app.arguments().mid(1);
    QString sample = dir.filePath("hd.mp4");
    const int at = int(args.indexOf("--sample"));
    if (at >= 0 && at + 1 < args.size())
        sample = QFileInfo(args[at + 1]).absoluteFilePath();  // the card links to it
    if (!QFile::exists(sample)) {
        std::printf("writing a 60 s HD sample (1920x1080 + 1280x720) ...\n");
        std::fflush(stdout);
        QString error;
        if (!SampleCard::writeHdRecording(sample, 60, &error)) {
            std::fprintf(stderr, "bench-player: %s\n", error.toUtf8().constData());
            return 1;
        }
    }
    // One recording in a card folder, and a folder of 400 names for the scan.
    const QString card = dir.filePath("card");
    const QString big = dir.filePath("big");
    QDir().mkpath(card);
    QDir().mkpath(big);
    const QString recording = card + QStringLiteral("/240521_090000_I0.mp4");
    if (!QFile::link(sample, recording) && !QFile::copy(sample, recording))
        return 1;
    // Two recordings of one drive (the second starts as the first ends), and two with 10 s between.
    const QString drive = dir.filePath("drive");
    const QString gapped = dir.filePath("gapped");
    for (const auto &[folder, second] : {std::pair{drive, QStringLiteral("240521_090100_I0.mp4")},
                                         std::pair{gapped, QStringLiteral("240521_090110_I0.mp4")}}) {
        QDir().mkpath(folder);
        for (const QString &name : {QStringLiteral("240521_090000_I0.mp4"), second})
            if (!QFile::link(sample, folder + QLatin1Char('/') + name)
                && !QFile::copy(sample, folder + QLatin1Char('/') + name))
                return 1;
    }
    for (int i = 0; i < 400; ++i) {
        const QString name = QStringLiteral("%1/2405%2_%3%4%5_I0.mp4")
                                 .arg(big)
                                 .arg(10 + i / 24, 2, 10, QLatin1Char('0'))
                                 .arg(i % 24, 2, 10, QLatin1Char('0'))
                                 .arg(i % 60, 2, 10, QLatin1Char('0'))
                                 .arg(0, 2, 10, QLatin1Char('0'));
        QFile::link(sample, name);
    }

    TileServer tiles;
    if (!tiles.start())
        return 1;
    qputenv("NORVANE_TILES", tiles.tileTemplate().toUtf8());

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
    if (c.mode() != PlayerController::Mode::Listing)
        return 1;
    // The map pages load in the web engine's processes at start; opening is timed after that, on a
    // quiet machine, not against the page loads.
    MapWindows *maps = player.mapWindows();
    waitFor([&] { return maps->loadedMapCount() >= 2; }, 60000);
    QTest::qWait(500);

    // -- The engine alone and the player take turns, so a drift in this machine's speed falls on
    // both alike: the engine opening into two surfaces of the player's sizes, then the player from
    // the double-click to both pictures with the track and the statistics shown.
    constexpr int kRuns = 21;
    std::vector<double> engineMs;
    std::vector<double> playerMs;
    COstrelVideoView front(QStringLiteral("Video window 1"));
    COstrelVideoView rearAlone(QStringLiteral("Video window 2"));
    front.resize(player.videoView()->size());
    rearAlone.resize(player.rearWindow()->surface()->size());
    front.show();
    rearAlone.show();
    CIconListBox *list = player.recordingList()->shortList();
    for (int run = 0; run < kRuns; ++run) {
        c.nextFile();  // back to Listing, nothing playing
        QTest::qWait(50);
        {
            front.presentFrame(QImage());
            rearAlone.presentFrame(QImage());
            PlaybackEngine engine;
            engine.SetSoundEnabled(false);
            engine.AttachWindows(&front, &rearAlone);
            QElapsedTimer t;
            t.start();
            if (!engine.Open(recording))
                return 1;
            waitFor([&] { return !front.currentFrame().isNull() && !rearAlone.currentFrame().isNull(); }, 5000);
            engineMs.push_back(double(t.nsecsElapsed()) / 1e6);
            engine.CloseMedia();
        }
        QTest::qWait(50);
        player.videoView()->presentFrame(QImage());
        COstrelVideoView *rear = player.rearWindow()->surface();
        rear->presentFrame(QImage());
        const QPoint point = list->rowRect(list->count() - 1).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
        QElapsedTimer t;
        t.start();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
        waitFor(
            [&] {
                return !player.videoView()->currentFrame().isNull() && !rear->currentFrame().isNull()
                       && !c.track().isEmpty() && c.mode() == PlayerController::Mode::Playing;
            },
            5000);
        playerMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double engineMedian = median(engineMs);
    const double playerMedian = median(playerMs);
    const double openRatio = playerMedian / std::max(engineMedian, 1e-3);
    std::printf("open: player %.1f ms (double-click to both pictures, track, statistics), engine %.1f ms: ratio %.3f\n",
                playerMedian, engineMedian, openRatio);

    // -- UI stalls while playing, seeking and scanning.
    GapMonitor monitor;
    monitor.start();
    QTest::qWait(3000);
    const double playGap = monitor.phase();
    CMySliderCtrl *slider = player.controls().positionSlider();
    for (int i = 0; i < 10; ++i) {
        const int x = 37 + (i * 131) % 640;
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
        QTest::qWait(300);
    }
    const double seekGap = monitor.phase();

    // -- Playing with the map shown and following the car.
    c.seekAndPause(5);
    c.play();
    maps->setActiveVisible(true);
    QTest::qWait(500);
    monitor.phase();
    QTest::qWait(5000);
    const double mapGap = monitor.phase();
    const auto [rssKb, pssKb] = processTreeMemoryKb();
    std::printf("map: ui gap %.1f ms while playing with the map (%d tiles served), memory %ld MB resident, %ld MB "
                "proportional\n",
                mapGap, tiles.requests(), rssKb / 1024, pssKb / 1024);
    QElapsedTimer scan;
    scan.start();
    c.openFolder(big);
    const double scanMs = double(scan.nsecsElapsed()) / 1e6;
    QTest::qWait(100);
    monitor.stop();
    const double scanGap = monitor.phase();
    std::printf(
        "ui gaps: playing %.1f ms, seeking %.1f ms (10 slider clicks), scanning %zu recordings in %.0f ms %.1f ms\n",
        playGap, seekGap, c.recordings().size(), scanMs, scanGap);

    // -- Into the next recording: within a drive (cued), and across a gap (closed and opened).
    std::vector<double> cuedMs;
    std::vector<double> reopenedMs;
    for (int run = 0; run < 3; ++run) {
        cuedMs.push_back(gapIntoNext(player, c, drive));
        reopenedMs.push_back(gapIntoNext(player, c, gapped));
    }
    c.stop();
    const double nextGap = median(cuedMs);
    const double nextGapBaseline = median(reopenedMs);
    std::printf("next recording: %.1f ms within a drive, %.1f ms closed and opened (runs:", nextGap, nextGapBaseline);
    for (int run = 0; run < 3; ++run)
        std::printf(" %.1f/%.1f", cuedMs[size_t(run)], reopenedMs[size_t(run)]);
    std::printf(")\n");

    // -- Dragging the position bar across the HD recording while it plays.
    const DragFigures drag = dragAcross(player, c, card, 2000);
    std::printf("drag: %d front and %d rear pictures in %.2f s (%.1f a second), ui gap %.1f ms while dragging, "
                "%.1f ms at the release\n",
                drag.front, drag.rear, drag.seconds, drag.fps, drag.gapMs, drag.releaseGapMs);

    std::printf("RESULT open_ratio=%.3f max_ui_gap_ms=%.1f map_ui_gap_ms=%.1f total_rss_mb=%ld next_gap_ms=%.1f "
                "next_gap_baseline_ms=%.1f scrub_fps=%.1f scrub_ui_gap_ms=%.1f\n",
                openRatio, monitor.overallMs(), mapGap, rssKb / 1024, nextGap, nextGapBaseline, drag.fps, drag.gapMs);
    player.releaseTemporaryFiles();
    return 0;
}
