#pragma once

#include "ScreenFit.h"
#include "TextTables.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <optional>

class COstrelVideoView;
class CSkinStatic;
class CxSkinButton;
class WindowDragger;

// The rear camera's companion window: a small picture over the lower right corner of the
// player's video view, collapsible to a title strip, or zoomed to three times the size beside
// the player, where it can be detached and moved. Channel 2 of the player's engine renders
// into surface(). It never drives playback itself: every key and the title button go up as
// signals. UI thread only.
class CVideo2Dlg : public QWidget {
    Q_OBJECT

public:
    enum ControlId {
        UnlockId = 1044,
        TitleId = 1045,
        ZoomId = 1066,
        CollapseId = 1067,
        ExpandId = 1068,
        LockId = 1069
    };
    static constexpr int kSmallBackground = 2284;
    static constexpr int kZoomedBackground = 2285;

    // Where everything goes in one state. `window` is relative to the player's top-left;
    // the other rectangles are client coordinates. An empty rectangle: that button is hidden.
    struct Layout {
        QRect window;
        QRect surface;
        QRect title;
        QRect zoom;
        QRect collapse;
        QRect expand;
        QRect lock;  // "Lock" or "Unlock", whichever the locked state offers
        bool zoomEnabled = true;
        int background = kSmallBackground;
    };
    static Layout layoutFor(bool expanded, bool zoomed);

    CVideo2Dlg(QWidget *player, const TextTables &texts, int screenClass);
    ~CVideo2Dlg() override;

    // "Video window 2": the player's engine draws channel 2 here.
    COstrelVideoView *surface() const { return m_surface; }
    // Places the window for its current state beside a player whose window covers
    // `playerScreenRect`. A detached zoomed window stays where the user put it.
    void placeBy(const QRect &playerScreenRect);
    // The player's parts the zoomed window may cover and must leave clear when it has no room
    // beside the player.
    void setPlayerFace(const ScreenFit::PlayerFace &face) { m_face = face; }
    // Title "Camera 2", with the mirror mark in front while the rear camera is mirrored.
    void setMirrorMark(bool on);

    bool expanded() const { return m_expanded; }
    bool zoomed() const { return m_zoomed; }
    bool locked() const { return m_locked; }
    int screenClass() const { return m_screenClass; }
    QString title() const;
    int backgroundBitmap() const;
    CxSkinButton *button(int id) const;

signals:
    void cameraSelected(int camera);  // title button: 2
    void spacePressed();
    void fullScreenRequested();    // ENTER
    void escapePressed();          // ESC; the player decides whether full screen is to be left
    void cameraKey(int camera);    // '1' or '2'
    void clipMarkKey(bool start);  // 'I' (start) or 'O' (end)
    void repaintRequested();       // the surfaces changed size: ask the engine to RepaintVideo
    void relocateRequested();      // "Unlock": the player places the window again

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    CxSkinButton *makeButton(int id, int normal, int pressed, int hover, int disabled);
    void onZoom();
    void onCollapse();
    void onExpand();
    void onLock();
    void onUnlock();
    void startDrag(QWidget *source, QPointF globalPosition);
    // Runs the layout for the current state against the player's rectangle, moving the player
    // when the zoomed window needs room beside it (the user's own actions).
    void relayout();
    // The same against the last known player rectangle; the player is moved only when asked.
    void applyLayout(bool mayMovePlayer);
    QRect playerRect() const;
    // The available area of the player's screen (empty when unknown).
    QRect availableArea() const;

    QWidget *m_player = nullptr;
    TextTables m_texts;
    int m_screenClass = 0;
    bool m_expanded = true;
    bool m_zoomed = false;
    bool m_locked = true;
    bool m_mirrorMark = false;
    std::optional<QRect> m_playerRect;
    ScreenFit::PlayerFace m_face;
    // Where the user left the detached zoomed window while it was collapsed.
    std::optional<QPoint> m_detachedPos;
    bool m_placedDetached = false;  // the window currently stands where the user dragged it

    COstrelVideoView *m_surface = nullptr;
    CxSkinButton *m_title = nullptr;
    CxSkinButton *m_zoom = nullptr;
    CxSkinButton *m_collapse = nullptr;
    CxSkinButton *m_expand = nullptr;
    CxSkinButton *m_lock = nullptr;
    CxSkinButton *m_unlock = nullptr;
    CSkinStatic *m_hiddenTitle = nullptr;
    WindowDragger *m_dragger = nullptr;
};
