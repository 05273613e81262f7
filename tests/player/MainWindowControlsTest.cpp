/*
 * Builds the main window's controls on a bare widget and checks them against the layout table, the
 * skin pictures and the captions. Each test makes its own window and picks the language by the
 * text table's number, 1 for English and 0 for Korean. The remaining tests switch the
 * speedometer's frames and press a text field to see the signal that asks for a window move.
 */
#include "MainWindowControls.h"
#include "CMySliderCtrl.h"
#include "CSkinStatic.h"
#include "CxSkinButton.h"
#include "PlayerRules.h"
#include "Skin.h"
#include "UiTestHelpers.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using L = MainWindowLayout;

TEST(MainWindowControls, EveryButtonSitsAtItsPlaceWithItsPicture)
{
    QWidget window;
    window.resize(L::kWindowSize);
    MainWindowControls controls(&window, TextTables(1), 0);
    for (const auto &row : L::buttons()) {
        CxSkinButton *b = controls.button(row.id);
        // Stops the test at a missing button, before the lines below use the pointer.
        ASSERT_NE(b, nullptr) << row.id;
        EXPECT_EQ(b->geometry(), row.rect) << row.id;
        // Both pictures are converted to one format first, because QImage treats images of
        // different formats as unequal.
        if (b->isEnabled() && b->text().isEmpty()) {
            // the normal picture is what an idle enabled button shows
            EXPECT_EQ(b->grab().toImage().convertToFormat(QImage::Format_RGB32),
                      Skin::image(row.normal).convertToFormat(QImage::Format_RGB32))
                << row.id;
        }
    }
    EXPECT_EQ(controls.button(L::Folder)->toolTip(), QStringLiteral("Select the Forder"));
    EXPECT_EQ(controls.button(L::Close)->toolTip(), QStringLiteral("Termination"));
    EXPECT_EQ(controls.button(L::CameraLabel)->text(), QStringLiteral("Camera 1"));
    EXPECT_EQ(controls.positionSlider()->geometry(), L::area(L::PositionSlider));
    EXPECT_EQ(controls.volumeSlider()->geometry(), L::area(L::VolumeSlider));
    EXPECT_EQ(controls.text(L::TimeText)->geometry(), L::area(L::TimeText));
    EXPECT_EQ(controls.text(L::DistanceLabel)->text(), QStringLiteral("Total Mileage :"));
}

TEST(MainWindowControls, KoreanCaptionsAndTips)
{
    QWidget window;
    MainWindowControls controls(&window, TextTables(0), 0);
    EXPECT_EQ(controls.button(L::Folder)->toolTip(), QString::fromUtf8("폴더선택"));
    EXPECT_EQ(controls.text(L::MemoLabel)->text(), QString::fromUtf8("메모"));
    // The caption begins with a wide space, which is part of the expected text.
    EXPECT_EQ(controls.button(L::EventOn)->text(), QString::fromUtf8("　 이벤트"));
}

TEST(MainWindowControls, OneSpeedometerFrameAtATimeShapedByItsMask)
{
    QWidget window;
    MainWindowControls controls(&window, TextTables(1), 0);
    // A child counts as visible only once its parent is shown, so without this the count would be
    // 0.
    window.show();
    auto visibleFrames = [&] {
        int n = 0;
        for (int k = 0; k < Skin::kGaugeFrames; ++k)
            n += controls.gaugeFrame(k)->isVisible() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(visibleFrames(), 1);
    EXPECT_TRUE(controls.gaugeFrame(0)->isVisible());
    // A speed of 100 maps to frame 39, and showing it has to hide frame 0.
    controls.showGaugeFrame(PlayerRules::gaugeFrame(100));
    EXPECT_EQ(controls.shownGaugeFrame(), 39);
    EXPECT_TRUE(controls.gaugeFrame(39)->isVisible());
    EXPECT_EQ(visibleFrames(), 1);
    // This passes a frame number, not a speed; 500 is out of range and ends at frame 87.
    controls.showGaugeFrame(500);
    EXPECT_EQ(controls.shownGaugeFrame(), 87);
    CxSkinButton *frame = controls.gaugeFrame(87);
    EXPECT_EQ(frame->geometry(), L::area(L::Speedometer));
    // The mask cuts the corner away but keeps the point at 67, 60.
    EXPECT_FALSE(frame->shape().contains(QPoint(0, 0)));
    EXPECT_TRUE(frame->shape().contains(QPoint(67, 60)));
}

TEST(MainWindowControls, PressingATextFieldAsksToMoveTheWindow)
{
    QWidget window;
    MainWindowControls controls(&window, TextTables(1), 0);
    window.show();
    // Made before the press, since a spy counts only signals sent after it is connected.
    QSignalSpy drag(&controls, &MainWindowControls::dragRequested);
    // The press alone has to send the request, with no move or release.
    QTest::mousePress(controls.text(L::TitleText), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(drag.count(), 1);
}
