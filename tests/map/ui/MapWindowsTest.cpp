#include "MapWindows.h"
#include "CExplorer1.h"
#include "CLargeMapDlg.h"
#include "CSmallMapDlg.h"
#include "CWebPage.h"
#include "CxSkinButton.h"
#include "MapPageWriter.h"
#include "MapRoute.h"
#include "PageScript.h"
#include "TestScreens.h"
#include "TileServer.h"
#include "UiTestHelpers.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <memory>

namespace {
constexpr int kLoadMs = 60000;

using testsupport::evaluate;

QVariant evaluate(CMapDlgBase *window, const QString &script)
{
    return evaluate(window->explorer()->page(), script);
}

// Takes connections and answers none until released: a page waiting for it stays
// "interactive", its load event and start-up script held back.
class HeldServer {
public:
    bool start()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                m_held.push_back(socket);
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/held.png").arg(m_server.serverPort()); }
    void release()
    {
        m_server.close();
        for (QTcpSocket *socket : m_held)
            socket->abort();
    }

private:
    QTcpServer m_server;
    std::vector<QTcpSocket *> m_held;  // owned by the server
};

// Both map windows over a stand-in player, on the Korean page, with every tile layer served
// by the local tile server. Made once: each window is a web engine page, heavy on two cores.
class MapWindowsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tiles = new TileServer;
        ASSERT_TRUE(tiles->start());
        folder = new QTemporaryDir;
        MapTileSettings settings;
        settings.tiles1 = settings.tiles2 = settings.hybrid = settings.hybridLabels = tiles->tileTemplate();
        settings.attribution1 = QStringLiteral("Test tiles one");
        ASSERT_GE(MapPageWriter(settings).writeFiles(folder->path(), 0), 11);
        player = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
        player->setGeometry(600, 100, 1024, 600);
        player->show();
        maps = new MapWindows(player, QDir(folder->path()).filePath(QStringLiteral("_map.html")));
        ASSERT_TRUE(QTest::qWaitFor([] { return maps->loadedMapCount() == 2; }, kLoadMs));
    }
    static void TearDownTestSuite()
    {
        delete maps;
        delete player;
        delete folder;
        delete tiles;
    }

    static bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 15000); }

    static inline TileServer *tiles = nullptr;
    static inline QTemporaryDir *folder = nullptr;
    static inline QWidget *player = nullptr;
    static inline MapWindows *maps = nullptr;
};

TEST_F(MapWindowsTest, PageLoadsWithTilesAttributionAndUserAgent)
{
    CSmallMapDlg *small = maps->smallWindow();
    maps->setActiveVisible(true);
    EXPECT_TRUE(small->isVisible());
    EXPECT_FALSE(maps->largeWindow()->isVisible());
    // Over the player at +110,+42, moved inside the screen (the player sticks out on its right).
    EXPECT_EQ(small->frameGeometry(), QRect(500, 142, 300, 150));
    EXPECT_EQ(small->explorer()->geometry(), QRect(3, 3, 294, 144));

    ASSERT_TRUE(waitFor([] { return tiles->requests() > 0; }));
    EXPECT_TRUE(tiles->lastUserAgent().startsWith("NorvaneViewer/1.0")) << tiles->lastUserAgent().constData();
    // The grabbed window shows the tile colour in the middle of the map.
    EXPECT_TRUE(waitFor([small] {
        const QImage shot = small->grab().toImage();
        return shot.pixelColor(150, 100) == TileServer::kTileColour;
    }));
    EXPECT_EQ(evaluate(small, "document.querySelector('#map_google_canvas .leaflet-control-attribution').textContent")
                  .toString()
                  .contains("Test tiles one"),
              true);
    // Ready pages got setMarker("0"), the map sync set the stored level 3 (zoom 17) on service 2.
    EXPECT_EQ(evaluate(small, "map_marker").toString(), "1");  // the sync restores the stored marker
    EXPECT_EQ(evaluate(small, "map_daum.getZoom()").toInt(), 17);
}

