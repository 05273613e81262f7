/*
 * Exercises small widgets through simulated input, signal spies and grabbed pixels, so the checks
 * rest on what a user sees or an owner receives. The signals whose arguments are read here carry
 * the control's own id first, which lets one owner tell several controls apart. Waits poll a
 * condition with a time limit rather than sleeping for a fixed time. The closing test loads
 * picture resources by number and needs no widget.
 */
#include "CColorToolTip.h"
#include "CIconListBox.h"
#include "CSkinEdit.h"
#include "CSkinStatic.h"
#include "UiTestHelpers.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(CSkinStatic, FillsItsAreaUnlessTransparentAndAsksForADrag)
{
    QWidget parent;
    parent.resize(100, 40);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, Qt::blue);
    parent.setPalette(pal);
    CSkinStatic label(&parent, 7);
    label.setGeometry(0, 0, 80, 20);
    label.setBackgroundColour(QColor(25, 25, 25));
    label.setText(QStringLiteral("x"));
    parent.show();
    // The parent is grabbed, not the label alone, so the picture shows what lies beneath wherever
    // the label leaves its area unpainted. (0, 0) and (79, 19) are opposite corners of the 80 x 20
    // label.
    const QImage filled = parent.grab(label.geometry()).toImage();
    EXPECT_EQ(QColor(filled.pixel(0, 0)), QColor(25, 25, 25));
    EXPECT_EQ(QColor(filled.pixel(79, 19)), QColor(25, 25, 25));
    label.setTransparent(true);
    const QImage clear = parent.grab(label.geometry()).toImage();
    EXPECT_EQ(QColor(clear.pixel(0, 0)), QColor(Qt::blue));

    QSignalSpy drag(&label, &CSkinStatic::dragRequested);
    // The press alone has to raise the request, without a move or a release, and the spy must
    // already exist to record it.
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(drag.count(), 1);
    EXPECT_EQ(drag.first().at(0).toInt(), 7);
}

