// The place cache on a card of three drives made on the spot: the drives as norvane-cli lists
// them, the passes near a point known from the recordings' own GPS lines, the recording and second
// of a moment, and the cache kept in step with the card and rebuilt when deleted or damaged; a
// reader on another thread while it fills; passes over tracks entered directly (stretch
// boundaries, the date line).
#include "FolderScanner.h"
#include "Geodesic.h"
#include "PlaceCache.h"
#include "ProcessRun.h"
#include "SampleDrive.h"
#include "SampleRecordingWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {
const QDateTime kDay(QDate(2026, 5, 1), QTime(10, 0, 0), Qt::UTC);
constexpr int kSeconds = 6;
// The engine's length of a kSeconds recording at 10 pictures a second: its last picture's time.
constexpr double kEngineSeconds = kSeconds - 0.1;

struct Made {
    QString name;
    RecordingRecipe recipe;
};

// Drive 1: A and B back to back, the event C after a 1 s gap, D back to back. Drive 2 (10 min
// later): the parking recording P1. Drive 3 (10 min later): the parking recording P2 at the same
// spot, then N.
struct Plan {
    const char *name;
    int startSecond;
    char kind;
};
const Plan kPlan[] = {{"A", 0, 'N'},    {"B", 6, 'N'},     {"C", 13, 'E'},  {"D", 19, 'N'},
                      {"P1", 625, 'P'}, {"P2", 1240, 'P'}, {"N", 1246, 'N'}};

class Places : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_card = m_dir.filePath(QStringLiteral("card"));
        QDir().mkpath(m_card);
        for (const Plan &p : kPlan)
            make(QLatin1String(p.name), p.startSecond, kSeconds, p.kind);
    }

    QString make(const QString &key, int startSecond, int seconds, char kind)
    {
        RecordingRecipe recipe;
        recipe.drive.start = kDay.addSecs(startSecond);
        recipe.drive.durationSeconds = seconds;
        recipe.drive.parked = kind == 'P';
        recipe.channels = 1;
        recipe.frontSize = QSize(160, 96);
        recipe.sound = false;
        recipe.fps = 10;
        const QString name = recipe.drive.start.toString(QStringLiteral("yyyyMMdd_HHmmss_")) + QLatin1Char(kind)
                             + QStringLiteral("0.mp4");
        QString error;
        EXPECT_TRUE(SampleRecordingWriter::write(QDir(m_card).filePath(name), recipe, &error)) << qPrintable(error);
        m_names[key] = name;
        m_routes[key] = SampleDrive(recipe.drive).route();
        return name;
    }

    bool update(PlaceCache &cache, PlaceCache::UpdateResult *result = nullptr)
    {
        FolderScanner::Options reading;
        reading.upkeep = false;
        const auto scan = FolderScanner::scanRecordingFolder(m_card + u'/', reading);
        QString error;
        const bool ok = cache.update(m_card, scan.recordings, {}, nullptr, result, &error);
        EXPECT_TRUE(ok) << qPrintable(error);
        return ok;
    }

    QString cacheRoot() const { return m_dir.filePath(QStringLiteral("cache")); }

    // The moments of `recording` among `moments`.
    static std::vector<PlaceCache::Moment> of(const std::vector<PlaceCache::Moment> &moments, const QString &recording)
    {
        std::vector<PlaceCache::Moment> kept;
        for (const auto &m : moments) {
            if (m.recording == recording)
                kept.push_back(m);
        }
        return kept;
    }

    QTemporaryDir m_dir;
    QString m_card;
    QMap<QString, QString> m_names;
    QMap<QString, std::vector<RoutePoint>> m_routes;
};