TEST_F(MapWindowsTest, EveryCallbackUpdatesTheSharedView)
{
    CSmallMapDlg *small = maps->smallWindow();
    MapViewState &state = maps->state();
    const struct {
        const char *function;
        const char *argument;
        QString MapViewState::*field;
    } cases[] = {
        {"changeMapStyle", "1", &MapViewState::mapStyle},   {"changeMapScroll", "0", &MapViewState::mapScroll},
        {"changeMapMode", "1", &MapViewState::mapMode},     {"changeMapMode", "0", &MapViewState::mapMode},
        {"changeMapScroll", "1", &MapViewState::mapScroll}, {"changeMapStyle", "0", &MapViewState::mapStyle},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.function);
        ASSERT_TRUE(small->callPage(QString::fromLatin1(c.function), {QString::fromLatin1(c.argument)}));
        EXPECT_TRUE(waitFor([&] { return state.*c.field == QLatin1String(c.argument); }));
    }
    // Two calls in a row: both callbacks arrive.
    small->callPage("changeMapStyle", {"1"});
    small->callPage("changeMapScroll", {"0"});
    EXPECT_TRUE(waitFor([&] { return state.mapStyle == "1" && state.mapScroll == "0"; }));
    small->callPage("changeMapStyle", {"0"});
    small->callPage("changeMapScroll", {"1"});
    EXPECT_TRUE(waitFor([&] { return state.mapStyle == "0" && state.mapScroll == "1"; }));

    // The page's own zoom button: service 1 zoom 15 -> 16, service 2 level stays 3.
    small->callPage("setZoomIn");
    EXPECT_TRUE(waitFor([&] { return state.googleZoom == "16"; }));
    EXPECT_EQ(state.daumLevel, "3");
}

TEST_F(MapWindowsTest, SwitchingWindowsCarriesTheZoom)
{
    CSmallMapDlg *small = maps->smallWindow();
    CLargeMapDlg *large = maps->largeWindow();
    maps->setActiveVisible(true);
    small->callPage("changeZoom", {"13", "6"});
    ASSERT_TRUE(waitFor([] { return maps->state().googleZoom == "13" && maps->state().daumLevel == "6"; }));

    // The page's "large map" button.
    small->callPage("changeMapSize", {"1"});
    ASSERT_TRUE(waitFor([&] { return large->isVisible(); }));
    EXPECT_FALSE(small->isVisible());
    EXPECT_EQ(maps->state().mapSize, "1");
    // Docked at the player's left (the player sticks out of the screen on its right).
    EXPECT_EQ(large->frameGeometry(), QRect(99, 100, 500, 600));
    EXPECT_EQ(player->frameGeometry(), QRect(600, 100, 1024, 600));
    EXPECT_TRUE(large->isDocked());
    EXPECT_TRUE(waitFor([&] { return evaluate(large, "map_google.getZoom()").toInt() == 13; }));
    EXPECT_TRUE(waitFor([&] { return evaluate(large, "map_daum.getZoom()").toInt() == 20 - 6; }));
    // First showing: the large window's options (zoom buttons of the map, size button swapped).
    EXPECT_TRUE(waitFor([&] {
        return evaluate(large, "document.getElementById('btnLargeMap').style.visibility").toString() == "hidden";
    }));
    EXPECT_EQ(evaluate(large, "document.querySelectorAll('#map_google_canvas .leaflet-control-zoom').length").toInt(),
              1);

    // "map lock" floats the window, hiding and showing docks it again.
    QTest::mouseClick(large->button(CLargeMapDlg::MapLock), Qt::LeftButton);
    EXPECT_FALSE(large->isDocked());
    EXPECT_TRUE(large->button(CLargeMapDlg::MapUnlock)->isVisible());
    maps->setActiveVisible(false);
    maps->setActiveVisible(true);
    EXPECT_TRUE(large->isDocked());

    // The page's "small map" button goes back; "changeLargeMap" in the large window is ignored.
    // The page sends its callbacks one after the other: once the style's has arrived, the size's
    // before it has been handled.
    large->callPage("changeMapSize", {"1"});
    large->callPage("changeMapStyle", {"1"});
    ASSERT_TRUE(waitFor([] { return maps->state().mapStyle == "1"; }));
    EXPECT_TRUE(large->isVisible());
    large->callPage("changeMapStyle", {"0"});
    ASSERT_TRUE(waitFor([] { return maps->state().mapStyle == "0"; }));
    large->callPage("changeMapSize", {"0"});
    ASSERT_TRUE(waitFor([&] { return small->isVisible() && !large->isVisible(); }));
    EXPECT_EQ(maps->state().mapSize, "0");

    // The close button also returns to the small window.
    small->callPage("changeMapSize", {"1"});
    ASSERT_TRUE(waitFor([&] { return large->isVisible(); }));
    QTest::mouseClick(large->button(CLargeMapDlg::Close), Qt::LeftButton);
    EXPECT_TRUE(small->isVisible());
    EXPECT_FALSE(large->isVisible());
    EXPECT_EQ(maps->state().mapSize, "0");
}

