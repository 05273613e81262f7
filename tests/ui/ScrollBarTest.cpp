/*
 * Checks the skinned scroll bar that stands in for the native one of a list. A frame takes the
 * list's place and mirrors range, page and position of the native bar; arrows and thumb of the
 * skinned bar in turn change the native value, which scrolls the list. The tests compare the two
 * bars after each kind of change.
 */
#include "CSkinScrollBar.h"
#include "CSkinScrollWnd.h"
#include "UiTestHelpers.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The parent is declared first because the list's initialiser uses it.
struct SkinnedList {
    QWidget parent;
    QListWidget *list = new QListWidget(&parent);
    CSkinScrollWnd *frame = nullptr;
    explicit SkinnedList(int items)
    {
        parent.resize(240, 280);
        list->setGeometry(10, 20, 198, 234);
        list->setUniformItemSizes(true);
        for (int i = 0; i < items; ++i)
            list->addItem(QStringLiteral("item %1").arg(i));
        // Comes after the geometry and the items, since the frame takes over the rectangle the
        // list has at this moment.
        frame = CSkinScrollWnd::skin(list, 2002);
        parent.show();
        QApplication::processEvents();
        // The native range is settled only once the list has been shown and laid out, so the bar
        // is brought in line after the events.
        frame->synchronise();
    }
    CSkinScrollBar *bar() const { return frame->verticalBar(); }
};
}  // namespace

TEST(CSkinScrollWnd, TakesTheViewsPlaceAndMirrorsItsScrollBar)
{
    SkinnedList s(100);
    ASSERT_NE(s.frame, nullptr);
    EXPECT_EQ(s.frame->geometry(), QRect(10, 20, 198, 234));
    EXPECT_EQ(s.list->parentWidget()->objectName(), QStringLiteral("LIMIT"));
    EXPECT_TRUE(s.bar()->isVisible());
    EXPECT_TRUE(s.bar()->isEnabled());
    EXPECT_EQ(s.bar()->geometry(), QRect(198 - 13, 0, 13, 234));
    EXPECT_EQ(s.list->width(), 198 - 13);
    const QScrollBar *native = s.list->verticalScrollBar();
    EXPECT_EQ(s.bar()->info().page, native->pageStep());
    // The maximum counts the last visible line, not the last position: with a page of 10 and a
    // native maximum of 90 it is 99, and the position still ends at 90.
    EXPECT_EQ(s.bar()->info().maximum, native->maximum() + native->pageStep() - 1);

    // the list scrolls by itself: the skinned bar follows
    s.list->scrollToBottom();
    EXPECT_EQ(s.bar()->info().position, native->maximum());
}

TEST(CSkinScrollWnd, ArrowsAndThumbDragScrollTheView)
{
    SkinnedList s(100);
    QScrollBar *native = s.list->verticalScrollBar();
    QSignalSpy scrolled(s.bar(), &CSkinScrollBar::scrolled);
    QTest::mouseClick(s.bar(), Qt::LeftButton, {}, QPoint(6, 234 - 5));  // down arrow
    EXPECT_EQ(native->value(), 1);
    ASSERT_EQ(scrolled.count(), 1);
    EXPECT_EQ(scrolled.first().at(0).toInt(), int(ScrollBarGeometry::LineDown));

    scrolled.clear();
    // The thumb travels below the 13 pixel up arrow, so its offset starts there.
    const int thumbTop = 13 + s.bar()->metrics().thumbOffset();
    press(s.bar(), {6, thumbTop + 2});
    dragTo(s.bar(), {6, thumbTop + 60});
    dragTo(s.bar(), {6, thumbTop + 90});
    release(s.bar(), {6, thumbTop + 90});
    ASSERT_GE(scrolled.count(), 3);
    // Every report but the last comes from the dragging; the release adds one final position.
    for (int i = 0; i < scrolled.count() - 1; ++i)
        EXPECT_EQ(scrolled.at(i).at(0).toInt(), int(ScrollBarGeometry::ThumbTrack));
    EXPECT_EQ(scrolled.last().at(0).toInt(), int(ScrollBarGeometry::ThumbPosition));
    EXPECT_EQ(native->value(), scrolled.last().at(1).toInt());
    EXPECT_GT(native->value(), 10);
}

// The first step is immediate, then comes a pause before the repeats. The clock starts before the
// press, and 450 leaves room for timer tolerance.
TEST(CSkinScrollWnd, HoldingAnArrowRepeatsAndStopsAtTheEnd)
{
    SkinnedList s(30);
    QScrollBar *native = s.list->verticalScrollBar();
    QElapsedTimer held;
    held.start();
    press(s.bar(), {6, 234 - 5});
    EXPECT_EQ(native->value(), 1);  // once at once
    ASSERT_TRUE(QTest::qWaitFor([&] { return native->value() > 1; }, 3000));
    EXPECT_GE(held.elapsed(), 450) << "nothing more for half a second";
    // then every 100 ms, up to the end
    EXPECT_TRUE(QTest::qWaitFor([&] { return native->value() == native->maximum(); }, 10000));
    release(s.bar(), {6, 234 - 5});
}

// No synchronise() call follows the new items: the frame has to notice the grown range itself.
TEST(CSkinScrollWnd, ShortListHasNoBarUntilItemsArrive)
{
    SkinnedList s(3);
    EXPECT_FALSE(s.bar()->isVisible());
    for (int i = 0; i < 40; ++i)
        s.list->addItem(QStringLiteral("more %1").arg(i));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.bar()->isVisible(); }, 5000));
    EXPECT_TRUE(s.bar()->isEnabled());
}

// The list gets back its old parent and its full width, including the 13 pixels the bar had taken.
TEST(CSkinScrollWnd, UnskinPutsTheViewBack)
{
    SkinnedList s(50);
    QWidget *parent = &s.parent;
    s.frame->unskin();
    EXPECT_EQ(s.list->parentWidget(), parent);
    EXPECT_EQ(s.list->geometry(), QRect(10, 20, 198, 234));
}
