#pragma once

#include "CLargeMapDlg.h"
#include "CSmallMapDlg.h"
#include "MapViewState.h"

#include <QObject>
#include <QPointer>

// The player's two map windows and the view they share: which one is the active map, the
// switch between them through the page's size buttons and the large window's close button,
// the count of loaded pages, and the player's calls forwarded to both pages. UI thread only.
class MapWindows : public QObject {
    Q_OBJECT

public:
    static constexpr const char *kStartLatitude = "37.5016902";
    static constexpr const char *kStartLongitude = "126.789332";

    // Creates both windows (hidden) over `player`; they load `pagePath` at once.
    MapWindows(QWidget *player, const QString &pagePath);
    ~MapWindows() override;

    MapViewState &state() { return m_state; }
    CSmallMapDlg *smallWindow() const { return m_small; }
    CLargeMapDlg *largeWindow() const { return m_large; }
    // The window `mapSize` names.
    CMapDlgBase *activeWindow() const;

    // Pages that became ready (the player sets it to 3 after ten seconds).
    int loadedMapCount() const { return m_loadedMapCount; }
    void setLoadedMapCount(int count) { m_loadedMapCount = count; }

    // Shows or hides the active map window (map command, full screen).
    void setActiveVisible(bool visible);
    bool smallVisible() const;
    bool largeVisible() const;
    bool largeDocked() const;
    // The car's position of the current second, to both pages (nothing when either is 0).
    void showPosition(double lat, double lng);
    // A recording folder was opened: the marker as stored, both maps on the start position.
    void folderOpened();
    // The player's parts a map window may cover when it has no room beside the player.
    void setPlayerFace(const ScreenFit::PlayerFace &face);
    // The large window's routes (MapRoute's JSON; empty lines: none).
    void showRoute(const QByteArray &json);
    // The words of the large window's "whole card" toggle and right-button menu.
    void setTexts(const QString &wholeCard, const QString &findHere);
    // Follows the player's activation: out of use only while a box over the player is open.
    void setEnabledWithPlayer(bool playerActive);

signals:
    void mapFilesExpired();
    void enterPressed();
    void spacePressed();
    void cameraKey(int camera);
    // The large window wants its docked place.
    void relocateRequested();
    void wholeCardToggled(bool on);
    void routeClicked(int recording, int second);
    void findHereRequested(double latitude, double longitude);

private:
    void showSmall();
    void showLarge();

    MapViewState m_state;
    int m_loadedMapCount = 0;
    QPointer<CSmallMapDlg> m_small;
    QPointer<CLargeMapDlg> m_large;
};