TEST_F(Places, DrivesSplitAtGapsLongerThanTwoSecondsWhateverTheKind)
{
    const auto run = testsupport::runCli({QStringLiteral("drives"), m_card, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errText());
    const QJsonArray drives = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(drives.size(), 3) << qPrintable(run.outText());

    struct Expected {
        const char *first;
        const char *last;
        const char *start;
        const char *end;  // whole seconds shown
        double seconds;
        int normal, event, parking;
    };
    const Expected expected[] = {{"A", "D", "2026-05-01 10:00:00", "2026-05-01 10:00:24", 24.9, 3, 1, 0},
                                 {"P1", "P1", "2026-05-01 10:10:25", "2026-05-01 10:10:30", 5.9, 0, 0, 1},
                                 {"P2", "N", "2026-05-01 10:20:40", "2026-05-01 10:20:51", 11.9, 1, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject d = drives[i].toObject();
        const Expected &e = expected[i];
        EXPECT_EQ(d[QLatin1String("first")].toString(), m_names[QLatin1String(e.first)]) << i;
        EXPECT_EQ(d[QLatin1String("last")].toString(), m_names[QLatin1String(e.last)]) << i;
        EXPECT_EQ(d[QLatin1String("start")].toString(), QLatin1String(e.start)) << i;
        EXPECT_EQ(d[QLatin1String("end")].toString(), QLatin1String(e.end)) << i;
        EXPECT_DOUBLE_EQ(d[QLatin1String("seconds")].toDouble(), e.seconds) << i;
        const QJsonObject counts = d[QLatin1String("counts")].toObject();
        EXPECT_EQ(counts[QLatin1String("normal")].toInt(), e.normal) << i;
        EXPECT_EQ(counts[QLatin1String("event")].toInt(), e.event) << i;
        EXPECT_EQ(counts[QLatin1String("parking")].toInt(), e.parking) << i;
    }
    // The first drive moves; a parked drive covers (almost) no ground.
    EXPECT_GT(drives[0].toObject()[QLatin1String("metres")].toDouble(), 10.0);
    EXPECT_LT(drives[1].toObject()[QLatin1String("metres")].toDouble(), 5.0);

    const auto bad = testsupport::runCli({QStringLiteral("drives"), m_dir.filePath(QStringLiteral("none"))});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.errText().count(u'\n'), 1);
}

TEST_F(Places, NearFindsOnePassPerRecordingAtItsClosestSecond)
{
    PlaceCache cache(cacheRoot());
    ASSERT_TRUE(update(cache));

    // On the route: B's own fix of second 3.
    const RoutePoint on = m_routes[QStringLiteral("B")][3];
    ASSERT_TRUE(on.valid);
    const auto onRoute = of(cache.near(on.latitude, on.longitude, 100), m_names[QStringLiteral("B")]);
    ASSERT_EQ(onRoute.size(), 1u);
    EXPECT_EQ(onRoute[0].second, 3);
    EXPECT_LT(onRoute[0].distanceMeters, 0.01);
    EXPECT_EQ(onRoute[0].cameraTime, kDay.addSecs(6 + 3));
    EXPECT_EQ(onRoute[0].speedKmh, int(on.speedKmh));

    // 150 m off every fix of the card (north or south of B's): nothing within 100 m, yet within 200 m.
    auto nearestFix = [&](double lat, double lon) {
        double best = 1e9;
        for (const auto &route : std::as_const(m_routes)) {
            for (const RoutePoint &p : route) {
                if (p.valid)
                    best = std::min(best, Geodesic::distanceMeters(lat, lon, p.latitude, p.longitude));
            }
        }
        return best;
    };
    bool tried = false;
    for (double sign : {1.0, -1.0}) {
        const double lat = on.latitude + sign * 150.0 / 111000.0;
        if (nearestFix(lat, on.longitude) < 140)
            continue;
        tried = true;
        EXPECT_TRUE(cache.near(lat, on.longitude, 100).empty());
        EXPECT_FALSE(cache.near(lat, on.longitude, 200).empty());
    }
    EXPECT_TRUE(tried) << "no point 150 m off the route";

    // The parking spot, where the car stood in two drives: one moment each, in time order.
    const RoutePoint spot = m_routes[QStringLiteral("P1")][2];
    const auto twice = cache.near(spot.latitude, spot.longitude, 100);
    const auto first = of(twice, m_names[QStringLiteral("P1")]);
    const auto second = of(twice, m_names[QStringLiteral("P2")]);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_LT(first[0].cameraTime, second[0].cameraTime);
    for (size_t i = 1; i < twice.size(); ++i)
        EXPECT_LE(twice[i - 1].cameraTime, twice[i].cameraTime);
}

TEST_F(Places, AtGivesTheRecordingAndSecondOrTheNearestMoment)
{
    PlaceCache cache(cacheRoot());
    ASSERT_TRUE(update(cache));
    for (const auto &f : cache.recordings())
        ASSERT_DOUBLE_EQ(f.seconds, kEngineSeconds) << qPrintable(f.recording);
    struct Case {
        int second;  // from 10:00:00
        const char *recording;
        int at;
        qint64 gap;
    } cases[] = {
        {0, "A", 0, 0},      {5, "A", 5, 0},      {6, "B", 0, 0},  // a boundary: the next file's first second
        {12, "C", 0, 1},     {13, "C", 0, 0},                      // the 1 s gap: a tie goes forward
        {300, "D", 5, -276}, {500, "P1", 0, 125},                  // a 10 min gap: the nearer side
        {-60, "A", 0, 60},   {1300, "N", 5, -49},                  // before and after the card
    };
    for (const Case &c : cases) {
        const auto hit = cache.at(kDay.addSecs(c.second));
        ASSERT_TRUE(hit.has_value()) << c.second;
        EXPECT_EQ(hit->recording, m_names[QLatin1String(c.recording)]) << c.second;
        EXPECT_EQ(hit->second, c.at) << c.second;
        EXPECT_EQ(hit->gapSeconds, c.gap) << c.second;
    }
    const auto cli = testsupport::runCli({QStringLiteral("at"), m_card, QStringLiteral("2026-05-01 10:00:08")});
    EXPECT_EQ(cli.exitCode, 0);
    EXPECT_EQ(cli.outText(), m_names[QStringLiteral("B")] + QStringLiteral(" 2\n"));
    EXPECT_EQ(testsupport::runCli({QStringLiteral("at"), m_card, QStringLiteral("yesterday")}).exitCode, 2);
}

TEST_F(Places, TheCacheFollowsTheCardAndIsRebuiltWhenLostOrDamaged)
{
    PlaceCache::UpdateResult r;
    {
        PlaceCache cache(cacheRoot());
        ASSERT_TRUE(update(cache, &r));
        EXPECT_EQ(r.entered, 7);
        ASSERT_TRUE(update(cache, &r));
        EXPECT_EQ(r.entered, 0);
        EXPECT_EQ(r.kept, 7);

        // B replaced by a shorter recording, D deleted: only they are touched.
        QFile::remove(QDir(m_card).filePath(m_names[QStringLiteral("B")]));
        make(QStringLiteral("B"), 6, 4, 'N');
        QFile::remove(QDir(m_card).filePath(m_names[QStringLiteral("D")]));
        ASSERT_TRUE(update(cache, &r));
        EXPECT_EQ(r.entered, 1);
        EXPECT_EQ(r.removed, 1);
        EXPECT_EQ(r.kept, 5);
        EXPECT_FALSE(r.rebuilt);
        for (const auto &f : cache.recordings()) {
            EXPECT_NE(f.recording, m_names[QStringLiteral("D")]);
            if (f.recording == m_names[QStringLiteral("B")]) {
                EXPECT_DOUBLE_EQ(f.seconds, kEngineSeconds - 2);
            }
        }
        const RoutePoint d = m_routes[QStringLiteral("D")][3];
        EXPECT_TRUE(of(cache.near(d.latitude, d.longitude, 1), m_names[QStringLiteral("D")]).empty());
        const RoutePoint b = m_routes[QStringLiteral("B")][2];
        EXPECT_EQ(of(cache.near(b.latitude, b.longitude, 1), m_names[QStringLiteral("B")]).size(), 1u);
    }

    const QString file = PlaceCache(cacheRoot()).databasePath(m_card);
    auto damage = [&](qint64 offset, qint64 bytes = 4096) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(offset);
        f.write(QByteArray(bytes, '\x5a'));
    };
    struct Loss {
        const char *what;
        std::function<void()> doIt;
        bool rebuilt;
    } losses[] = {{"deleted", [&] { QFile::remove(file); }, false},
                  {"header overwritten", [&] { damage(0); }, true},
                  {"pages overwritten", [&] { damage(4096); }, true},
                  {"cut to half", [&] { QFile::resize(file, QFileInfo(file).size() / 2); }, true}};
    for (const Loss &loss : losses) {
        loss.doIt();
        PlaceCache cache(cacheRoot());
        ASSERT_TRUE(update(cache, &r)) << loss.what;
        EXPECT_EQ(r.entered, 6) << loss.what;
        EXPECT_EQ(r.rebuilt, loss.rebuilt) << loss.what;
        const RoutePoint b = m_routes[QStringLiteral("B")][2];
        EXPECT_EQ(of(cache.near(b.latitude, b.longitude, 1), m_names[QStringLiteral("B")]).size(), 1u) << loss.what;
    }

    // The R*Tree's pages (after the first four: the schema, the recordings and their two indexes)
    // damaged: an update that changes nothing does not read them, a search meets the damage and
    // the next update makes the file anew.
    damage(4 * 4096, QFileInfo(file).size() - 4 * 4096);
    const RoutePoint b = m_routes[QStringLiteral("B")][2];
    {
        PlaceCache reader(cacheRoot());
        ASSERT_TRUE(reader.openForReading(m_card));
        EXPECT_TRUE(reader.near(b.latitude, b.longitude, 1).empty());
    }
    PlaceCache cache(cacheRoot());
    ASSERT_TRUE(update(cache, &r));
    EXPECT_TRUE(r.rebuilt);
    EXPECT_EQ(r.entered, 6);
    EXPECT_EQ(of(cache.near(b.latitude, b.longitude, 1), m_names[QStringLiteral("B")]).size(), 1u);
}

