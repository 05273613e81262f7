// bench-scan: the folder scan of a synthetic card (5,000 recordings in 20 folders, each
// folder with a filled index file), against a baseline that stamps every recording with its
// own open/begin/commit/close, in the same run.
// Usage: bench-scan [WORK_FOLDER]   (default: a temporary folder)
#include "FolderScanner.h"
#include "RecordingIndex.h"
#include "RecordingName.h"
#include "SqliteDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {
constexpr int Folders = 20;
constexpr int PerFolder = 250;

// Fills 20 folders with 250 empty files each and gives every folder an index file named info.
// Returns false as soon as a file can't be created or an index reports failed recovery.
bool buildCard(const QString &root)
{
    for (int f = 0; f < Folders; ++f) {
        const QString folder = root + QStringLiteral("F%1/").arg(f, 2, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        std::vector<double> recIds;
        for (int i = 0; i < PerFolder; ++i) {
            // The folder number becomes the day and i is split into hour and minute, so names stay
            // unique and the times valid: f = 0, i = 75 gives 140501_011500_I0.mp4, and the last,
            // i = 249, is 04:09.
            const QString name = QString::asprintf("1405%02d_%02d%02d00_I0.mp4", f + 1, i / 60, i % 60);
            QFile file(folder + name);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            recIds.push_back(RecordingName::parse(name)->recId);
        }
        {
            RecordingIndex index;  // creates the file and its tables as the player does
            if (index.load(folder, recIds.front()).recoveryFailed)
                return false;
        }
        // The index object's scope has ended before the same file is opened again here for
        // filling.
        SqliteDatabase db;
        db.Open(folder + QStringLiteral("info"));
        // One transaction holds the folder's 750 inserts; without it SQLite would commit each
        // insert on its own.
        db.Execute(QStringLiteral("begin"));
        // Clears whatever memo rows the load left, so the inserts below start from an empty table.
        db.Execute(QStringLiteral("DELETE FROM zaradod_tbl_rec_memo"));
        for (double recId : recIds) {
            const QString id = RecordingName::formatRecId(recId);
            db.Execute(QStringLiteral("INSERT INTO zaradod_tbl_rec_memo VALUES ( ?, ?, '1' )"),
                       {id, QStringLiteral("memo of ") + id});
            // Two bookmarks per recording, so each folder gains 250 memo rows and 500 bookmark
            // rows.
            for (const char *second : {"010", "042"})
                db.Execute(QStringLiteral("INSERT INTO zaradod_tbl_rec_bookmark VALUES ( ?, ?, '1' )"),
                           {id, QLatin1String(second)});
        }
        db.Execute(QStringLiteral("commit"));
        db.Close();
    }
    return true;
}

// Rows left in all index files: the scan must keep every one of them.
int rowCount(const QString &root)
{
    int rows = 0;
    for (int f = 0; f < Folders; ++f) {
        SqliteDatabase db;
        db.Open(root + QStringLiteral("F%1/info").arg(f, 2, 10, QLatin1Char('0')));
        for (const char *table : {"zaradod_tbl_rec_memo", "zaradod_tbl_rec_bookmark"})
            rows += db.Execute(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).TextColumn(0).toInt();
    }
    return rows;
}

// Times one scan in milliseconds. The clock stops before the result is counted or destroyed, so
// neither is part of the figure; the count goes back through found.
double timedScan(const QString &root, FolderScanner::Marking marking, qint32 stamp, size_t &found)
{
    FolderScanner::Options options;
    options.marking = marking;
    options.scanStamp = stamp;
    QElapsedTimer timer;
    timer.start();
    const auto result = FolderScanner::scanRecordingFolder(root, options);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    found = result.recordings.size();
    return ms;
}
}  // namespace

int main(int argc, char **argv)
{
    // The XXXXXX is replaced by a unique suffix, and the folder is removed when temp is destroyed,
    // including on the early returns below.
    QTemporaryDir temp(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench-scan-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/bench-scan-XXXXXX"));
    if (!temp.isValid()) {
        std::fprintf(stderr, "bench-scan: cannot create a work folder\n");
        return 2;
    }
    // The trailing slash is needed because folder paths are built by appending straight to root.
    const QString root = temp.path() + u'/';
    QElapsedTimer build;
    build.start();
    if (!buildCard(root)) {
        std::fprintf(stderr, "bench-scan: cannot build the card\n");
        return 2;
    }
    // Counted before the first scan, as the reference for the check after the last one.
    const int rows = rowCount(root);
    std::printf("card: %d recordings in %d folders, %d index rows, built in %.0f ms\n", Folders * PerFolder, Folders,
                rows, double(build.elapsed()));

    size_t found = 0;
    // Each scan takes the next stamp: the warm-up 1700000000, the baseline 1700000001, the five
    // measured runs the following five, so none repeats an earlier scan's value.
    qint32 stamp = 1700000000;
    timedScan(root, FolderScanner::Marking::PerFolder, stamp++, found);  // warm the caches
    const double baseline = timedScan(root, FolderScanner::Marking::PerRecording, stamp++, found);
    std::printf("baseline (open/begin/commit/close per recording): %.1f ms, %zu recordings\n", baseline, found);

    std::vector<double> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(timedScan(root, FolderScanner::Marking::PerFolder, stamp++, found));
    std::sort(runs.begin(), runs.end());
    // With five sorted runs this is index 2, the middle one.
    const double scan = runs[runs.size() / 2];
    std::printf("scan (one transaction per folder), median of %zu: %.1f ms (best %.1f, worst %.1f), %zu recordings\n",
                runs.size(), scan, runs.front(), runs.back(), found);

    const int rowsAfter = rowCount(root);
    // found holds the last scan's count only, which must be 20 * 250 = 5000. A wrong result exits
    // with 1, a failed setup with 2.
    if (found != size_t(Folders * PerFolder) || rowsAfter != rows) {
        std::fprintf(stderr, "bench-scan: wrong result: %zu recordings, %d of %d rows left\n", found, rowsAfter, rows);
        return 1;
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. The peak covers the whole process, so building the card
    // and the baseline count too.
    const double peakMb = double(usage.ru_maxrss) / 1024.0;
    std::printf("RESULT scan_ms=%.1f baseline_ms=%.1f speedup=%.1f peak_rss_mb=%.1f\n", scan, baseline, baseline / scan,
                peakMb);
    return 0;
}
