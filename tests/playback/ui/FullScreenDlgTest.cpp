/*
 * Tests the full-screen playback window: its layout and texts, its camera switch, and what it does
 * with keys and mouse events. Each test builds a FullScreen, which owns the text table and the
 * dialog, reaches the engine through the dialog and sends key events straight to it. The camera
 * test also plays recordings and reads the barcode in a surface's picture to tell which camera it
 * came from. For that, play() opens the file and waits until the window is exposed before it runs
 * the engine.
 */
#include "CFullScreenDlg.h"
#include "COstrelVideoView.h"
#include "FrameBarcode.h"
#include "PlaybackEngine.h"
#include "TextTables.h"
#include "WindowTestSupport.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Long enough for a first picture on a loaded machine.
constexpr int kPictureWaitMs = 10000;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Channel shown by a surface's current picture: 0 front, 1 rear, -1 none.
int channelOf(const COstrelVideoView *view)
{
    const QImage &frame = view->currentFrame();
    if (frame.isNull())
        return -1;
    // An unreadable barcode also gives -1, so waiting for channel 0 or 1 lasts until a readable
    // picture of that camera is there.
    const auto code = FrameBarcode::read(frame);
    return code ? code->channel : -1;
}

struct FullScreen {
    // Declared before dlg, so it is built first and destroyed last; the dialog's constructor takes
    // it. Table 1 gives the English label that showing() compares with.
    TextTables texts{1};
    CFullScreenDlg dlg{nullptr, texts, kWidth, kHeight};

    FullScreen() { dlg.engine().SetSoundEnabled(false); }
    // A failed ASSERT leaves only play(), not the calling test, so callers assert the channel
    // count themselves before going on.
    void play(const QString &path)
    {
        ASSERT_TRUE(QFileInfo::exists(path)) << qPrintable(path) << " (the SampleCard fixture makes it)";
        ASSERT_TRUE(dlg.engine().Open(path));
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        ASSERT_EQ(dlg.engine().Run(), EngineResult::Ok);
        ASSERT_EQ(dlg.engine().State(), EngineState::Running);
    }
    void key(int key)
    {
        // Sent directly to the dialog, so keyboard focus does not matter.
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        EXPECT_TRUE(QApplication::sendEvent(&dlg, &down));
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &up);
    }
    // Camera number, surfaces and label must all agree: showing(2) needs surface 2 visible,
    // surface 1 not, and the label "Camera 2". With the dialog hidden it is false for both
    // cameras.
    bool showing(int camera) const
    {
        return dlg.shownCamera() == camera && dlg.surface(camera)->isVisible()
               && !dlg.surface(camera == 1 ? 2 : 1)->isVisible()
               && dlg.cameraLabel() == QStringLiteral("Camera %1").arg(camera);
    }
};

TEST(FullScreenDlg, CoversTheScreenWithTheStripAboveOneHiddenSurfacePerCamera)
{
    FullScreen f;
    EXPECT_TRUE(f.dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f.dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.dlg.size(), QSize(kWidth, kHeight));
    for (int camera : {1, 2}) {
        // The strip takes the top 40 rows, which leaves each surface 1024x728 in the same place.
        EXPECT_EQ(f.dlg.surface(camera)->geometry(), QRect(0, 40, kWidth, kHeight - 40));
        EXPECT_TRUE(f.dlg.surface(camera)->isHidden()) << "before the first show";
    }
    EXPECT_EQ(f.dlg.surface(1)->objectName(), QStringLiteral("Video window 1"));
    EXPECT_EQ(f.dlg.surface(2)->objectName(), QStringLiteral("Video window 2"));
    EXPECT_TRUE(f.dlg.engine().WindowsAttached()) << "both surfaces attached";
    EXPECT_EQ(
        f.dlg.helpText(),
        QStringLiteral("[ ESC ] Full Screen Exit      [    SPACE   ] Pause / Play           [ ENTER ] Camera Change "));

    f.dlg.show();
    EXPECT_TRUE(f.showing(1));
    // Switches with no recording open: the conditions tested below belong to the Enter key, not to
    // switchCamera().
    f.dlg.switchCamera();
    EXPECT_TRUE(f.showing(2));
    // every showing starts with the front camera
    f.dlg.hide();
    f.dlg.show();
    EXPECT_TRUE(f.showing(1));
    EXPECT_EQ(f.dlg.grab().toImage().pixelColor(kWidth - 50, 20), QColor(Qt::black));

    TextTables korean(0);
    CFullScreenDlg ko(nullptr, korean, 800, 600);
    EXPECT_EQ(ko.cameraLabel(), QStringLiteral(u"카메라 1"));
    EXPECT_EQ(
        ko.helpText(),
        QStringLiteral(u"[ ESC ] 전체화면 종료         [ 스페이스바 ] 일시정지 / 재생        [ 엔 터 ] 카메라 전환"));
}

