/*
 * Tests the second camera's window, which lies over the player as a small overlay, zooms to a
 * larger size, collapses to a strip and can be detached and dragged. Video2Window places and shows
 * the dialog; the tests then work it through real button clicks, mouse drags and key events and
 * compare its geometry with places worked out from kPlayer. Zoomed, expanded and locked are
 * separate states, and much of what is checked is which of them survives a change of another. The
 * test calls placeBy() itself wherever the player is meant to have moved.
 */
#include "COstrelVideoView.h"
#include "CVideo2Dlg.h"
#include "CxSkinButton.h"
#include "TextTables.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The player's window stands here on the screen.
const QRect kPlayer(100, 50, 1024, 600);
// Overlay and collapsed strip share their left and bottom edges: 306 + 186 and 474 + 18 both end
// 492 below the player's top. Collapsing therefore leaves a strip at the overlay's foot.
const QRect kOverlay(100 + 486, 50 + 306, 224, 186);
const QRect kCollapsed(100 + 486, 50 + 474, 224, 18);
// Zoomed, it docks right of the player; the test screen (offscreen, 800x800) has no room
// there nor on the left, and nothing tells the window where the player's buttons are: it lies
// over the middle of the player, inside the screen.
QRect zoomedPlace()
{
    // Centred on the player, x would be 100 + (1024 - 664) / 2 = 280, but 280 + 664 = 944 passes
    // the 800 wide screen, so x becomes 800 - 664 = 136. Vertically it fits: 50 + (600 - 537) / 2
    // = 81, rounded down.
    return {136, 81, 664, 537};
}

struct Video2Window {
    TextTables texts{1};
    CVideo2Dlg dlg{nullptr, texts, 0};

    // Placed before it is shown, so the first geometry a test sees is already the overlay's.
    // EXPECT is used because googletest's ASSERT macros cannot stand in a constructor.
    Video2Window()
    {
        dlg.placeBy(kPlayer);
        dlg.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    }
    // Visibility is asserted first because a click sent to a hidden button would not be one a user
    // could make. A failed ASSERT ends click() only, not the test.
    void click(int id)
    {
        CxSkinButton *b = dlg.button(id);
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->isVisible()) << "button " << id << " is hidden";
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The id must be one the dialog has a button for: the pointer is not checked here.
    bool shown(int id) const { return dlg.button(id)->isVisible(); }
    // Presses at a client point, moves the pointer by `by` with the button held, releases.
    void drag(QPoint at, QPoint by)
    {
        QWindow *w = dlg.windowHandle();
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseMove(w, at + by);
        // Released at `at`, not `at + by`: once the window has followed the pointer, the pointer
        // is over the same client point again. From (136, 81), pressing at (300, 300) and moving
        // by (40, -8) puts the window at (176, 73), and the pointer is at its (300, 300).
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }
};

TEST(Video2Dlg, StartsAsTheSmallLockedOverlayOverTheVideoViewsCorner)
{
    Video2Window w;
    EXPECT_TRUE(w.dlg.expanded());
    EXPECT_FALSE(w.dlg.zoomed());
    EXPECT_TRUE(w.dlg.locked());
    EXPECT_EQ(w.dlg.geometry(), kOverlay);
    // The 4:3 picture leaves a 2 pixel border: 2 + 220 + 2 = 224 wide, 19 + 165 + 2 = 186 high.
    EXPECT_EQ(w.dlg.surface()->geometry(), QRect(2, 19, 220, 165));
    EXPECT_EQ(w.dlg.surface()->objectName(), QStringLiteral("Video window 2"));
    // Qt does not let a disabled child handle the mouse, so a press on the picture can go on to
    // the window, which has to drag by it when detached.
    EXPECT_FALSE(w.dlg.surface()->isEnabled());
    EXPECT_EQ(w.dlg.button(CVideo2Dlg::TitleId)->geometry(), QRect(41, 0, 104, 18));
    EXPECT_EQ(w.dlg.button(CVideo2Dlg::ZoomId)->geometry(), QRect(175, 1, 24, 16));
    EXPECT_EQ(w.dlg.button(CVideo2Dlg::CollapseId)->geometry(), QRect(200, 1, 24, 16));
    EXPECT_TRUE(w.shown(CVideo2Dlg::ZoomId) && w.dlg.button(CVideo2Dlg::ZoomId)->isEnabled());
    // Lock and unlock are offered only while zoomed and expanded; the small overlay stays locked.
    EXPECT_FALSE(w.shown(CVideo2Dlg::ExpandId) || w.shown(CVideo2Dlg::LockId) || w.shown(CVideo2Dlg::UnlockId));
    EXPECT_EQ(w.dlg.backgroundBitmap(), 2284);
    EXPECT_EQ(w.dlg.button(CVideo2Dlg::ZoomId)->toolTip(), QStringLiteral("Screen Toggle Zoom"));
    EXPECT_EQ(w.dlg.title(), QStringLiteral("Camera 2"));
}