TEST_F(MapWindowsTest, TheMarkerFollowsThePositions)
{
    CSmallMapDlg *small = maps->smallWindow();
    maps->setActiveVisible(true);
    maps->folderOpened();
    EXPECT_TRUE(waitFor([&] { return evaluate(small, "map_google.hasLayer(marker_google)").toBool(); }));
    EXPECT_NEAR(evaluate(small, "map_google.getCenter().lat").toDouble(), 37.5016902, 1e-4);  // whole pixels

    const auto markerAt = [&](double lat, double lng) {
        return waitFor([&] {
            const QVariantList p =
                evaluate(small, "[marker_google.getLatLng().lat, marker_google.getLatLng().lng]").toList();
            return p.size() == 2 && std::abs(p[0].toDouble() - lat) < 1e-6 && std::abs(p[1].toDouble() - lng) < 1e-6;
        });
    };
    maps->showPosition(37.505, 126.795);
    EXPECT_TRUE(markerAt(37.505, 126.795));
    // The map pans to the car.
    EXPECT_TRUE(
        waitFor([&] { return std::abs(evaluate(small, "map_google.getCenter().lat").toDouble() - 37.505) < 1e-4; }));
    EXPECT_TRUE(markerAt(37.505, 126.795));
    // Either coordinate exactly 0: no call. The page runs scripts in the order they are sent, so
    // the marker read after them shows whatever such a call would have done.
    maps->showPosition(0, 126.7);
    maps->showPosition(37.4, 0);
    const QVariantList after =
        evaluate(small, "[marker_google.getLatLng().lat, marker_google.getLatLng().lng]").toList();
    ASSERT_EQ(after.size(), 2);
    EXPECT_DOUBLE_EQ(after[0].toDouble(), 37.505);
    EXPECT_DOUBLE_EQ(after[1].toDouble(), 126.795);
    // The large window's page follows too.
    EXPECT_TRUE(waitFor([&] {
        return std::abs(evaluate(maps->largeWindow(), "marker_google.getLatLng().lat").toDouble() - 37.505) < 1e-6;
    }));
}

TEST_F(MapWindowsTest, KeysActOnThePlayerOrAreSwallowed)
{
    CSmallMapDlg *small = maps->smallWindow();
    maps->setActiveVisible(true);
    QSignalSpy space(maps, &MapWindows::spacePressed);
    QSignalSpy enter(maps, &MapWindows::enterPressed);
    QSignalSpy camera(maps, &MapWindows::cameraKey);
    QTest::keyClick(small, Qt::Key_Space);
    QTest::keyClick(small, Qt::Key_Return);
    QTest::keyClick(small, Qt::Key_2);
    QTest::keyClick(small, Qt::Key_A);
    // The same keys typed into the page itself.
    if (QWidget *proxy = small->explorer()->focusProxy())
        QTest::keyClick(proxy, Qt::Key_Space);
    EXPECT_EQ(space.count(), small->explorer()->focusProxy() ? 2 : 1);
    EXPECT_EQ(enter.count(), 1);
    ASSERT_EQ(camera.count(), 1);
    EXPECT_EQ(camera.at(0).at(0).toInt(), 2);
}

