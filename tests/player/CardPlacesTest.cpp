// The card's place cache as the viewer keeps it, on a card of two drives made on the spot: the
// fill on its own thread and its news on the owner's, what a previous fill tells at once, a fill
// stopped or replaced by another folder, and the routes the controller draws from it.
#include "CardPlaces.h"
#include "AppSettings.h"
#include "FakePorts.h"
#include "FolderScanner.h"
#include "PlayerController.h"
#include "SampleDrive.h"
#include "SampleRecordingWriter.h"
#include "TextTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QDateTime kDay(QDate(2026, 5, 1), QTime(10, 0, 0), Qt::UTC);
constexpr int kSeconds = 6;
constexpr double kEngineSeconds = kSeconds - 0.1;  // its last picture's time at 10 a second

// Queued calls need an application object; this binary has no main of its own.
QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "player_places_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Runs the owner thread's queue until `done` (a generous bound against a hang, not a speed check).
template <typename Done>
bool runUntil(Done done)
{
    app();
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// After a stop the thread is joined, so whatever it posted is queued already.
void drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Drive 1: A and B back to back, the event C after a 1 s gap. Drive 2, ten minutes later: D.
struct Plan {
    const char *key;
    int startSecond;
    char kind;
};
const Plan kPlan[] = {{"A", 0, 'N'}, {"B", 6, 'N'}, {"C", 13, 'E'}, {"D", 620, 'N'}};

class CardPlacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(m_dir.isValid());
        m_card = makeCard(QStringLiteral("card"), kPlan);
    }

    template <size_t N>
    QString makeCard(const QString &name, const Plan (&plan)[N])
    {
        const QString card = m_dir.filePath(name) + u'/';
        QDir().mkpath(card);
        for (const Plan &p : plan) {
            RecordingRecipe recipe;
            recipe.drive.start = kDay.addSecs(p.startSecond);
            recipe.drive.durationSeconds = kSeconds;
            recipe.channels = 1;
            recipe.frontSize = QSize(160, 96);
            recipe.sound = false;
            recipe.fps = 10;
            const QString file = recipe.drive.start.toString(QStringLiteral("yyyyMMdd_HHmmss_")) + QLatin1Char(p.kind)
                                 + QStringLiteral("0.mp4");
            QString error;
            EXPECT_TRUE(SampleRecordingWriter::write(card + file, recipe, &error)) << qPrintable(error);
            m_routes[QLatin1String(p.key)] = SampleDrive(recipe.drive).route();
        }
        return card;
    }

    static std::vector<RecordingRecord> scan(const QString &card)
    {
        FolderScanner::Options reading;
        reading.upkeep = false;
        return FolderScanner::scanRecordingFolder(card, reading).recordings;
    }

    // Every callback of `places` in order: "p" progress, "f<count of known lengths>", "e1"/"e0".
    void listen(CardPlaces &places)
    {
        places.setCallbacks({[this](int done, int total) {
                                 EXPECT_LE(done, total);
                                 m_news << QStringLiteral("p");
                             },
                             [this](const CardPlaces::Facts &facts) {
                                 int known = 0;
                                 for (float s : facts.seconds)
                                     known += s >= 0;
                                 m_news << QStringLiteral("f%1").arg(known);
                                 m_lastFacts = facts;
                             },
                             [this](bool complete) { m_news << QStringLiteral("e%1").arg(int(complete)); }});
    }
    bool ended() const
    {
        return std::any_of(m_news.begin(), m_news.end(), [](const QString &n) { return n.startsWith(u'e'); });
    }

    QTemporaryDir m_dir;
    QString m_card;
    QMap<QString, std::vector<RoutePoint>> m_routes;
    QStringList m_news;
    CardPlaces::Facts m_lastFacts;
};
}  // namespace

