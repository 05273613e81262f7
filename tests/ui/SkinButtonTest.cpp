/*
 * Checks a button drawn from pictures: its shape and size, its look in each state, its signals and
 * its check modes. The pictures are plain colours, red for normal, green for pressed and blue for
 * hovered, so grabbing the button and reading one pixel tells which state was painted. Mouse
 * events come from the shared helpers, and signal spies count what the button reports.
 */
#include "CxSkinButton.h"
#include "UiTestHelpers.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// One colour throughout, so the pixel a test reads can lie anywhere within the picture.
QPixmap solid(QSize size, QColor colour)
{
    QPixmap pm(size);
    pm.fill(colour);
    return pm;
}

// A 40x20 mask whose left half is black (the button) and right half white.
QPixmap halfMask()
{
    QPixmap pm(40, 20);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.fillRect(0, 0, 20, 20, Qt::black);
    return pm;
}

// Declare it before the buttons: they are children on the stack and must be destroyed first, as a
// parent widget deletes the children it still has.
struct Host {
    QWidget parent;
    Host() { parent.resize(200, 100); }
};
}  // namespace

// The pictures decide the size: the 100x60 set before shrinks to 40x20 while the position stays.
// The mask then limits both the clicks and the painting to its black half.
TEST(CxSkinButton, MaskShapesTheHitRegionAndTheSize)
{
    Host host;
    CxSkinButton button(&host.parent, 1003);
    button.setGeometry(10, 10, 100, 60);
    button.setSkinPixmaps(solid({40, 20}, Qt::red), solid({40, 20}, Qt::green), solid({40, 20}, Qt::blue), QPixmap(),
                          halfMask());
    host.parent.show();
    EXPECT_EQ(button.size(), QSize(40, 20));
    EXPECT_EQ(button.pos(), QPoint(10, 10));

    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(30, 10));  // white part
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 10));  // black part
    EXPECT_EQ(clicked.count(), 1);
    // the masked-out part shows what lies behind: the picture is clipped to the shape
    const QImage shot = button.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(5, 10)), QColor(Qt::red));
    EXPECT_NE(QColor(shot.pixel(30, 10)), QColor(Qt::red));
}

// While the button is held, isDown() and the picture follow the pointer: off the button it looks
// normal, back on it pressed. What counts for a click is where the release happens.
TEST(CxSkinButton, PressDragOffAndBackShowsTheRightLookAndReleasingOutsideDoesNotClick)
{
    Host host;
    CxSkinButton button(&host.parent, 1005);
    button.setSkinPixmaps(solid({40, 20}, Qt::red), solid({40, 20}, Qt::green), QPixmap(), QPixmap());
    button.setGeometry(0, 0, 40, 20);
    host.parent.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);

    press(&button, {10, 10});
    EXPECT_TRUE(button.isDown());
    EXPECT_EQ(QColor(button.grab().toImage().pixel(1, 1)), QColor(Qt::green));
    // At x = 80 the pointer is well outside the 40 pixel wide button.
    dragTo(&button, {80, 10});
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(QColor(button.grab().toImage().pixel(1, 1)), QColor(Qt::red));
    dragTo(&button, {12, 12});
    EXPECT_TRUE(button.isDown());
    dragTo(&button, {80, 10});
    release(&button, {80, 10});
    EXPECT_EQ(clicked.count(), 0);
    // isDown() was already false from dragging off, so it could not show that the press has ended;
    // isHeld() does.
    EXPECT_FALSE(button.isHeld());

    press(&button, {10, 10});
    release(&button, {10, 10});
    EXPECT_EQ(clicked.count(), 1);
}