TEST_F(MapWindowsTest, WithoutTheTileServerThePageStillWorks)
{
    CSmallMapDlg *small = maps->smallWindow();
    maps->setActiveVisible(true);
    maps->folderOpened();  // the marker on
    tiles->stop();
    const char *shownZoom = "map_mode == 1 ? map_daum.getZoom() : map_google.getZoom()";
    const int zoom = evaluate(small, shownZoom).toInt();
    maps->showPosition(35.1, 129.0);  // far away: tiles nobody has
    small->callPage("changeMapStyle", {"1"});
    EXPECT_TRUE(waitFor([] { return maps->state().mapStyle == "1"; }));
    bool ran = false;
    small->callPage("setZoomOut", {}, [&](bool r, const QVariant &) { ran = r; });
    EXPECT_TRUE(waitFor([&] { return ran; }));
    // The page still works: the car's marker stands where it was sent, on the map, the zoom
    // button took effect, and the map shows no "No Map".
    const QVariantList marker = evaluate(small, "map_google.hasLayer(marker_google) ? [marker_google.getLatLng().lat, "
                                                "marker_google.getLatLng().lng] : []")
                                    .toList();
    ASSERT_EQ(marker.size(), 2);
    EXPECT_DOUBLE_EQ(marker[0].toDouble(), 35.1);
    EXPECT_DOUBLE_EQ(marker[1].toDouble(), 129.0);
    EXPECT_EQ(evaluate(small, shownZoom).toInt(), zoom - 1);
    EXPECT_NE(evaluate(small, "document.body.textContent.trim()").toString(), "No Map");
    small->callPage("setZoomIn");
    small->callPage("changeMapStyle", {"0"});
    EXPECT_TRUE(waitFor([] { return maps->state().mapStyle == "0"; }));
    ASSERT_TRUE(tiles->start());
}

TEST_F(MapWindowsTest, ScriptCallsReportWhatTheyCould)
{
    CWebPage page;
    EXPECT_FALSE(page.callJScript("setMarker", "1"));
    EXPECT_EQ(page.lastError(), "JSCall Error:\nCannot GetScript");
    EXPECT_FALSE(page.setDocument(nullptr));
    EXPECT_EQ(page.lastError(), "JSCall Error:\nNULL pointer");

    CSmallMapDlg *small = maps->smallWindow();
    ASSERT_TRUE(page.setDocument(small->explorer()->page()));
    bool answered = false, ran = true;
    page.callJScript("noSuchFunction", [&](bool r, const QVariant &) {
        answered = true;
        ran = r;
    });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(page.lastError(), "JSCall Error:\nNULL pointer") << "unchanged";

    // Two arguments arrive in order, as text, whatever they contain.
    evaluate(small, "window.echo = function (a, b) { return a + '|' + b + '|' + typeof a; }");
    QVariant value;
    answered = false;
    page.callJScript("echo", "it's \"1\"\\", "</script>2", [&](bool r, const QVariant &v) {
        answered = r;
        value = v;
    });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_EQ(value.toString(), "it's \"1\"\\|</script>2|string");
}

TEST_F(MapWindowsTest, WithoutTheMapLibraryThePageSaysNoMap)
{
    QTemporaryDir bare;
    ASSERT_GE(MapPageWriter().writeFiles(bare.path(), 1), 11);
    QFile::remove(QDir(bare.path()).filePath("leaflet.js"));
    CExplorer1 explorer;
    explorer.resize(300, 150);
    explorer.navigate(QDir(bare.path()).filePath("_map.html"));
    ASSERT_TRUE(waitFor([&] { return explorer.readyState() >= CExplorer1::Interactive; }));
    EXPECT_EQ(evaluate(explorer.page(), "document.body.textContent").toString(), "No Map");
    CWebPage page;
    ASSERT_TRUE(page.setDocument(explorer.document()));
    // The player's calls still reach the page and do nothing: it keeps saying "No Map".
    bool answered = false;
    page.callJScript("moveMap", "37.5", "126.8", [&](bool, const QVariant &) { answered = true; });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_EQ(evaluate(explorer.page(), "document.body.textContent").toString(), "No Map");
    EXPECT_EQ(evaluate(explorer.page(), "document.querySelectorAll('.leaflet-container, .car').length").toInt(), 0);
}