TEST_F(Places, AStoppedUpdateRemovesNothing)
{
    PlaceCache cache(cacheRoot());
    ASSERT_TRUE(update(cache));
    QFile::remove(QDir(m_card).filePath(m_names[QStringLiteral("D")]));
    FolderScanner::Options reading;
    reading.upkeep = false;
    const auto scan = FolderScanner::scanRecordingFolder(m_card + u'/', reading);
    // Stopped while it still looks at the files (a new folder was chosen): nothing is touched.
    const std::atomic<bool> stop{true};
    PlaceCache::UpdateResult r;
    ASSERT_TRUE(cache.update(m_card, scan.recordings, {}, &stop, &r));
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.removed, 0);
    EXPECT_EQ(r.entered, 0);
    EXPECT_EQ(cache.recordings().size(), 7u);
    ASSERT_TRUE(update(cache, &r));
    EXPECT_EQ(r.removed, 1);
    EXPECT_EQ(cache.recordings().size(), 6u);
}

TEST_F(Places, AReaderOnAnotherThreadSeesEachBatchAsTheUpdateCommitsIt)
{
    // Three batches: the card's recordings and A's file under more names, an hour later.
    const QByteArray a = QFile::encodeName(QDir(m_card).filePath(m_names[QStringLiteral("A")]));
    const int total = 2 * PlaceCache::kBatchSize + 10;
    QSet<QString> copies{m_names[QStringLiteral("A")]};
    for (int i = int(std::size(kPlan)); i < total; ++i) {
        const QString name =
            kDay.addSecs(3600 + i * 6).toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral("_N0.mp4");
        ASSERT_EQ(::link(a.constData(), QFile::encodeName(QDir(m_card).filePath(name)).constData()), 0);
        copies.insert(name);
    }
    FolderScanner::Options reading;
    reading.upkeep = false;
    const auto scan = FolderScanner::scanRecordingFolder(m_card + u'/', reading);
    ASSERT_EQ(int(scan.recordings.size()), total);

    PlaceCache reader(cacheRoot());
    EXPECT_FALSE(reader.openForReading(m_card));  // nothing to read yet

    // The worker stops while reading the second batch, until the reader has looked.
    std::mutex mutex;
    std::condition_variable changed;
    bool paused = false;
    bool looked = false;
    PlaceCache::UpdateResult result;
    bool updated = false;
    std::thread worker([&] {
        PlaceCache writer(cacheRoot());
        updated = writer.update(
            m_card, scan.recordings,
            [&](int done, int) {
                if (done != PlaceCache::kBatchSize + 1)
                    return;
                std::unique_lock<std::mutex> lock(mutex);
                paused = true;
                changed.notify_all();
                changed.wait(lock, [&] { return looked; });
            },
            nullptr, &result);
    });
    const RoutePoint on = m_routes[QStringLiteral("A")][3];
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return paused; });
        EXPECT_TRUE(reader.openForReading(m_card));
        EXPECT_EQ(int(reader.recordings().size()), PlaceCache::kBatchSize);
        EXPECT_FALSE(reader.near(on.latitude, on.longitude, 1).empty());
        looked = true;
        changed.notify_all();
    }
    worker.join();
    ASSERT_TRUE(updated);
    EXPECT_EQ(result.entered, total);
    EXPECT_EQ(int(reader.recordings().size()), total);
    // A's spot, passed once in A and in each of its copies.
    QStringList passed;
    for (const auto &m : reader.near(on.latitude, on.longitude, 1)) {
        if (copies.contains(m.recording))
            passed.append(m.recording);
    }
    passed.removeDuplicates();
    EXPECT_EQ(passed.size(), copies.size());
}