TEST_F(CardPlacesTest, FillsOnItsThreadAndTellsLengthsDrivesAndThenAtOnceFromThePreviousFill)
{
    const auto recordings = scan(m_card);
    ASSERT_EQ(recordings.size(), 4u);
    {
        CardPlaces places;
        listen(places);
        places.start(m_card, recordings);
        EXPECT_TRUE(places.filling());
        ASSERT_TRUE(runUntil([&] { return ended(); }));
        EXPECT_FALSE(places.filling());
        // No cache before: progress, then every length, then the end.
        EXPECT_EQ(m_news.last(), QStringLiteral("e1"));
        EXPECT_EQ(m_news[m_news.size() - 2], QStringLiteral("f4"));
        EXPECT_TRUE(m_news.contains(QStringLiteral("p")));
        EXPECT_EQ(places.done(), 4);
        EXPECT_EQ(places.total(), 4);
        for (float s : m_lastFacts.seconds)
            EXPECT_FLOAT_EQ(s, float(kEngineSeconds));
        for (float m : m_lastFacts.meters)
            EXPECT_GE(m, 0.0f);
        EXPECT_GT(m_lastFacts.meters[1] + m_lastFacts.meters[2], 1.0f) << "the drive moves";
        EXPECT_EQ(m_lastFacts.drives, (std::vector<std::vector<int>>{{0, 1, 2}, {3}}));

        // The searches read beside it: B's own fix of second 3.
        const RoutePoint b3 = m_routes[QStringLiteral("B")][3];
        const auto near = places.near(b3.latitude, b3.longitude, 1);
        const auto inB = std::find_if(near.begin(), near.end(), [&](const PlaceCache::Moment &m) {
            return m.recording == recordings[1].relativePath();
        });
        ASSERT_NE(inB, near.end());
        EXPECT_EQ(inB->second, 3);
        const auto at = places.at(kDay.addSecs(8));
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(at->recording, recordings[1].relativePath());
        EXPECT_EQ(at->second, 2);
        const auto fixes = places.fixes(recordings[1].relativePath());
        ASSERT_FALSE(fixes.empty());
        EXPECT_EQ(fixes[3].second, 3);
        EXPECT_NEAR(fixes[3].latitude, b3.latitude, 1e-7);  // kept as a float offset from its stretch
    }
    // Again (the viewer started anew): the lengths come first, before any track is read.
    m_news.clear();
    CardPlaces again;
    listen(again);
    again.start(m_card, recordings);
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    ASSERT_GE(m_news.size(), 3);
    EXPECT_EQ(m_news.first(), QStringLiteral("f4"));
    EXPECT_EQ(m_news.last(), QStringLiteral("e1"));
}

TEST_F(CardPlacesTest, StoppedReplacedOrForgottenFillsTellNothingMore)
{
    const Plan other[] = {{"X", 3600, 'N'}, {"Y", 3606, 'N'}};
    const QString second = makeCard(QStringLiteral("other"), other);
    const auto recordings = scan(m_card);
    const auto otherRecordings = scan(second);

    // Stopped at once: what it has is told, then its end, as not complete (unless the thread
    // managed every file before the stop, which a loaded machine may allow).
    CardPlaces places;
    listen(places);
    places.start(m_card, recordings);
    places.stop();
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_FALSE(places.filling());
    ASSERT_GE(m_news.size(), 2);
    if (m_news.last() == QStringLiteral("e0"))
        EXPECT_NE(m_news[m_news.size() - 2], QStringLiteral("f4"));
    else
        EXPECT_EQ(m_news[m_news.size() - 2], QStringLiteral("f4"));
    // Started again, it reads them all.
    m_news.clear();
    places.start(m_card, recordings);
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_EQ(m_news.last(), QStringLiteral("e1"));
    EXPECT_EQ(m_news[m_news.size() - 2], QStringLiteral("f4"));

    // A new folder while the first fills: only the new one's news, laid out like its recordings.
    m_news.clear();
    places.start(m_card, recordings);
    places.start(second, otherRecordings);
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_EQ(m_news.last(), QStringLiteral("e1"));
    EXPECT_EQ(m_lastFacts.seconds.size(), otherRecordings.size());
    EXPECT_EQ(places.folder(), second);
    EXPECT_EQ(m_lastFacts.drives.size(), 1u);

    // The card went: no word at all, and no search answers for it.
    m_news.clear();
    places.start(m_card, recordings);
    places.forget();
    drain();
    EXPECT_TRUE(m_news.isEmpty());
    EXPECT_TRUE(places.folder().isEmpty());
    const RoutePoint a = m_routes[QStringLiteral("A")][2];
    EXPECT_TRUE(places.near(a.latitude, a.longitude, 100).empty());
}