TEST_F(MapWindowsTest, LargeMapShownBeforeItsPageIsReadyGetsItsOptions)
{
    // The map page, waiting for an image: its document is there before its maps are.
    HeldServer held;
    ASSERT_TRUE(held.start());
    QTemporaryDir pages;
    ASSERT_GE(MapPageWriter().writeFiles(pages.path(), 0), 11);
    QFile page(QDir(pages.path()).filePath("_map.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    QString html = QString::fromUtf8(page.readAll());
    page.close();
    const int body = html.indexOf("<body");
    ASSERT_GE(body, 0);
    html.insert(html.indexOf('>', body) + 1, QStringLiteral("<img src=\"%1\">").arg(held.url()));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
    page.write(html.toUtf8());
    page.close();

    MapViewState state;
    CLargeMapDlg large(player, state, page.fileName());
    // Asked every 200 ms, as the window itself does while a page is interactive.
    ASSERT_TRUE(waitFor([&] {
        large.explorer()->updateReadyState();
        QTest::qWait(200);
        return large.explorer()->readyState() == CExplorer1::Interactive;
    }));
    large.show();
    ASSERT_FALSE(large.isPageReady());
    held.release();
    ASSERT_TRUE(waitFor([&] { return large.isPageReady(); }));
    // The large window's options, given once the page could take them.
    EXPECT_TRUE(waitFor([&] {
        return evaluate(&large, "document.querySelectorAll('#map_google_canvas .leaflet-control-zoom').length").toInt()
               == 1;
    }));
    EXPECT_EQ(evaluate(&large, "document.getElementById('btnLargeMap').style.visibility").toString(), "hidden");
    // Showing it again adds nothing twice.
    large.hide();
    large.show();
    EXPECT_EQ(evaluate(&large, "document.querySelectorAll('#map_google_canvas .leaflet-control-zoom').length").toInt(),
              1);
}

// Where the windows stand over the stand-in player, for screens of several sizes: the large
// window beside the player whole (the player moved when only that makes room), or over the
// picture clear of the controls when the screen is too narrow for both.
TEST_F(MapWindowsTest, WindowsDockBesideThePlayerOnEveryScreen)
{
    CSmallMapDlg *small = maps->smallWindow();
    CLargeMapDlg *large = maps->largeWindow();
    // The picture, the caption buttons, the buttons at the lower left and the list column.
    maps->setPlayerFace(
        {QRect(110, 42, 600, 450), {QRect(565, 6, 445, 25), QRect(10, 496, 180, 93), QRect(819, 40, 200, 550)}});
    const struct {
        const char *screen;
        QPoint player;  // where the player stands before the large map shows
        QRect smallMap;
        QRect largeMap;
        QRect playerAfter;  // where the player stands with the large map
    } cases[] = {
        {"1024x768", {10000, 84}, {10110, 126, 300, 150}, {10190, 115, 500, 600}, {10000, 84, 1024, 600}},
        {"1600x1000", {20288, 200}, {20398, 242, 300, 150}, {20000, 200, 500, 600}, {20501, 200, 1024, 600}},
        {"1920x1080", {30448, 240}, {30558, 282, 300, 150}, {30000, 240, 500, 600}, {30501, 240, 1024, 600}},
        {"2560x1440", {40768, 420}, {40878, 462, 300, 150}, {40267, 420, 500, 600}, {40768, 420, 1024, 600}},
        {"2560x1440", {40000, 420}, {40110, 462, 300, 150}, {41025, 420, 500, 600}, {40000, 420, 1024, 600}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.player.x()));
        ASSERT_NE(testsupport::testScreen(QString::fromLatin1(c.screen)), nullptr);
        maps->setActiveVisible(false);
        maps->state().mapSize = "0";
        player->move(c.player);
        ASSERT_TRUE(waitFor([&] { return player->screen()->name() == QLatin1String(c.screen); }));
        maps->setActiveVisible(true);
        EXPECT_EQ(small->frameGeometry(), c.smallMap);
        maps->setActiveVisible(false);
        maps->state().mapSize = "1";
        maps->setActiveVisible(true);
        EXPECT_EQ(large->frameGeometry(), c.largeMap);
        EXPECT_EQ(player->frameGeometry(), c.playerAfter);
    }
    maps->setActiveVisible(false);
    maps->state().mapSize = "0";
    maps->setPlayerFace({});
    player->move(600, 100);
}
}  // namespace