TEST(Video2Dlg, PlusTwiceReturnsToTheSmallOverlayAndStaysLocked)
{
    Video2Window w;
    QSignalSpy repaints(&w.dlg, &CVideo2Dlg::repaintRequested);

    w.click(CVideo2Dlg::ZoomId);
    EXPECT_TRUE(w.dlg.zoomed());
    EXPECT_EQ(w.dlg.geometry(), zoomedPlace());
    // Three times the overlay's picture in each direction, under a taller title strip: 40 + 495 +
    // 2 = 537.
    EXPECT_EQ(w.dlg.surface()->geometry(), QRect(2, 40, 660, 495));
    EXPECT_EQ(w.dlg.button(CVideo2Dlg::TitleId)->geometry(), QRect(260, 10, 104, 18));
    EXPECT_EQ(w.dlg.button(CVideo2Dlg::ZoomId)->geometry(), QRect(601, 12, 24, 16));
    EXPECT_EQ(w.dlg.button(CVideo2Dlg::CollapseId)->geometry(), QRect(626, 12, 24, 16));
    // The button shown tells the present state, and clicking it changes that state: LockId is
    // visible while locked and detaches the window, UnlockId is visible while detached and locks
    // it.
    EXPECT_TRUE(w.shown(CVideo2Dlg::LockId));
    EXPECT_FALSE(w.shown(CVideo2Dlg::UnlockId));
    EXPECT_EQ(w.dlg.backgroundBitmap(), 2285);
    EXPECT_GE(repaints.count(), 1) << "the engine must refit the bigger surface";

    // detach in between: "+" locks again on its way back
    w.click(CVideo2Dlg::LockId);
    EXPECT_FALSE(w.dlg.locked());
    EXPECT_TRUE(w.shown(CVideo2Dlg::UnlockId));
    EXPECT_FALSE(w.shown(CVideo2Dlg::LockId));

    w.click(CVideo2Dlg::ZoomId);
    EXPECT_FALSE(w.dlg.zoomed());
    EXPECT_TRUE(w.dlg.locked());
    EXPECT_TRUE(w.dlg.expanded());
    EXPECT_EQ(w.dlg.geometry(), kOverlay);
    EXPECT_EQ(w.dlg.surface()->geometry(), QRect(2, 19, 220, 165));
    EXPECT_FALSE(w.shown(CVideo2Dlg::LockId) || w.shown(CVideo2Dlg::UnlockId));
    EXPECT_EQ(w.dlg.backgroundBitmap(), 2284);
}

