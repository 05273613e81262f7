/*
 * Builds a card of hard-linked recordings, opens it in a real player window and takes the time
 * until the list appears, the longest UI stall and the resident memory. The environment variables
 * and the card come first, then the session and window, and the clock starts only once the window
 * has settled. The session and window live in an inner block, so they are gone before the
 * temporary folder is removed. A step that fails returns early with ok still false.
 */
#include "ListFigures.h"

#include "AppSession.h"
#include "CIconListBox.h"
#include "CRecListDlg.h"
#include "CTallisDlg.h"
#include "GapMonitor.h"
#include "MapWindows.h"
#include "PlayerController.h"
#include "SampleCard.h"
#include "StartupEnvironment.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {
constexpr int kLinksPerFile = 60000;

// Takes the kB number of the VmRSS line and divides it by 1024, so 512000 kB gives 500. Without
// the file or the line the result is 0, not an error.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// `folders` folders of `perFolder` names a minute apart, from 2022-01-01 00:00 on.
bool makeCard(const QString &card, const QString &sample, int folders, int perFolder, QString &error)
{
    const QDateTime origin(QDate(2022, 1, 1), QTime(0, 0), Qt::UTC);
    QString source;
    // Starting at the limit makes the first name create a source. A million names need 17 sources,
    // the last one taking only 40,000 links.
    int links = kLinksPerFile;
    int copies = 0;
    for (int f = 0; f < folders; ++f) {
        const QString folder = card + QStringLiteral("/F%1").arg(f, 4, 10, QLatin1Char('0'));
        if (!QDir().mkpath(folder)) {
            error = QStringLiteral("cannot make ") + folder;
            return false;
        }
        for (int n = 0; n < perFolder; ++n) {
            if (links == kLinksPerFile) {
                // A fresh file to link to: one file takes at most so many links.
                source = card + QStringLiteral("/source%1.bin").arg(copies++);
                if (!QFile::copy(sample, source)) {
                    error = QStringLiteral("cannot copy the sample");
                    return false;
                }
                links = 0;
            }
            // Drives of an hour with an hour's pause after each.
            const int index = f * perFolder + n;
            // Each full hour of names adds an hour of pause: index 59 starts at 00:59, index 60 at
            // minute 60 + 60, which is 02:00.
            const QDateTime start = origin.addSecs(qint64(index + index / 60 * 60) * 60);
            const QString name =
                folder + QLatin1Char('/') + start.toString(QStringLiteral("yyMMdd_hhmmss")) + QStringLiteral("_I0.mp4");
            // Hard links work only within one filesystem, so the source lies in the card folder
            // too. A name that already exists also fails here.
            if (::link(QFile::encodeName(source).constData(), QFile::encodeName(name).constData()) != 0) {
                error = QStringLiteral("cannot link ") + name;
                return false;
            }
            ++links;
        }
    }
    // The sources are no recordings: away before the scan, their links stay.
    for (int c = 0; c < copies; ++c)
        QFile::remove(card + QStringLiteral("/source%1.bin").arg(c));
    return true;
}
}  // namespace

ListFigures::Figures ListFigures::measure(int folders, int perFolder)
{
    Figures figures;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        figures.error = QStringLiteral("no temporary folder");
        return figures;
    }
    // These must be set before the session and window are built below, so that both start with the
    // temporary paths.
    qputenv("NORVANE_CONFIG_DIR", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("NORVANE_RUNTIME_DIR", dir.filePath(QStringLiteral("runtime")).toUtf8());
    // The viewer fills the card's place cache after listing: in the temporary folder, not the user's.
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    const QString sample = dir.filePath(QStringLiteral("sample.mp4"));
    if (!SampleCard::writeHdRecording(sample, 1, &figures.error))
        return figures;
    const QString card = dir.filePath(QStringLiteral("card"));
    std::printf("making a card of %d folders x %d recordings ...\n", folders, perFolder);
    std::fflush(stdout);
    if (!makeCard(card, sample, folders, perFolder, figures.error))
        return figures;

    {
        StartupEnvironment environment;
        environment.setProgramPath(QCoreApplication::applicationFilePath());
        AppSession session(environment);
        session.open();
        CTallisDlg player(session);
        player.initialise(1);
        player.show();
        // The map pages load in the web engine's processes at start: the clock starts after them.
        if (!QTest::qWaitFor([&] { return player.mapWindows()->loadedMapCount() >= 2; }, 60000))
            std::printf("the map pages did not load; measuring without them\n");
        QTest::qWait(500);
        PlayerController &c = player.controller();
        std::printf("resident before opening the card: %.0f MB\n", residentMb());

        GapMonitor monitor;
        monitor.start();
        QElapsedTimer clock;
        // Started before the open is queued, so listSeconds includes the wait for the event loop
        // to reach it.
        clock.start();
        // The loading box runs the scan on its worker; the list is shown once it is drawn.
        QTimer::singleShot(0, &player, [&] { c.openFolder(card); });
        CRecListDlg *list = player.recordingList();
        // The queued open runs once this wait turns the event loop. Listing mode alone is not
        // enough: the list must be visible and hold a line. After 120 s the wait gives up.
        const bool shown = QTest::qWaitFor(
            [&] {
                return c.mode() == PlayerController::Mode::Listing && list->visibleList()
                       && list->visibleList()->isVisible() && list->lineCount() > 0;
            },
            120000);
        QCoreApplication::processEvents();  // its first paint
        figures.listSeconds = double(clock.nsecsElapsed()) / 1e9;
        // Keeps the monitor running a little longer, so a stall right after the list appears still
        // counts.
        QTest::qWait(200);
        monitor.stop();
        figures.maxUiGapMs = monitor.maxMs();
        std::printf("the longest ui gap ended %.0f ms after the start; the list was shown after %.0f ms\n",
                    monitor.maxEndedAtMs(), figures.listSeconds * 1000);
        figures.rssMb = residentMb();
        figures.recordings = int(c.recordings().size());
        figures.rows = list->lineCount();
        // Checked after the figures are filled, so a timeout returns them too, with ok false.
        if (!shown) {
            figures.error = QStringLiteral("the list was not shown");
            return figures;
        }
        player.releaseTemporaryFiles();
    }
    std::printf("removing the card ...\n");
    std::fflush(stdout);
    dir.remove();
    figures.ok = true;
    return figures;
}
