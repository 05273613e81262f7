// The place cache on a card of three drives made on the spot: the drives as norvane-cli lists
// them, the passes near a point known from the recordings' own GPS lines, the recording and second
// of a moment, and the cache kept in step with the card and rebuilt when deleted or damaged.
#include "FolderScanner.h"
#include "Geodesic.h"
#include "PlaceCache.h"
#include "ProcessRun.h"
#include "SampleDrive.h"
#include "SampleRecordingWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    auto damage = [&](qint64 offset) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(offset);
        f.write(QByteArray(4096, '\x5a'));
    };
    struct Loss {
        const char *what;
        std::function<void()> doIt;
        bool rebuilt;
    } losses[] = {{"deleted", [&] { QFile::remove(file); }, false},
                  {"header overwritten", [&] { damage(0); }, true},
                  {"pages overwritten", [&] { damage(4096); }, true}};
    for (const Loss &loss : losses) {
        loss.doIt();
        PlaceCache cache(cacheRoot());
        ASSERT_TRUE(update(cache, &r)) << loss.what;
        EXPECT_EQ(r.entered, 6) << loss.what;
        EXPECT_EQ(r.rebuilt, loss.rebuilt) << loss.what;
        const RoutePoint b = m_routes[QStringLiteral("B")][2];
        EXPECT_EQ(of(cache.near(b.latitude, b.longitude, 1), m_names[QStringLiteral("B")]).size(), 1u) << loss.what;
    }
}
}  // namespace