TEST(Video2Dlg, CollapseAndExpandKeepTheZoomedState)
{
    Video2Window w;
    w.click(CVideo2Dlg::ZoomId);
    w.click(CVideo2Dlg::CollapseId);
    EXPECT_FALSE(w.dlg.expanded());
    EXPECT_TRUE(w.dlg.zoomed());
    // The strip has the same place and size whether the window was zoomed or small. It is 18 rows
    // high and the surface starts at row 19, so no picture shows.
    EXPECT_EQ(w.dlg.geometry(), kCollapsed);
    EXPECT_TRUE(w.shown(CVideo2Dlg::TitleId));
    EXPECT_TRUE(w.shown(CVideo2Dlg::ZoomId));
    // Zoom stays visible but disabled, so the remembered zoom state cannot change while collapsed.
    EXPECT_FALSE(w.dlg.button(CVideo2Dlg::ZoomId)->isEnabled());
    EXPECT_TRUE(w.shown(CVideo2Dlg::ExpandId));
    EXPECT_FALSE(w.shown(CVideo2Dlg::CollapseId) || w.shown(CVideo2Dlg::LockId) || w.shown(CVideo2Dlg::UnlockId));
    // the surface keeps its size below the strip, so the rear pictures need no rescaling
    EXPECT_EQ(w.dlg.surface()->geometry(), QRect(2, 19, 220, 165));
    EXPECT_EQ(w.dlg.backgroundBitmap(), 2284);

    w.click(CVideo2Dlg::ExpandId);
    EXPECT_TRUE(w.dlg.expanded());
    EXPECT_EQ(w.dlg.geometry(), zoomedPlace());
    EXPECT_TRUE(w.dlg.button(CVideo2Dlg::ZoomId)->isEnabled());
    EXPECT_FALSE(w.shown(CVideo2Dlg::ExpandId));

    // the same from the small overlay
    w.click(CVideo2Dlg::ZoomId);
    w.click(CVideo2Dlg::CollapseId);
    EXPECT_EQ(w.dlg.geometry(), kCollapsed);
    // The window is no longer zoomed, so the same button now brings back the small overlay.
    w.click(CVideo2Dlg::ExpandId);
    EXPECT_EQ(w.dlg.geometry(), kOverlay);
}

TEST(Video2Dlg, OnlyADetachedZoomedWindowDragsByAnyClientPoint)
{
    Video2Window w;
    const QPoint by(40, -8);

    // locked small overlay: a press on the picture moves nothing
    w.drag(QPoint(100, 100), by);
    EXPECT_EQ(w.dlg.geometry(), kOverlay);

    w.click(CVideo2Dlg::ZoomId);
    w.drag(QPoint(300, 300), by);
    EXPECT_EQ(w.dlg.geometry(), zoomedPlace()) << "locked zoomed window moved";

    w.click(CVideo2Dlg::LockId);
    struct Point {
        const char *what;
        QPoint at;
    };
    // One point on the picture, one in the strip clear of the buttons, and one in the last row
    // (the height is 537, so y = 536).
    const Point points[] = {
        {"picture", {300, 300}}, {"title strip background", {100, 20}}, {"bottom edge", {600, 536}}};
    QPoint expected = zoomedPlace().topLeft();
    for (const Point &p : points) {
        w.drag(p.at, by);
        // The drags add up: (176, 73), (216, 65), (256, 57). The right edge passes the 800 wide
        // screen, so a dragged window is not held inside it as a docked one is.
        expected += by;
        EXPECT_EQ(w.dlg.pos(), expected) << p.what;
    }

    // the player moving does not carry a detached window along, and collapsing and expanding
    // brings it back to where the user put it
    w.dlg.placeBy(kPlayer.translated(50, 50));
    EXPECT_EQ(w.dlg.pos(), expected);
    w.click(CVideo2Dlg::CollapseId);
    // The strip follows the player even for a detached window; only the expanded place is the
    // user's.
    EXPECT_EQ(w.dlg.geometry(), kCollapsed.translated(50, 50));
    w.click(CVideo2Dlg::ExpandId);
    EXPECT_EQ(w.dlg.geometry(), QRect(expected, zoomedPlace().size()));

    // locked again: it goes back beside the player and no longer drags
    QSignalSpy relocate(&w.dlg, &CVideo2Dlg::relocateRequested);
    // Locking asks for a new place through relocateRequested; the test answers with placeBy()
    // below.
    w.click(CVideo2Dlg::UnlockId);
    EXPECT_EQ(relocate.count(), 1);
    EXPECT_TRUE(w.dlg.locked());
    w.dlg.placeBy(kPlayer);
    EXPECT_EQ(w.dlg.geometry(), zoomedPlace());
    w.drag(QPoint(300, 300), by);
    EXPECT_EQ(w.dlg.geometry(), zoomedPlace());
}

