/*
 * Keeps two map windows over one shared view state and switches between them, showing one as it
 * hides the other. The state's mapSize records the choice. Signals from the windows are passed on
 * to the player's side, while positions and markers go to both windows and routes to the large one
 * alone.
 */
#include "MapWindows.h"

#include "CLargeMapDlg.h"
#include "CSmallMapDlg.h"

#include <QApplication>

MapWindows::MapWindows(QWidget *player, const QString &pagePath)
    : QObject(player),
      m_small(new CSmallMapDlg(player, m_state, pagePath)),
      m_large(new CLargeMapDlg(player, m_state, pagePath))
{
    for (CMapDlgBase *w : {static_cast<CMapDlgBase *>(m_small), static_cast<CMapDlgBase *>(m_large)}) {
        w->hide();
        // A window emits pageReady once, as its timer is not started again afterwards, so the
        // count reaches 2 when both pages have loaded.
        connect(w, &CMapDlgBase::pageReady, this, [this] { ++m_loadedMapCount; });
        connect(w, &CMapDlgBase::enterPressed, this, &MapWindows::enterPressed);
        connect(w, &CMapDlgBase::spacePressed, this, &MapWindows::spacePressed);
        connect(w, &CMapDlgBase::cameraKey, this, &MapWindows::cameraKey);
    }
    connect(m_small, &CSmallMapDlg::mapFilesExpired, this, &MapWindows::mapFilesExpired);
    connect(m_small, &CMapDlgBase::switchRequested, this, &MapWindows::showLarge);
    connect(m_large, &CMapDlgBase::switchRequested, this, &MapWindows::showSmall);
    connect(m_large, &CLargeMapDlg::closeRequested, this, &MapWindows::showSmall);
    connect(m_large, &CLargeMapDlg::relocateRequested, this, &MapWindows::relocateRequested);
    connect(m_large, &CLargeMapDlg::wholeCardToggled, this, &MapWindows::wholeCardToggled);
    connect(m_large, &CLargeMapDlg::routeClicked, this, &MapWindows::routeClicked);
    connect(m_large, &CLargeMapDlg::findHereRequested, this, &MapWindows::findHereRequested);
}

void MapWindows::showRoute(const QByteArray &json)
{
    m_large->showRoute(json);
}

void MapWindows::setTexts(const QString &wholeCard, const QString &findHere)
{
    m_large->setTexts(wholeCard, findHere);
}

// The windows refer to m_state, so they are deleted here, before this object's members go.
MapWindows::~MapWindows()
{
    delete m_small;
    delete m_large;
}

// Decided by the stored state and not by visibility, so setActiveVisible can hide a window and
// later bring the same one back.
CMapDlgBase *MapWindows::activeWindow() const
{
    if (m_state.largeIsActive())
        return m_large;
    return m_small;
}

void MapWindows::showSmall()
{
    // Changed before show(), which runs the window's showEvent before it returns, so code reached
    // from there finds the new choice.
    m_state.mapSize = QStringLiteral("0");
    m_small->show();
    m_large->hide();
}

void MapWindows::showLarge()
{
    m_state.mapSize = QStringLiteral("1");
    m_small->hide();
    m_large->show();
}

void MapWindows::setActiveVisible(bool visible)
{
    if (CMapDlgBase *w = activeWindow())
        w->setVisible(visible);
}

bool MapWindows::smallVisible() const
{
    return m_small && m_small->isVisible();
}

bool MapWindows::largeVisible() const
{
    return m_large && m_large->isVisible();
}

bool MapWindows::largeDocked() const
{
    return m_large && m_large->isDocked();
}

// The hidden window is told too, because the map sync of its next showing restores zoom, scroll,
// style, mode and marker but no position.
void MapWindows::showPosition(double lat, double lng)
{
    m_small->showPosition(lat, lng);
    m_large->showPosition(lat, lng);
}

// Puts both maps back to the start coordinates with the current marker; a window whose page is not
// ready ignores this.
void MapWindows::folderOpened()
{
    const QString lat = QLatin1String(kStartLatitude), lng = QLatin1String(kStartLongitude);
    m_small->setMarkerAndCentre(m_state.mapMarker, lat, lng);
    m_large->setMarkerAndCentre(m_state.mapMarker, lat, lng);
}

void MapWindows::setPlayerFace(const ScreenFit::PlayerFace &face)
{
    m_small->setPlayerFace(face);
    m_large->setPlayerFace(face);
}

// With the player inactive, an open modal box disables both maps and no box leaves them enabled;
// an active player enables them in either case.
void MapWindows::setEnabledWithPlayer(bool playerActive)
{
    // Only a box over the player takes the maps out of use; a companion window (the rear camera,
    // a tip) or another program in front leaves them usable.
    const bool enabled = playerActive || !QApplication::activeModalWidget();
    m_small->setEnabled(enabled);
    m_large->setEnabled(enabled);
}