TEST_F(MapWindowsTest, TheLargeMapDrawsRoutesAndTellsClicksOnThemAndTheRightButton)
{
    CLargeMapDlg *large = maps->largeWindow();
    MapRoute route;
    route.lines.push_back({7, false, {{0, 37.5100, 126.7800}}});
    route.lines.push_back({3, true, {{0, 37.5000, 126.7900}, {1, 37.5010, 126.7910}, {2, 37.5020, 126.7920}}});
    maps->showRoute(route.toJson());
    ASSERT_TRUE(
        waitFor([&] { return evaluate(large, "route_google ? route_google.getLayers().length : 0").toInt() == 2; }));
    EXPECT_EQ(evaluate(large, "route_daum.getLayers().length").toInt(), 2) << "both services draw it";

    // A click near the strong line's middle point: that recording and second.
    QSignalSpy clicks(maps, &MapWindows::routeClicked);
    evaluate(large, "route_google.getLayers()[1].fire('click', {latlng: L.latLng(37.50102, 126.79098)})");
    ASSERT_TRUE(waitFor([&] { return clicks.size() == 1; }));
    EXPECT_EQ(clicks[0][0].toInt(), 3);
    EXPECT_EQ(clicks[0][1].toInt(), 1);

    // Text that is not a route draws nothing and runs nothing: it reaches the page as a string.
    large->showRoute(QByteArrayLiteral("{\"lines\":[]}'); window.hacked = 1; ('"));
    large->showRoute(QByteArrayLiteral("\"); window.hacked = 1; //"));
    EXPECT_TRUE(waitFor([&] { return evaluate(large, "route_google.getLayers().length").toInt() == 0; }));
    EXPECT_EQ(evaluate(large, "typeof window.hacked").toString(), QStringLiteral("undefined"));

    // The right button offers "Find recordings here"; chosen, the point is told.
    maps->setTexts(QStringLiteral("Whole card"), QStringLiteral("Find recordings here"));
    QSignalSpy finds(maps, &MapWindows::findHereRequested);
    QStringList offered;
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                offered << a->text();
            menu->setActiveAction(menu->actions().first());
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    picker.start(50);
    evaluate(large, "map_google.fire('contextmenu', {latlng: L.latLng(37.25, 486.5)})");  // once round the world
    ASSERT_TRUE(waitFor([&] { return finds.size() == 1; }));
    // A real press of the right button on the page does the same (the web view shows no menu of
    // its own, yet the page sees the press).
    maps->setActiveVisible(true);
    maps->smallWindow()->callPage(QStringLiteral("changeMapSize"), {QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] { return large->isVisible(); }));
    QWidget *surface = large->explorer()->focusProxy();
    ASSERT_NE(surface, nullptr);
    const QPoint middle = surface->rect().center();
    QTest::mousePress(surface, Qt::RightButton, {}, middle);
    QTest::mouseRelease(surface, Qt::RightButton, {}, middle);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, middle, surface->mapToGlobal(middle));
    QApplication::sendEvent(surface, &menuEvent);
    EXPECT_TRUE(waitFor([&] { return finds.size() == 2; }));
    picker.stop();
    EXPECT_EQ(offered, QStringList(2, QStringLiteral("Find recordings here")));
    EXPECT_DOUBLE_EQ(finds[0][0].toDouble(), 37.25);
    EXPECT_DOUBLE_EQ(finds[0][1].toDouble(), 126.5);

    // The "whole card" plate flips and says so.
    QSignalSpy toggles(maps, &MapWindows::wholeCardToggled);
    large->button(CLargeMapDlg::WholeCard)->click();
    large->button(CLargeMapDlg::WholeCard)->click();
    ASSERT_EQ(toggles.size(), 2);
    EXPECT_TRUE(toggles[0][0].toBool());
    EXPECT_FALSE(toggles[1][0].toBool());
    maps->showRoute(MapRoute{}.toJson());
}
