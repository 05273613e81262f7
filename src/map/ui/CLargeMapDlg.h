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
    enum ButtonId { Close = 1039, MapLock = 1040, MapUnlock = 1041 };
    static Layout layout();

    CLargeMapDlg(QWidget *player, MapViewState &state, const QString &pagePath);

    CxSkinButton *button(ButtonId id) const;
    // Docked: "map lock" shows, and the player's moves take the window along.
    bool isDocked() const;

signals:
    // The close button: the small window becomes the active map again.
    void closeRequested();
    // The window wants its docked place (the player re-docks its companions).
    void relocateRequested();

protected:
    void dockOnShow() override;
    void afterMapSync() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setDocked(bool docked);
    // Gives the page the large window's options until it confirms them.
    void applyLargeMapOptions();

    CxSkinButton *m_close;
    CxSkinButton *m_lock;
    CxSkinButton *m_unlock;
    WindowDragger *m_dragger;
    bool m_optionsApplied = false;  // the page confirmed setLargeMapOptions
};