// Tracks entered directly: a second's position from metres east and north of a point.
PlaceCache::Second offset(double lat, double lon, double east, double north)
{
    const double degLat = north / 111320.0;
    const double degLon = east / (111320.0 * std::cos(lat * M_PI / 180.0));
    double l = lon + degLon;
    if (l > 180.0)
        l -= 360.0;
    else if (l < -180.0)
        l += 360.0;
    return PlaceCache::Second{GeoPoint{lat + degLat, l}, 18};
}

TEST_F(Places, NearOverStretchesAndTheDateLine)
{
    struct Track {
        const char *name;
        double lat, lon;
        std::function<double(int)> east;  // metres east of (lat, lon) at each of 60 seconds
    };
    const Track tracks[] = {
        // East along a road at 5 m/s: seconds 14 to 26 lie within 30 m of second 20's spot,
        // across the boundary of two stretches.
        {"20260601_100000_N0.mp4", 37.5, 127.0, [](int s) { return 5.0 * s; }},
        // There and back: second 10's spot passed again at second 49.
        {"20260601_110000_N0.mp4", 36.5, 127.0, [](int s) { return s < 30 ? 5.0 * s : 5.0 * (59 - s); }},
        // Across the date line eastwards, 10 m a second: at 180 degrees in second 30.
        {"20260601_120000_N0.mp4", 0.5, 180.0, [](int s) { return 10.0 * (s - 30); }},
        // East of the date line only (up to 60 m short of it), and west of it only.
        {"20260601_130000_N0.mp4", 10.0, 180.0, [](int s) { return -60.0 - 5.0 * (59 - s); }},
        {"20260601_140000_N0.mp4", -20.0, -180.0, [](int s) { return 60.0 + 5.0 * s; }},
    };
    std::vector<PlaceCache::Entry> entries;
    for (const Track &t : tracks) {
        PlaceCache::Entry e;
        e.recording = QLatin1String(t.name);
        e.seconds = 60;
        for (int s = 0; s < 60; ++s)
            e.track.push_back(offset(t.lat, t.lon, t.east(s), 0));
        entries.push_back(e);
    }
    PlaceCache cache(cacheRoot());
    QString error;
    ASSERT_TRUE(cache.open(m_card, &error)) << qPrintable(error);
    ASSERT_TRUE(cache.enter(entries, &error)) << qPrintable(error);

    struct Case {
        const char *what;
        double lat, lon, radius;
        std::vector<std::pair<int, int>> moments;  // track, second
    } cases[] = {
        {"one pass over two stretches", 37.5, offset(37.5, 127.0, 100, 0).position.longitude, 30, {{0, 20}}},
        {"a place passed twice", 36.5, offset(36.5, 127.0, 50, 0).position.longitude, 10, {{1, 10}, {1, 49}}},
        {"on the date line", 0.5, 180.0, 50, {{2, 30}}},
        {"on the date line, from the west", 0.5, -180.0, 50, {{2, 30}}},
        {"west of the line, the track east of it", 10.0, offset(10.0, 180.0, 20, 0).position.longitude, 100, {{3, 59}}},
        {"east of the line, the track west of it",
         -20.0,
         offset(-20.0, -180.0, -20, 0).position.longitude,
         100,
         {{4, 0}}},
        {"a longitude past 180", 10.0, 180.0 + 20 / 109600.0, 100, {{3, 59}}},
        {"150 m off the road", 37.5 + 150 / 111320.0, offset(37.5, 127.0, 100, 0).position.longitude, 100, {}},
    };
    for (const Case &c : cases) {
        const auto found = cache.near(c.lat, c.lon, c.radius);
        EXPECT_EQ(found.size(), c.moments.size()) << c.what;
        for (size_t i = 0; i < std::min(found.size(), c.moments.size()); ++i) {
            EXPECT_EQ(found[i].recording, QLatin1String(tracks[c.moments[i].first].name)) << c.what;
            EXPECT_EQ(found[i].second, c.moments[i].second) << c.what;
            EXPECT_LE(found[i].distanceMeters, c.radius) << c.what;
            EXPECT_EQ(found[i].speedKmh, 18) << c.what;
        }
    }
}
}  // namespace