TEST_F(CardPlacesTest, TheControllerHandsTheFactsOnAndDrawsThePlayingDriveOrTheWholeCard)
{
    TextTables texts{1};
    AppSettings settings;
    FakeView view;
    FakeClock clock;
    FakeEngine main, full;
    FakeStorage storage;
    PlayerController::Ports ports;
    ports.view = &view;
    ports.clock = &clock;
    ports.mainEngine = &main;
    ports.fullScreenEngine = &full;
    ports.storage = &storage;
    ports.loadTrack = [](const QString &, TelemetryTrack &) { return false; };
    PlayerController player(ports, texts, settings, nullptr);
    player.start();
    view.loadAnswer = scan(m_card);
    player.openFolder(m_card);
    ASSERT_FALSE(view.placesProgress.empty());
    EXPECT_TRUE(view.placesProgress.back().filling);
    ASSERT_TRUE(runUntil([&] { return !player.places().filling(); }));
    EXPECT_FALSE(view.placesProgress.back().filling) << "the progress is hidden at the end";
    EXPECT_EQ(view.placesProgress.back().done, 4);
    // The list learns every recording's length and distance, laid out like its recordings.
    ASSERT_EQ(player.playList().recordingSeconds().size(), 4u);
    ASSERT_EQ(player.playList().recordingMeters().size(), 4u);
    for (float s : player.playList().recordingSeconds())
        EXPECT_FLOAT_EQ(s, float(kEngineSeconds));

    // The first recording plays: its drive (A, B, C) strong, each line by its recording.
    player.playListItem(0);
    ASSERT_EQ(view.route.lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const MapRoute::Line &line = view.route.lines[size_t(i)];
        EXPECT_EQ(line.recording, i);
        EXPECT_TRUE(line.strong);
        ASSERT_GE(line.points.size(), 5u);
        EXPECT_EQ(line.points[2].second, 2);
    }
    const RoutePoint b4 = m_routes[QStringLiteral("B")][4];
    EXPECT_DOUBLE_EQ(view.route.lines[1].points[4].latitude, b4.latitude);
    // Another file of the same drive keeps the route drawn.
    const int shown = view.routesShown;
    player.playListItem(1);
    EXPECT_EQ(view.routesShown, shown);

    // The whole card: the other drive faint, the playing one strong.
    player.setWholeCard(true);
    ASSERT_EQ(view.route.lines.size(), 4u);
    EXPECT_EQ(view.route.lines[0].recording, 3);
    EXPECT_FALSE(view.route.lines[0].strong);
    EXPECT_TRUE(view.route.lines[1].strong);
    // Every tenth second of the faint line: a six-second recording has its second 0 only.
    EXPECT_EQ(view.route.lines[0].points.size(), 1u);

    // A click on the faint line plays that moment; its drive is now the strong one.
    ASSERT_TRUE(player.playAt(3, 4));
    EXPECT_EQ(main.path, player.recordingPath(3));
    EXPECT_EQ(main.seeks.back(), 4000);
    ASSERT_EQ(view.route.lines.size(), 4u);
    EXPECT_EQ(view.route.lines.back().recording, 3);
    EXPECT_TRUE(view.route.lines.back().strong);

    // Another folder: no route, and its own fill.
    view.loadAnswer = std::vector<RecordingRecord>{};
    player.openFolder(m_dir.filePath(QStringLiteral("empty")));
    EXPECT_TRUE(view.route.empty());
    EXPECT_FALSE(view.placesProgress.back().filling);
    EXPECT_TRUE(player.playList().recordingSeconds().empty());
}
