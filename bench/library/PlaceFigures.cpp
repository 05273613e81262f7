/*
 * Measures the place cache in two independent parts: how fast it indexes real recordings, and how
 * fast it answers a nearby query over a large synthetic set. The first part links a few generated
 * recordings under many names, lists them and passes the list to the cache. The second enters
 * made-up tracks directly, closes the writing cache, and queries through a separate reading one.
 * Both use the same cache root but different card paths, and each returns -1 on failure, which
 * measure turns into ok being false.
 */
#include "PlaceFigures.h"

#include "FolderScanner.h"
#include "PlaceCache.h"
#include "SampleRecordingWriter.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>
#include <unistd.h>

namespace {
const QDateTime kDay(QDate(2026, 5, 1), QTime(8, 0, 0), Qt::UTC);
constexpr int kSources = 3;
constexpr int kIndexed = 3000;
constexpr int kRecordingSeconds = 60;
constexpr int kNearRecordings = 100'000;
constexpr int kDriveRecordings = 30;
constexpr int kFillBatch = 1000;
constexpr int kQueryEvery = 500;

// The start minute is the whole identity of a recording here, so different minutes give different
// names: minute 61 gives 20260501_090100_N0.mp4.
QString nameAt(int minute)
{
    return kDay.addSecs(qint64(minute) * 60).toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral("_N0.mp4");
}

// Three one-minute HD recordings of one drive, made two at a time (kept in `folder`: a later run
// reuses them).
bool makeSources(const QString &folder)
{
    // Each thread writes only its own element, so the results need no lock. They are read after
    // the joins.
    bool ok[kSources] = {};
    auto make = [&](int i) {
        // A file already there counts as made, which is what lets a kept folder skip the
        // generation.
        if (QFile::exists(QDir(folder).filePath(nameAt(i)))) {
            ok[i] = true;
            return;
        }
        RecordingRecipe recipe;
        recipe.drive.start = kDay.addSecs(i * 60);
        recipe.drive.durationSeconds = 60;
        recipe.frontSize = QSize(1280, 720);
        recipe.rearSize = QSize(640, 360);
        QString error;
        ok[i] = SampleRecordingWriter::write(QDir(folder).filePath(nameAt(i)), recipe, &error);
        if (!ok[i])
            std::fprintf(stderr, "bench-library: %s\n", qPrintable(error));
    };
    // With three sources the first round makes 1 on the thread and 0 here; the second makes 2 here
    // alone. The join comes before the next round, so no more than two run at once.
    for (int i = 0; i < kSources; i += 2) {
        std::thread second;
        if (i + 1 < kSources)
            second = std::thread(make, i + 1);
        make(i);
        if (second.joinable())
            second.join();
    }
    return std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; });
}

