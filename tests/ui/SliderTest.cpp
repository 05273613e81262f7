#include "CMySliderCtrl.h"
#include "UiTestHelpers.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
struct TimeBar {
    QWidget parent;
    CMySliderCtrl slider{&parent, 1034};
    QSignalSpy pressed{&slider, &CMySliderCtrl::pressed};
    QSignalSpy committed{&slider, &CMySliderCtrl::valueCommitted};
    QSignalSpy dragged{&slider, &CMySliderCtrl::dragged};
    TimeBar()
    {
        parent.resize(740, 40);
        slider.setSkin(2004, 720, 14, 8, 14);
        slider.move(10, 10);
        slider.setRange(720);
        slider.setSelection(720);
        parent.show();
    }
};

// Runs the event loop until a timer of `ms` started now has fired. Timers fire in the order they
// fall due, so by then every timer started earlier with no longer an interval has fired too,
// and whatever it emits has been emitted.
bool timersDueBy(int ms)
{
    bool fired = false;
    QTimer::singleShot(ms, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, 5000);
}
}  // namespace

TEST(CMySliderCtrl, ClickJumpsToThePointedValue)
{
    TimeBar bar;
    QTest::mouseClick(&bar.slider, Qt::LeftButton, {}, QPoint(360, 7));
    EXPECT_EQ(bar.slider.position(), 360);
    EXPECT_EQ(bar.pressed.count(), 1);
    EXPECT_EQ(bar.pressed.first().at(0).toInt(), 1034);
    EXPECT_EQ(bar.committed.count(), 1);
}

TEST(CMySliderCtrl, ClicksOutsideTheTrackSendOnlyThePress)
{
    TimeBar bar;
    bar.slider.setPosition(100);
    for (int x : {1, 718}) {
        QTest::mouseClick(&bar.slider, Qt::LeftButton, {}, QPoint(x, 7));
        EXPECT_EQ(bar.slider.position(), 100) << x;
    }
    EXPECT_EQ(bar.pressed.count(), 2);
    EXPECT_EQ(bar.committed.count(), 0);
}

TEST(CMySliderCtrl, DraggingPastTheEndsGivesMaximumAndMinimum)
{
    TimeBar bar;
    bar.slider.setPosition(360);
    const int thumb = bar.slider.metrics().thumbLeft();
    press(&bar.slider, {thumb + 4, 7});
    EXPECT_TRUE(bar.slider.isDragging());
    dragTo(&bar.slider, {900, 7});
    EXPECT_EQ(bar.slider.position(), 720);
    // the owner's timer cannot move the thumb while the user holds it
    bar.slider.setPosition(10);
    EXPECT_EQ(bar.slider.position(), 720);
    dragTo(&bar.slider, {-200, 7});
    EXPECT_EQ(bar.slider.position(), 0);
    EXPECT_EQ(bar.dragged.count(), 2);
    release(&bar.slider, {-200, 7});
    EXPECT_FALSE(bar.slider.isDragging());
    EXPECT_EQ(bar.committed.count(), 1);
    bar.slider.setPosition(10);
    EXPECT_EQ(bar.slider.position(), 10);
}

TEST(CMySliderCtrl, PressAndReleaseWithoutChangeSendsNoCommit)
{
    TimeBar bar;
    bar.slider.setPosition(200);
    const int thumb = bar.slider.metrics().thumbLeft();
    QTest::mouseClick(&bar.slider, Qt::LeftButton, {}, QPoint(thumb + 4, 7));
    EXPECT_EQ(bar.pressed.count(), 1);
    EXPECT_EQ(bar.committed.count(), 0);
    EXPECT_EQ(bar.slider.position(), 200);
}

TEST(CMySliderCtrl, HoverAndLeave)
{
    TimeBar bar;
    QSignalSpy hovered(&bar.slider, &CMySliderCtrl::hovered);
    QSignalSpy left(&bar.slider, &CMySliderCtrl::left);
    hoverTo(&bar.slider, {100, 7});
    hoverTo(&bar.slider, {101, 7});
    ASSERT_TRUE(hovered.wait(5000));
    // Moves later in the same visit, after the first report went out.
    hoverTo(&bar.slider, {102, 7});
    hoverTo(&bar.slider, {103, 7});
    ASSERT_TRUE(timersDueBy(CMySliderCtrl::kHoverDelayMs));
    EXPECT_EQ(hovered.count(), 1);  // once per visit
    leave(&bar.slider);
    EXPECT_EQ(left.count(), 1);
    hoverTo(&bar.slider, {50, 7});
    EXPECT_TRUE(hovered.wait(5000));
    EXPECT_EQ(hovered.count(), 2);
}

TEST(CMySliderCtrl, DisabledSliderIgnoresTheOwnerAndDrawsItsDisabledThumb)
{
    QWidget parent;
    CMySliderCtrl volume(&parent, 1035);
    volume.setSkin(2005, 100, 14, 8, 14);
    volume.setRange(99);
    volume.setSelection(99);
    volume.setPosition(50);
    const QImage enabled = volume.grab().toImage();
    volume.setEnabled(false);
    volume.setPosition(10);
    EXPECT_EQ(volume.position(), 50);
    EXPECT_NE(volume.grab().toImage(), enabled);

    // the owner disabled (a modal box over it): positions still arrive
    volume.setEnabled(true);
    parent.setEnabled(false);
    volume.setPosition(20);
    EXPECT_EQ(volume.position(), 20);
}
