#pragma once

#include "CWebPage.h"
#include "MapNavigationFilter.h"
#include "MapViewState.h"
#include "ScreenFit.h"

#include <QRect>
#include <QTimer>
#include <QWidget>

class CExplorer1;

// What the small and the large map window share: a frameless companion of the player that
// loads the map page from the temporary folder, waits for it (timer 0: 500 ms, then a refresh
// every 1000 ms), decodes its callbacks into the shared MapViewState, forwards the player's
// calls to the page, runs the map sync each time it is shown and swallows keys (Enter, Space,
// 1, 2 go to the player). UI thread only.
class CMapDlgBase : public QWidget {
    Q_OBJECT

public:
    struct Layout {
        MapNavigationFilter::Window kind;
        QSize size;
        int background;      // skin bitmap
        int explorerId;      // control id of the web control
        QRect browserPlace;  // once the page is ready
        QPoint dockOffset;   // from the player's top-left
    };

    CMapDlgBase(QWidget *player, MapViewState &state, const QString &pagePath, const Layout &layout);
    ~CMapDlgBase() override;

    CExplorer1 *explorer() const { return m_explorer; }
    CWebPage &webPage() { return m_webPage; }
    const MapViewState &state() const { return m_state; }
    bool isPageReady() const { return m_ready; }

    // The player's calls (dropped silently until the page is ready; a showing before that is
    // synced when it becomes ready).
    // The car at `lat`, `lng`; nothing when either is exactly 0.
    void showPosition(double lat, double lng);
    // setMarker(marker), then centerMap(lat, lng).
    void setMarkerAndCentre(const QString &marker, const QString &lat, const QString &lng);
    // Any page function by name; false when the page is not there.
    bool callPage(const QString &function, const QStringList &arguments = {}, CWebPage::Done done = {});
    // Zoom, scroll, style, mode and marker from the stored view, in that order.
    void mapSync();
    // Where the window goes when docked to the player: its place beside the player's frame,
    // or, when that would leave the screen's available area, the player's other side, or over
    // the player's picture clear of its buttons (ScreenFit::besideOrOver).
    QPoint dockedPosition() const;
    // The player's parts the window may cover and must leave clear when it has no room beside.
    void setPlayerFace(const ScreenFit::PlayerFace &face) { m_face = face; }

signals:
    // The page became ready (the player counts loaded maps).
    void pageReady();
    // The page's size button: the other window is wanted.
    void switchRequested();
    // Keys that act on the player.
    void enterPressed();
    void spacePressed();
    void cameraKey(int camera);

protected:
    // The window's own part of the navigation filter's result (size callbacks).
    virtual void onSwitchDecision() { emit switchRequested(); }
    // A click on a route or the right button on the map (the large window's).
    virtual void onPlaceCallback(const MapNavigationFilter::Decision & /*decision*/) {}
    // Where the window goes when shown; the small window always docks. A window that has no
    // room beside the player moves the player when the screen holds both side by side.
    virtual void dockOnShow();
    // Runs after the map sync of each showing.
    virtual void afterMapSync() {}
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QWidget *player() const { return m_player; }

private:
    bool filterNavigation(const QUrl &url);
    void readinessTick();
    bool obtainDocument();
    ScreenFit::Placement placement(bool mayMovePlayer) const;
    bool handleKey(int key);

    QWidget *m_player;
    MapViewState &m_state;
    Layout m_layout;
    ScreenFit::PlayerFace m_face;
    CExplorer1 *m_explorer;
    CWebPage m_webPage;
    QTimer m_readiness;  // timer 0
    bool m_ready = false;
};
