#pragma once

#include "CMapDlgBase.h"

class CxSkinButton;
class WindowDragger;

// The large map (500x600), docked against the player's left edge; "map lock" lets it float
// (dragged by its own surface) and "map unlock" docks it again. Every showing docks it, and
// the page gets the large window's options once it is ready to take them.
class CLargeMapDlg : public CMapDlgBase {
    Q_OBJECT

public:
    enum ButtonId { Close = 1039, MapLock = 1040, MapUnlock = 1041, WholeCard = 1042 };
    static Layout layout();

    CLargeMapDlg(QWidget *player, MapViewState &state, const QString &pagePath);

    CxSkinButton *button(ButtonId id) const;
    // Docked: "map lock" shows, and the player's moves take the window along.
    bool isDocked() const;
    // The words of the "whole card" toggle and of the right button's menu.
    void setTexts(const QString &wholeCard, const QString &findHere);
    // The routes as MapRoute's JSON; kept, and given to the page again once it is ready.
    void showRoute(const QByteArray &json);
    const QByteArray &route() const { return m_route; }
    bool wholeCard() const { return m_wholeCard; }
    void setWholeCard(bool on);

signals:
    // The close button: the small window becomes the active map again.
    void closeRequested();
    // The window wants its docked place (the player re-docks its companions).
    void relocateRequested();
    // The "whole card" toggle changed.
    void wholeCardToggled(bool on);
    // A click on a route: its recording (the player's index) and second.
    void routeClicked(int recording, int second);
    // "Find recordings here" from the right button's menu.
    void findHereRequested(double latitude, double longitude);

protected:
    void dockOnShow() override;
    void afterMapSync() override;
    void mousePressEvent(QMouseEvent *event) override;
    void onPlaceCallback(const MapNavigationFilter::Decision &decision) override;
    // The right button's menu at the mouse; true when "Find recordings here" was chosen.
    virtual bool placeMenu();

private:
    void setDocked(bool docked);
    // Gives the page the large window's options until it confirms them.
    void applyLargeMapOptions();

    CxSkinButton *m_close;
    CxSkinButton *m_lock;
    CxSkinButton *m_unlock;
    CxSkinButton *m_wholeCardButton;
    QString m_findHere;
    QByteArray m_route;
    bool m_wholeCard = false;
    WindowDragger *m_dragger;
    bool m_optionsApplied = false;  // the page confirmed setLargeMapOptions
};