TEST(CSkinEdit, ForwardsEveryChangeAndFocusWithItsOwnId)
{
    QWidget parent;
    CSkinEdit edit(&parent, 26000, 15, false);
    edit.setGeometry(0, 0, 188, 47);
    QSignalSpy changed(&edit, &CSkinEdit::textChanged);
    QSignalSpy gained(&edit, &CSkinEdit::focusGained);
    parent.show();
    parent.activateWindow();
    // Keyboard focus takes effect only in the active window, so activation is awaited before
    // focusEdit is called.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    edit.focusEdit();
    QTest::keyClicks(edit.edit(), QStringLiteral("abc"));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.first().at(0).toInt(), 26000);
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
    // A lower bound, because activating the window may bring a focus change of its own.
    EXPECT_GE(gained.count(), 1);

    QSignalSpy limit(&edit, &CSkinEdit::textLimitReached);
    edit.setMaxLength(4);
    // With abc in place and a limit of 4, d still fits and e is refused, which gives the single
    // limit signal.
    QTest::keyClicks(edit.edit(), QStringLiteral("de"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcd"));
    EXPECT_EQ(limit.count(), 1);
}

TEST(CIconListBox, DrawsTheChosenIconOnTheStripedRow)
{
    CIconListBox list(nullptr, 1033);
    list.resize(198, 120);
    // three image lists of eight solid images each; list L image n has colour (L*80, n*30, 7)
    for (int l = 0; l < 3; ++l) {
        QVector<QPixmap> images;
        for (int n = 0; n < 8; ++n) {
            QPixmap pm(16, 20);
            pm.fill(QColor(l * 80, n * 30, 7));
            images.append(pm);
        }
        list.setImageList(l, images);
    }
    list.setIconOffset(4, 0);
    list.addEntry(QStringLiteral("0first"), 0);
    list.addEntry(QStringLiteral("0second"), 0);
    list.addEntry(QStringLiteral("2third"), 0);
    list.addEntry(QStringLiteral("1Abc^hidden"), 1);
    list.show();
    const QImage shot = list.viewport()->grab().toImage();
    const int y3 = 3 * CIconListBox::kItemHeight;
    // x = 4 + 8 is the middle of a 16-pixel icon drawn at offset 4. The leading 1 of the text
    // picks the list; value 1 plus 2 for an odd row picks image 3.
    EXPECT_EQ(QColor(shot.pixel(4 + 8, y3 + 10)), QColor(80, 3 * 30, 7));  // list 1, image 3
    EXPECT_EQ(QColor(shot.pixel(150, y3 + 2)), QColor(51, 51, 51));        // odd row fill
    EXPECT_EQ(QColor(shot.pixel(150, 2 * CIconListBox::kItemHeight + 2)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(4 + 8, 2 * CIconListBox::kItemHeight + 10)), QColor(160, 0, 7));  // list 2, image 0

    // Selection adds 4, so the same row now needs image 1 + 2 + 4 = 7, the last of the eight; a
    // shorter list could not serve it.
    list.setCurrentRow(3);
    const QImage selected = list.viewport()->grab().toImage();
    EXPECT_EQ(QColor(selected.pixel(4 + 8, y3 + 10)), QColor(80, 7 * 30, 7));  // + 4 when selected
    EXPECT_EQ(QColor(selected.pixel(150, y3 + 2)), QColor(112, 112, 112));
}

TEST(CIconListBox, MakesLinesOnDemandAndScrollsToOneNotLaidOutYet)
{
    CIconListBox list(nullptr, 1033);
    list.resize(198, 120);
    int made = 0;
    const int count = 3 * CIconListBox::kLayoutBatch;
    list.setLines(count, [&made](int row) {
        ++made;
        return QStringLiteral("0line %1").arg(row);
    });
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.count(), count);
    EXPECT_LT(made, 1000);  // only the lines drawn or asked for
    EXPECT_EQ(list.text(count - 1), QStringLiteral("0line %1").arg(count - 1));
    // right after the lines are set, a line far down is laid out and brought into view
    list.setLines(count, [](int row) { return QStringLiteral("1again %1").arg(row); });
    list.setCurrentRow(count - 10);
    list.scrollToRow(count - 10);
    EXPECT_EQ(list.selectedRow(), count - 10);
    EXPECT_TRUE(list.viewport()->rect().intersects(list.rowRect(count - 10)));
    list.setValue(5, 1);
    EXPECT_EQ(list.value(5), 1);
    EXPECT_EQ(list.value(6), 0);
}

TEST(CColorToolTip, ShowsAboveThePointAndRestartsItsDelay)
{
    CColorToolTip tip;
    tip.create(46, 20);
    tip.setColours(QColor(51, 51, 51), Qt::white, QColor(51, 51, 51));
    tip.showTip(QStringLiteral("00:30"), 300, 200);
    EXPECT_TRUE(tip.isVisible());
    // showTip takes y before x. The tip is centred on x = 200, so its left is 200 - 46 / 2 = 177,
    // and its lower edge sits 2 pixels above y = 300, so its top is 278.
    EXPECT_EQ(tip.geometry(), QRect(200 - 23, 300 - 2 - 20, 46, 20));
    // With most of the delay gone, showing again starts it over.
    const int delay = tip.hideDelay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip.remainingDelay() < delay / 4; }, 2 * delay));
    tip.showTip(QStringLiteral("00:31"), 300, 210);
    EXPECT_TRUE(tip.isVisible());
    // Less than a quarter of the delay was left before the second showTip, so more than three
    // quarters can only come from a restarted timer.
    EXPECT_GT(tip.remainingDelay(), delay * 3 / 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tip.isVisible(); }, 3 * delay));
}

#include "PngResource.h"

TEST(PngResource, LoadsThePngResourcesByNumber)
{
    PngResource logo;
    ASSERT_TRUE(logo.load(213));
    EXPECT_EQ(logo.image().size(), QSize(132, 14));
    EXPECT_TRUE(logo.image().hasAlphaChannel());  // drawn over the background
    PngResource missing;
    EXPECT_FALSE(missing.load(4242));
    EXPECT_FALSE(missing.isLoaded());
}