TEST(FullScreenDlg, EnterSwitchesCameraOnlyOnARunningTwoChannelRecording)
{
    {
        // The inner scope destroys this dialog and its engine before the two-channel one is built.
        FullScreen one;
        one.play(windowtest::cardRecording(false));
        ASSERT_EQ(one.dlg.engine().VideoChannelCount(), 1);
        // Wait for a front picture first, so that the key meets a recording that is really
        // playing. qWaitFor() keeps handling events meanwhile.
        ASSERT_TRUE(QTest::qWaitFor([&] { return channelOf(one.dlg.surface(1)) == 0; }, kPictureWaitMs));
        one.key(Qt::Key_Return);
        EXPECT_TRUE(one.showing(1)) << "one-channel recording";
    }

    FullScreen two;
    two.play(windowtest::cardRecording(true));
    ASSERT_EQ(two.dlg.engine().VideoChannelCount(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return channelOf(two.dlg.surface(1)) == 0; }, kPictureWaitMs));

    two.dlg.engine().Pause();
    two.key(Qt::Key_Return);
    EXPECT_TRUE(two.showing(1)) << "paused";

    ASSERT_EQ(two.dlg.engine().Run(), EngineResult::Ok);
    two.key(Qt::Key_Return);
    EXPECT_TRUE(two.showing(2));
    // the surface now shown carries the rear camera's pictures
    EXPECT_TRUE(QTest::qWaitFor([&] { return channelOf(two.dlg.surface(2)) == 1; }, kPictureWaitMs));
    // Key_Enter is the keypad's key and Key_Return the main one; both must switch.
    two.key(Qt::Key_Enter);
    EXPECT_TRUE(two.showing(1));

    two.dlg.engine().Stop();
    two.key(Qt::Key_Return);
    EXPECT_TRUE(two.showing(1)) << "stopped";
}

TEST(FullScreenDlg, KeysGoUpAsSignalsAndTheMouseIsIgnored)
{
    FullScreen f;
    f.dlg.show();
    QSignalSpy escape(&f.dlg, &CFullScreenDlg::escapePressed);
    QSignalSpy space(&f.dlg, &CFullScreenDlg::spacePressed);
    QSignalSpy camera(&f.dlg, &CFullScreenDlg::cameraKey);
    f.key(Qt::Key_Escape);
    f.key(Qt::Key_Space);
    f.key(Qt::Key_1);
    f.key(Qt::Key_2);
    f.key(Qt::Key_A);
    EXPECT_EQ(escape.count(), 1);
    EXPECT_EQ(space.count(), 1);
    ASSERT_EQ(camera.count(), 2);
    EXPECT_EQ(camera.at(0).at(0).toInt(), 1);
    EXPECT_EQ(camera.at(1).at(0).toInt(), 2);
    EXPECT_TRUE(f.dlg.isVisible()) << "ESC only asks the player";
    QSignalSpy mark(&f.dlg, &CFullScreenDlg::clipMarkKey);
    // O goes before I, so the flag must follow the key and not the order: false for O, true for I.
    f.key(Qt::Key_O);
    f.key(Qt::Key_I);
    ASSERT_EQ(mark.count(), 2);
    EXPECT_FALSE(mark.at(0).at(0).toBool());
    EXPECT_TRUE(mark.at(1).at(0).toBool());

    // a press anywhere, strip included, is swallowed: nothing moves, nothing switches
    const QPoint before = f.dlg.pos();
    // Events given to the native window reach whichever widget lies under the point. The handle
    // exists only once the dialog has been shown.
    QWindow *w = f.dlg.windowHandle();
    for (QPoint at : {QPoint(50, 20), QPoint(500, 20), QPoint(500, 400)}) {
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseMove(w, at + QPoint(120, 80));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at + QPoint(120, 80));
    }
    EXPECT_EQ(f.dlg.pos(), before);
    EXPECT_TRUE(f.showing(1));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(&f.dlg, &press));
}

}  // namespace