TEST(Video2Dlg, LockedWindowsFollowThePlayer)
{
    Video2Window w;
    const QRect moved = kPlayer.translated(-60, 25);
    w.dlg.placeBy(moved);
    EXPECT_EQ(w.dlg.geometry(), kOverlay.translated(-60, 25));
    w.click(CVideo2Dlg::ZoomId);
    // Placed while zoomed, the window goes to the zoomed place and not to the overlay's corner.
    w.dlg.placeBy(kPlayer);
    EXPECT_EQ(w.dlg.geometry(), zoomedPlace());
}

TEST(Video2Dlg, KeysGoUpAsSignalsAndAreAllConsumed)
{
    Video2Window w;
    QSignalSpy space(&w.dlg, &CVideo2Dlg::spacePressed);
    QSignalSpy full(&w.dlg, &CVideo2Dlg::fullScreenRequested);
    QSignalSpy escape(&w.dlg, &CVideo2Dlg::escapePressed);
    QSignalSpy camera(&w.dlg, &CVideo2Dlg::cameraKey);

    struct Case {
        int key;
        int space, full, escape, camera;
    };
    // Expected signal counts for one press of each key. A and F4 emit nothing and must still be
    // accepted.
    const Case cases[] = {
        {Qt::Key_Escape, 0, 0, 1, 0}, {Qt::Key_Return, 0, 1, 0, 0}, {Qt::Key_Enter, 0, 1, 0, 0},
        {Qt::Key_Space, 1, 0, 0, 0},  {Qt::Key_1, 0, 0, 0, 1},      {Qt::Key_2, 0, 0, 0, 1},
        {Qt::Key_A, 0, 0, 0, 0},      {Qt::Key_F4, 0, 0, 0, 0},
    };
    QSignalSpy mark(&w.dlg, &CVideo2Dlg::clipMarkKey);
    for (const Case &c : cases) {
        // Cleared for each key, so the counts below belong to that press alone.
        space.clear();
        full.clear();
        escape.clear();
        camera.clear();
        QKeyEvent down(QEvent::KeyPress, c.key, Qt::NoModifier);
        EXPECT_TRUE(QApplication::sendEvent(&w.dlg, &down)) << c.key;
        EXPECT_TRUE(down.isAccepted()) << c.key;
        EXPECT_EQ(space.count(), c.space) << c.key;
        EXPECT_EQ(full.count(), c.full) << c.key;
        EXPECT_EQ(escape.count(), c.escape) << c.key;
        EXPECT_EQ(camera.count(), c.camera) << c.key;
    }
    EXPECT_EQ(mark.count(), 0);
    // I and O mark a clip's start and end.
    for (int key : {Qt::Key_I, Qt::Key_O}) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        EXPECT_TRUE(QApplication::sendEvent(&w.dlg, &down));
    }
    ASSERT_EQ(mark.count(), 2);
    EXPECT_TRUE(mark.at(0).at(0).toBool());
    EXPECT_FALSE(mark.at(1).at(0).toBool());
    camera.clear();
    // A full click, press and release, must give one signal: the release adds none.
    QTest::keyClick(&w.dlg, Qt::Key_2);
    ASSERT_EQ(camera.count(), 1);
    EXPECT_EQ(camera.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(w.dlg.isVisible()) << "no key closes the window";
}

TEST(Video2Dlg, TitleButtonSelectsCameraTwoAndShowsTheMirrorMark)
{
    Video2Window w;
    QSignalSpy selected(&w.dlg, &CVideo2Dlg::cameraSelected);
    w.click(CVideo2Dlg::TitleId);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 2);

    // The mark is a half-filled circle and a wide space in front of the title, and clearing it
    // restores the plain title.
    w.dlg.setMirrorMark(true);
    EXPECT_EQ(w.dlg.title(), QStringLiteral(u"\u25D1\u3000Camera 2"));
    w.dlg.setMirrorMark(false);
    EXPECT_EQ(w.dlg.title(), QStringLiteral("Camera 2"));

    TextTables korean(0);
    // Never placed or shown: title and tooltip must be right from construction on.
    CVideo2Dlg ko(nullptr, korean, 0);
    ko.setMirrorMark(true);
    EXPECT_EQ(ko.title(), QStringLiteral(u"\u25D1\u3000카메라 2"));
    EXPECT_EQ(ko.button(CVideo2Dlg::ZoomId)->toolTip(), QStringLiteral(u"화면 확대/축소"));
}

}  // namespace
