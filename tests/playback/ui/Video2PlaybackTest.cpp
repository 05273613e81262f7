#include "COstrelVideoView.h"
#include "CVideo2Dlg.h"
#include "CxSkinButton.h"
#include "FrameBarcode.h"
#include "PlaybackEngine.h"
#include "TextTables.h"
#include "WindowTestSupport.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Long enough for a first picture on a loaded machine.
constexpr int kPictureWaitMs = 10000;

// The rear picture at exactly the surface's size.
bool showsRearAt(const COstrelVideoView *view, QSize size)
{
    const QImage &frame = view->currentFrame();
    if (frame.size() != size)
        return false;
    const auto code = FrameBarcode::read(frame);
    return code && code->channel == 1;
}

// The window as the player uses it: its surface is channel 2 of the player's engine, and every
// relayout asks that engine to refit its pictures.
TEST(Video2Playback, RearPicturesFollowTheWindowsSize)
{
    const QString path = windowtest::cardRecording(true);
    ASSERT_TRUE(QFileInfo::exists(path)) << qPrintable(path) << " (the SampleCard fixture makes it)";

    TextTables texts(1);
    CVideo2Dlg dlg(nullptr, texts, 0);
    COstrelVideoView front(QStringLiteral("Video window 1"));
    front.resize(600, 450);
    PlaybackEngine engine;
    engine.SetSoundEnabled(false);
    engine.AttachWindows(&front, dlg.surface());
    QObject::connect(&dlg, &CVideo2Dlg::repaintRequested, [&] { engine.RepaintVideo(); });

    dlg.placeBy(QRect(0, 0, 1024, 600));
    dlg.show();
    ASSERT_TRUE(engine.Open(path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsRearAt(dlg.surface(), QSize(220, 165)); }, kPictureWaitMs));

    QTest::mouseClick(dlg.button(CVideo2Dlg::ZoomId), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsRearAt(dlg.surface(), QSize(660, 495)); }, kPictureWaitMs))
        << "zoomed";

    QTest::mouseClick(dlg.button(CVideo2Dlg::CollapseId), Qt::LeftButton);
    QTest::mouseClick(dlg.button(CVideo2Dlg::ExpandId), Qt::LeftButton);
    ASSERT_EQ(engine.Run(), EngineResult::Ok);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsRearAt(dlg.surface(), QSize(660, 495)); }, kPictureWaitMs))
        << "playing zoomed";
    QTest::mouseClick(dlg.button(CVideo2Dlg::ZoomId), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsRearAt(dlg.surface(), QSize(220, 165)); }, kPictureWaitMs))
        << "back to the overlay";
    engine.Stop();
}

}  // namespace