double measureIndexRate(const QString &root, const QString &samples)
{
    const QString card = root + QStringLiteral("/card");
    QDir().mkpath(card);
    QDir().mkpath(samples);
    QElapsedTimer making;
    making.start();
    if (!makeSources(samples))
        return -1;
    for (int i = 0; i < kSources; ++i) {
        // Copied, not linked, because the samples folder may be on another filesystem. The links
        // below then stay within the card.
        if (!QFile::copy(QDir(samples).filePath(nameAt(i)), QDir(card).filePath(nameAt(i))))
            return -1;
    }
    // The names take the sources in turn: name 4 links to source 1, and each source ends up with
    // 1000 names.
    for (int i = kSources; i < kIndexed; ++i) {
        const QByteArray from = QFile::encodeName(QDir(card).filePath(nameAt(i % kSources)));
        const QByteArray to = QFile::encodeName(QDir(card).filePath(nameAt(i)));
        if (::link(from.constData(), to.constData()) != 0)
            return -1;
    }
    std::printf("index: %d recordings made in %.1f s\n", kIndexed, double(making.elapsed()) / 1000.0);
    FolderScanner::Options listing;
    listing.upkeep = false;
    const auto scan = FolderScanner::scanRecordingFolder(card + u'/', listing);
    // A short listing would make the rate describe fewer recordings than it is divided by, so the
    // count must match before the clock starts.
    if (int(scan.recordings.size()) != kIndexed) {
        std::fprintf(stderr, "bench-library: %d recordings listed\n", int(scan.recordings.size()));
        return -1;
    }

    PlaceCache cache(root + QStringLiteral("/cache"));
    PlaceCache::UpdateResult result;
    QString error;
    QElapsedTimer timer;
    timer.start();
    // An update that succeeds but enters fewer than all recordings is also a failure.
    if (!cache.update(card, scan.recordings, {}, nullptr, &result, &error) || result.entered != kIndexed) {
        std::fprintf(stderr, "bench-library: %s\n", qPrintable(error));
        return -1;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("index: %d entered in %.2f s\n", result.entered, seconds);
    return kIndexed / seconds;
}
// Synthetic drives of kDriveRecordings one-minute recordings over a 1 x 1 degree region (about
// 110 x 90 km): each starts at a random spot and wanders at 36 to 90 km/h, turning slowly, kept
// inside. Every kQueryEvery-th recording lends its middle second as a spot to query near.
class SyntheticDrives {
public:
    // The position, heading and minute carry over between calls, so a drive may span two batches:
    // with batches of 1000, the drive begun at minute 990 goes on into the next.
    std::vector<PlaceCache::Entry> next(int count)
    {
        std::vector<PlaceCache::Entry> entries(static_cast<size_t>(count));
        for (PlaceCache::Entry &e : entries) {
            if (m_minute % kDriveRecordings == 0) {
                m_lat = kSouth + m_unit(m_random) * kSize;
                m_lon = kWest + m_unit(m_random) * kSize;
                m_heading = m_unit(m_random) * 2 * kPi;
            }
            e.recording = nameAt(m_minute);
            e.seconds = 59.9;
            e.meters = 0;
            e.track.resize(kRecordingSeconds);
            const double speed = 10.0 + 15.0 * m_unit(m_random);  // m/s
            for (PlaceCache::Second &second : e.track) {
                // Turns by at most 0.1 radian either way each second.
                m_heading += (m_unit(m_random) - 0.5) * 0.2;
                m_lat += speed * std::cos(m_heading) / 111320.0;
                // A degree of longitude shrinks with the cosine of the latitude, to about 89 km at
                // 37 degrees, so the metres are divided by less than for latitude.
                m_lon += speed * std::sin(m_heading) / (111320.0 * std::cos(m_lat * kPi / 180.0));
                // A step over the edge turns the car round and puts it back on the border, so
                // every stored point stays within the region.
                if (m_lat < kSouth || m_lat > kSouth + kSize || m_lon < kWest || m_lon > kWest + kSize) {
                    m_heading += kPi;
                    m_lat = std::clamp(m_lat, kSouth, kSouth + kSize);
                    m_lon = std::clamp(m_lon, kWest, kWest + kSize);
                }
                second = PlaceCache::Second{GeoPoint{m_lat, m_lon}, int(speed * 3.6)};
                e.meters += speed;
            }
            // With 100,000 recordings this gives 200 spots, the first from minute 0, so the query
            // list is not empty.
            if (m_minute % kQueryEvery == 0)
                spots.push_back(e.track[kRecordingSeconds / 2].position);
            ++m_minute;
        }
        return entries;
    }

    std::vector<GeoPoint> spots;

private:
    static constexpr double kSouth = 37.0, kWest = 126.5, kSize = 1.0;
    static constexpr double kPi = 3.14159265358979323846;
    // The fixed seed repeats the same random sequence in each run, so runs can be compared.
    std::mt19937 m_random{27};
    std::uniform_real_distribution<double> m_unit{0.0, 1.0};
    int m_minute = 0;
    double m_lat = 0, m_lon = 0, m_heading = 0;
};

double measureNearMs(const QString &root)
{
    const QString card = root + QStringLiteral("/synthetic");
    const QString cacheRoot = root + QStringLiteral("/cache");
    SyntheticDrives drives;
    QElapsedTimer filling;
    filling.start();
    {
        // The block ends the writing cache's life before the file size is read and the reader
        // opens.
        PlaceCache cache(cacheRoot);
        QString error;
        if (!cache.open(card, &error)) {
            std::fprintf(stderr, "bench-library: %s\n", qPrintable(error));
            return -1;
        }
        // Tracks are made and entered 1000 recordings at a time, so the six million points are
        // never all held in memory by this loop.
        for (int r = 0; r < kNearRecordings; r += kFillBatch) {
            if (!cache.enter(drives.next(std::min(kFillBatch, kNearRecordings - r)), &error)) {
                std::fprintf(stderr, "bench-library: %s\n", qPrintable(error));
                return -1;
            }
        }
    }
    const QString file = PlaceCache(cacheRoot).databasePath(card);
    std::printf("near: %d recordings (%d points) entered in %.1f s, %.0f MB\n", kNearRecordings,
                kNearRecordings * kRecordingSeconds, double(filling.elapsed()) / 1000.0,
                double(QFileInfo(file).size()) / 1e6);

    // A reading instance, as the viewer's; each query 50 m off a second of a recording.
    PlaceCache reader(cacheRoot);
    if (!reader.openForReading(card))
        return -1;
    std::vector<double> ms;
    size_t moments = 0;
    for (const GeoPoint &spot : drives.spots) {
        QElapsedTimer timer;
        timer.start();
        // 50 m north is about 0.00045 degrees, well inside the 100 m radius, so the recorded spot
        // itself must be found and an empty answer is an error.
        const auto found = reader.near(spot.latitude + 50.0 / 111320.0, spot.longitude, 100);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (found.empty()) {
            std::fprintf(stderr, "bench-library: nothing near a recorded spot\n");
            return -1;
        }
        moments += found.size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("near: %d queries of 100 m, %.1f moments each; median %.2f ms, max %.2f ms\n", int(ms.size()),
                double(moments) / double(ms.size()), ms[ms.size() / 2], ms.back());
    // The times are sorted by now; with 200 queries this is element 100, the upper of the two
    // middle ones.
    return ms[ms.size() / 2];
}
}  // namespace

PlaceFigures PlaceFigures::measure(const QString &samplesFolder)
{
    PlaceFigures f;
    QTemporaryDir dir;
    if (!dir.isValid())
        return f;
    av_log_set_level(AV_LOG_ERROR);
    const QString samples = samplesFolder.isEmpty() ? dir.filePath(QStringLiteral("samples")) : samplesFolder;
    // The second part runs even if this one fails, so one figure can be valid while the other is
    // -1.
    f.indexRate = measureIndexRate(dir.path(), samples);
    f.nearMs = measureNearMs(dir.path());
    f.ok = f.indexRate > 0 && f.nearMs >= 0;
    return f;
}

QString PlaceFigures::resultKeys() const
{
    return QStringLiteral("index_rate=%1 near_ms=%2").arg(indexRate, 0, 'f', 1).arg(nearMs, 0, 'f', 2);
}