// The hover signal is tied to painting, so the test grabs the button to force a redraw before it
// counts. Both signals carry the id given to the constructor, here 1007.
TEST(CxSkinButton, HoverAndLeaveNotifyTheParent)
{
    Host host;
    CxSkinButton button(&host.parent, 1007);
    button.setSkinPixmaps(solid({40, 20}, Qt::red), solid({40, 20}, Qt::green), solid({40, 20}, Qt::blue), QPixmap());
    button.setGeometry(0, 0, 40, 20);
    host.parent.show();
    QSignalSpy hovered(&button, &CxSkinButton::hovered);
    QSignalSpy left(&button, &CxSkinButton::left);

    hoverTo(&button, {5, 5});
    EXPECT_TRUE(button.isHovered());
    button.grab();
    ASSERT_GE(hovered.count(), 1);
    EXPECT_EQ(hovered.last().at(0).toInt(), 1007);
    EXPECT_EQ(QColor(button.grab().toImage().pixel(1, 1)), QColor(Qt::blue));
    // one notification per redraw
    const int before = hovered.count();
    button.grab();
    EXPECT_EQ(hovered.count(), before + 1);

    // Drops earlier notifications, so that the first one left comes from this leave.
    left.clear();
    leave(&button);
    EXPECT_FALSE(button.isHovered());
    ASSERT_GE(left.count(), 1);
    EXPECT_EQ(left.first().at(0).toInt(), 1007);
    EXPECT_EQ(QColor(button.grab().toImage().pixel(1, 1)), QColor(Qt::red));
}

// Radio buttons of one parent exclude each other only within their group. Here a, b and c keep the
// default group, and the fourth is moved to group 1.
TEST(CxSkinButton, CheckRadioAndPushModes)
{
    Host host;
    CxSkinButton a(&host.parent, 1, CxSkinButton::RadioButton);
    CxSkinButton b(&host.parent, 2, CxSkinButton::RadioButton);
    CxSkinButton c(&host.parent, 3, CxSkinButton::RadioButton);
    CxSkinButton otherGroup(&host.parent, 4, CxSkinButton::RadioButton);
    otherGroup.setRadioGroup(1);
    for (auto *btn : {&a, &b, &c, &otherGroup})
        btn->setSkinPixmaps(solid({20, 20}, Qt::red), solid({20, 20}, Qt::green), QPixmap(), QPixmap());
    a.move(0, 0);
    b.move(30, 0);
    c.move(60, 0);
    otherGroup.move(90, 0);
    host.parent.show();

    // Checked beforehand, so that the changes among a, b and c would show if they reached across
    // groups.
    otherGroup.setCheck(true);
    QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(a.check());
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b.check());
    EXPECT_FALSE(a.check());
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));  // a radio button stays checked
    EXPECT_TRUE(b.check());
    // Checking from code clears the rest of the group just as a click does.
    c.setCheck(true);
    EXPECT_FALSE(b.check());
    EXPECT_TRUE(otherGroup.check());  // other group untouched

    CxSkinButton box(&host.parent, 5, CxSkinButton::CheckBox);
    box.setSkinPixmaps(solid({20, 20}, Qt::red), solid({20, 20}, Qt::green), QPixmap(), QPixmap());
    // Needed because this button is created after its parent was shown, and such a child stays
    // hidden until it is told to show.
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(box.check());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(box.check());
    // The space bar toggles a check box like a click; the focus is set first because keys belong
    // to the focused widget.
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_TRUE(box.check());

    // A button without a mode argument is a push button, and setCheck() has no effect on it.
    CxSkinButton push(&host.parent, 6);
    push.setCheck(true);
    EXPECT_FALSE(push.check());
}

// The disabled look has two fallbacks: the normal picture if no disabled one was given, and the
// palette's button colour if there is no picture at all.
TEST(CxSkinButton, DisabledLook)
{
    Host host;
    CxSkinButton withoutPicture(&host.parent, 1);
    withoutPicture.setSkinPixmaps(solid({20, 20}, Qt::red), QPixmap(), QPixmap(), QPixmap());
    withoutPicture.setEnabled(false);
    // no disabled picture given: the normal one serves
    EXPECT_EQ(QColor(withoutPicture.grab().toImage().pixel(3, 3)), QColor(Qt::red));

    CxSkinButton bare(&host.parent, 2);
    // Without pictures nothing sets the size, so the test has to.
    bare.resize(20, 20);
    bare.setEnabled(false);
    EXPECT_EQ(QColor(bare.grab().toImage().pixel(3, 3)), bare.palette().color(QPalette::Button));
}
