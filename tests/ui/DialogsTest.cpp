/*
 * Drives the message box, the memo box and the about box with synthetic keys and clicks over a
 * real, shown owner window, then checks results, placement, the owner's enabled state and what was
 * saved or opened. Boxes opened with show() are driven step by step. Where a call blocks until its
 * box closes, a single-shot timer is started first; it fires inside that box's event loop,
 * inspects the box and dismisses it. Two subclasses override virtual hooks, so that the limit
 * warning and the opening of an address are recorded instead of carried out. The last tests drag a
 * message box by its surface and by its text.
 */
#include "CAboutDlg.h"
#include "CMemoDlg.h"
#include "CMsgBoxDlg.h"
#include "CSkinEdit.h"
#include "CSkinStatic.h"
#include "CxSkinButton.h"
#include "UiTestHelpers.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {
// The fixed geometry feeds the expected positions below: a centred box sits at 40 + 512 minus half
// its width and 30 + 300 minus half its height. Declare it before the box in a test, so that the
// window outlives the box.
struct Owner {
    QWidget window;
    Owner()
    {
        window.setGeometry(40, 30, 1024, 600);
        window.show();
    }
};
// Shared by the boxes in these tests; the captions Ok, Cancel, Yes and No expected below come from
// this table.
TextTables english(1);
}  // namespace

// One key goes to a fresh box per case. Escape answers the two question kinds with 2, but Return
// and Enter leave them open, so a question is not accepted by a stray key. A warning closes on
// either key with different results, 1 for Return and 2 for Escape, and wait mode takes Return
// away from it.
TEST(CMsgBoxDlg, KeysAndResultsPerKind)
{
    struct Case {
        int kind;
        bool wait;
        Qt::Key key;
        int result;  // 0: the box stays open
    } cases[] = {
        {CMsgBoxDlg::YesNo, false, Qt::Key_Escape, 2},    {CMsgBoxDlg::YesNo, false, Qt::Key_Return, 0},
        {CMsgBoxDlg::OkCancel, false, Qt::Key_Escape, 2}, {CMsgBoxDlg::OkCancel, false, Qt::Key_Enter, 0},
        {CMsgBoxDlg::Warning, false, Qt::Key_Return, 1},  {CMsgBoxDlg::Warning, false, Qt::Key_Escape, 2},
        {CMsgBoxDlg::Notice, false, Qt::Key_Return, 0},   {CMsgBoxDlg::Notice, true, Qt::Key_Escape, 0},
        {CMsgBoxDlg::Warning, true, Qt::Key_Return, 0},   {CMsgBoxDlg::Notice, false, Qt::Key_A, 0},
    };
    // The box disables its owner, so every case gets a new window and starts from an enabled one.
    for (const auto &c : cases) {
        Owner owner;
        CMsgBoxDlg box(&owner.window, english);
        box.setKind(c.kind);
        box.setWaitMode(c.wait);
        box.setText(QStringLiteral("Question?"));
        box.show();
        QTest::keyClick(&box, c.key);
        // Result 0 is only a marker in the table: the box is still open then, so its result() is
        // not compared.
        if (c.result == 0) {
            EXPECT_TRUE(box.isVisible()) << c.kind << " " << c.key;
        } else {
            EXPECT_FALSE(box.isVisible()) << c.kind << " " << c.key;
            EXPECT_EQ(box.result(), c.result) << c.kind << " " << c.key;
        }
    }
}

// The kind selects buttons, captions and icon together, while wait mode hides all three buttons
// whatever the kind would show. OkCancel and Notice share icon 2227.
TEST(CMsgBoxDlg, ButtonsIconAndPlacePerKind)
{
    struct Case {
        int kind;
        bool wait;
        bool first, second, ok;
        QString firstText, secondText;
        int icon;
    } cases[] = {
        {CMsgBoxDlg::OkCancel, false, true, true, false, QStringLiteral("Ok"), QStringLiteral("Cancel"), 2227},
        {CMsgBoxDlg::YesNo, false, true, true, false, QStringLiteral("Yes"), QStringLiteral("No"), 2230},
        {CMsgBoxDlg::Warning, false, false, false, true, {}, {}, 2229},
        {CMsgBoxDlg::Notice, false, false, false, true, {}, {}, 2227},
        {CMsgBoxDlg::Notice, true, false, false, false, {}, {}, 2227},
    };
    for (const auto &c : cases) {
        Owner owner;
        CMsgBoxDlg box(&owner.window, english);
        box.setKind(c.kind);
        box.setWaitMode(c.wait);
        box.setText(QStringLiteral("Text"));
        box.show();
        EXPECT_EQ(box.firstButton()->isVisible(), c.first) << c.kind;
        EXPECT_EQ(box.secondButton()->isVisible(), c.second) << c.kind;
        EXPECT_EQ(box.okButton()->isVisible(), c.ok) << c.kind;
        // The two question buttons appear as a pair in the table, so the flag of the first one
        // covers both captions.
        if (c.first) {
            EXPECT_EQ(box.firstButton()->text(), c.firstText);
            EXPECT_EQ(box.secondButton()->text(), c.secondText);
        }
        EXPECT_EQ(box.iconBitmap(), c.icon);
        // Without buttons the wait box is 29 pixels lower, 121 instead of 150.
        EXPECT_EQ(box.size(), c.wait ? QSize(364, 121) : QSize(364, 150));
        // The offset of 75 is half of the full height of 150 and holds for the wait box too: its
        // top stays at 255, where centring 121 pixels would put it near 270.
        EXPECT_EQ(box.pos(), QPoint(40 + 512 - 182, 30 + 300 - 75));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Tallis MSG BOX"));
        // The owner is disabled by show() already, not just by a modal call.
        EXPECT_FALSE(owner.window.isEnabled());
    }
}

// Covers the mouse path to the results, and the overrides of icon and captions that leave the
// kind's set of buttons as it is.
TEST(CMsgBoxDlg, ButtonsGiveTheirResults)
{
    Owner owner;
    {
        // The inner scope destroys the box before the owner is checked for being enabled again.
        CMsgBoxDlg box(&owner.window, english);
        box.setKind(CMsgBoxDlg::YesNo);
        // Set after the kind, this replaces the YesNo icon 2230 by 2227; the two buttons remain.
        box.setIconKind(CMsgBoxDlg::Notice);
        box.setButtonTexts(QStringLiteral("Open"), QStringLiteral("Close"));
        box.show();
        EXPECT_EQ(box.iconBitmap(), 2227);
        EXPECT_EQ(box.firstButton()->text(), QStringLiteral("Open"));
        QTest::mouseClick(box.firstButton(), Qt::LeftButton, {}, QPoint(30, 11));
        EXPECT_EQ(box.result(), 1);
    }
    EXPECT_TRUE(owner.window.isEnabled());
    {
        CMsgBoxDlg box(&owner.window, english);
        box.setKind(CMsgBoxDlg::Warning);
        box.show();
        QTest::mouseClick(box.okButton(), Qt::LeftButton, {}, QPoint(30, 11));
        // A click on the single button gives 2, although Return on the same kind of box gives 1.
        // Callers that compare results must allow for both.
        EXPECT_EQ(box.result(), 2);
    }
}

// A wait box has no button, so other code has to end it. closeOpenBoxes() reports how many boxes
// it closed, and the blocked call then returns 2, the same value as Escape on a question.
TEST(CMsgBoxDlg, WaitBoxIsClosedFromOutsideAndMayLeaveTheOwnerDisabled)
{
    Owner owner;
    // Must be scheduled before plain(), which does not return until the box is closed.
    QTimer::singleShot(100, [] { EXPECT_EQ(CMsgBoxDlg::closeOpenBoxes(), 1); });
    const int result = CMsgBoxDlg::plain(&owner.window, english, QStringLiteral("Preparing"), CMsgBoxDlg::Notice,
                                         /*waitMode*/ true, /*reenableOwner*/ false);
    EXPECT_EQ(result, 2);
    // With reenableOwner false the window stays disabled after the box is gone, which leaves
    // enabling it to the caller.
    EXPECT_FALSE(owner.window.isEnabled());
}

// With no setKind() call, doModal() has to return 2 by itself. No timer is set up to close the
// box, so a box that stayed open would hang the test here.
TEST(CMsgBoxDlg, UnsetKindClosesAtOnce)
{
    Owner owner;
    CMsgBoxDlg box(&owner.window, english);
    EXPECT_EQ(box.doModal(), 2);
    EXPECT_TRUE(owner.window.isEnabled());
}

// The given point replaces the centring over the owner and is used unchanged as the top left
// corner of the box.
TEST(CMsgBoxDlg, QuestionAtAPlace)
{
    Owner owner;
    QTimer::singleShot(50, [] {
        // The box is created inside questionAt(), so the test has no pointer to it and looks for
        // it among the visible top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<CMsgBoxDlg *>(w); box && box->isVisible()) {
                EXPECT_EQ(box->pos(), QPoint(300, 200));
                QTest::keyClick(box, Qt::Key_Escape);
            }
    });
    EXPECT_EQ(CMsgBoxDlg::questionAt(&owner.window, english, QStringLiteral("Remove?"), QPoint(300, 200)), 2);
}

namespace {
// Counts the limit warnings instead of showing a modal box.
class CountingMemo : public CMemoDlg {
public:
    using CMemoDlg::CMemoDlg;
    int warnings = 0;

protected:
    // Nothing blocks here, so typing past the limit returns at once and needs no timer to dismiss
    // a box.
    void showLimitWarning() override { ++warnings; }
};

// Keys go to the inner text editor, not to the dialog, because that is the widget that takes the
// typing.
void typeInto(CMemoDlg &memo, const QString &text)
{
    typeText(memo.editArea()->edit(), text);
}
}  // namespace

// The limit is 300 bytes and itself still allowed. The warning comes when the text crosses it, not
// for further typing beyond it, and is ready again once the text is back within the limit. OK
// checks the length anew.
TEST(CMemoDlg, KoreanSyllablesCountTwoBytesAndTheWarningComesOncePerExcursion)
{
    Owner owner;
    CountingMemo memo(&owner.window, english);
    QSignalSpy saved(&memo, &CMemoDlg::saveRequested);
    memo.show();
    EXPECT_FALSE(owner.window.isEnabled());
    EXPECT_EQ(memo.pos(), QPoint(40 + 512 - 170, 30 + 300 - 170));
    // 150 syllables of two bytes make exactly 300, so the counter in the title is full but no
    // warning has come.
    typeInto(memo, QString(150, QChar(0xAC00)));
    EXPECT_EQ(memo.byteLength(), 300);
    EXPECT_EQ(memo.title(), QStringLiteral("Memo  (300 / 300)"));
    EXPECT_EQ(memo.warnings, 0);

    // One more syllable makes 302 bytes and crosses the limit.
    typeInto(memo, QString(QChar(0xAC01)));
    EXPECT_EQ(memo.warnings, 1);
    typeInto(memo, QStringLiteral("ab"));
    EXPECT_EQ(memo.warnings, 1);  // still the same excursion

    QTest::mouseClick(memo.okButton(), Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_EQ(memo.warnings, 2);  // OK over the limit warns and keeps the box open
    EXPECT_TRUE(memo.isVisible());
    EXPECT_EQ(saved.count(), 0);

    // Removes b, a and the extra syllable: 304 bytes go to 303, 302 and then 300, which ends the
    // excursion.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(memo.editArea()->edit(), Qt::Key_Backspace);
    EXPECT_EQ(memo.byteLength(), 300);
    typeInto(memo, QStringLiteral("x"));
    EXPECT_EQ(memo.warnings, 3);  // a new excursion warns again

    // Back from 301 to 300 bytes, so OK now saves, hands over the full text and closes with 1.
    QTest::keyClick(memo.editArea()->edit(), Qt::Key_Backspace);
    QTest::mouseClick(memo.okButton(), Qt::LeftButton, {}, QPoint(30, 11));
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.first().at(0).toString(), QString(150, QChar(0xAC00)));
    EXPECT_EQ(memo.result(), 1);
}

// Latin letters count one byte each: 299 preset plus b is 300 without a warning, and c makes 301
// and warns.
TEST(CMemoDlg, LatinLettersAndEscape)
{
    Owner owner;
    CountingMemo memo(&owner.window, english);
    QSignalSpy saved(&memo, &CMemoDlg::saveRequested);
    memo.setMemo(QString(299, QLatin1Char('a')));
    memo.show();
    // Escape is sent to the dialog and to the editor, since either could have the focus; neither
    // may close the memo and lose the text.
    QTest::keyClick(&memo, Qt::Key_Escape);
    QTest::keyClick(memo.editArea()->edit(), Qt::Key_Escape);
    EXPECT_TRUE(memo.isVisible());
    typeInto(memo, QStringLiteral("b"));
    EXPECT_EQ(memo.byteLength(), 300);
    typeInto(memo, QStringLiteral("c"));
    EXPECT_EQ(memo.warnings, 1);
    QTest::mouseClick(memo.okButton(), Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_EQ(saved.count(), 0);
    QTest::keyClick(memo.editArea()->edit(), Qt::Key_Backspace);
    QTest::mouseClick(memo.okButton(), Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_EQ(saved.count(), 1);

    // Cancel is tried on a second memo because the first one was closed by its successful OK.
    CountingMemo cancelled(&owner.window, english);
    cancelled.show();
    QTest::mouseClick(cancelled.cancelButton(), Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_EQ(cancelled.result(), 2);
}

// A memo the player could not store (a write-protected card) is told and stays in the box, to be
// saved again; only a stored memo closes it.
TEST(CMemoDlg, AMemoThatCouldNotBeSavedStaysInTheBox)
{
    Owner owner;
    CMemoDlg memo(&owner.window, english);
    QSignalSpy saved(&memo, &CMemoDlg::saveRequested);
    QStringList offered;
    bool store = false;
    // The return value decides what OK does: false brings the warning and keeps the memo open,
    // true lets saveRequested go out and closes it. The variable is captured by reference, so
    // changing it later changes the answer of this same saver.
    memo.setSaver([&](const QString &text) {
        offered << text;
        return store;
    });
    memo.setMemo(QStringLiteral("old"));
    memo.show();
    typeInto(memo, QStringLiteral(" and new"));
    QString told;
    // Started before the click on OK, because that click does not return until the warning has
    // been dismissed.
    QTimer::singleShot(100, &memo, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<CMsgBoxDlg *>(w); box && box->isVisible()) {
                told = box->textLabel()->text();
                EXPECT_EQ(box->kind(), CMsgBoxDlg::Warning);
                QTest::keyClick(box, Qt::Key_Return);
            }
    });
    QTest::mouseClick(memo.okButton(), Qt::LeftButton, {}, QPoint(30, 11));
    // The typed text was added behind the preset one, and the saver was asked once.
    EXPECT_EQ(offered, QStringList{QStringLiteral("old and new")});
    EXPECT_EQ(told, english.text(TextTables::MemoNotSaved));
    EXPECT_TRUE(memo.isVisible());
    // The warning disables the memo while it is up; it must be usable again afterwards, with the
    // text unchanged.
    EXPECT_TRUE(memo.isEnabled());
    EXPECT_EQ(memo.memo(), QStringLiteral("old and new"));
    EXPECT_EQ(saved.count(), 0);

    // The second OK offers the text again without any new typing, and this time it is stored.
    store = true;
    QTest::mouseClick(memo.okButton(), Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_EQ(offered.size(), 2);
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(memo.result(), 1);
    EXPECT_FALSE(memo.isVisible());
}

// Uses the real warning instead of the counting one. The preset text is exactly at the limit, so a
// single letter opens the box from within the typing.
TEST(CMemoDlg, RealWarningBoxOverTheMemo)
{
    Owner owner;
    CMemoDlg memo(&owner.window, english);
    memo.setMemo(QString(300, QLatin1Char('a')));
    memo.show();
    bool sawBox = false;
    QTimer::singleShot(100, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<CMsgBoxDlg *>(w); box && box->isVisible()) {
                sawBox = box->kind() == CMsgBoxDlg::Warning
                         && box->textLabel()->text() == QStringLiteral("300 charater limited.");
                EXPECT_FALSE(memo.isEnabled());
                QTest::keyClick(box, Qt::Key_Return);
            }
    });
    // Returns only after the timer has closed the warning; the checks that follow therefore see
    // the memo after the box.
    typeInto(memo, QStringLiteral("z"));
    EXPECT_TRUE(sawBox);
    EXPECT_TRUE(memo.isEnabled());
    EXPECT_TRUE(memo.isVisible());
}

namespace {
// Keeps the addresses that would be opened, so the test can compare them without starting a
// browser.
class RecordingAbout : public CAboutDlg {
public:
    using CAboutDlg::CAboutDlg;
    QList<QUrl> opened;

protected:
    void openAddress(const QUrl &url) override { opened.append(url); }
};
}  // namespace

// The address is the third text. The button follows it on every setTexts() call tested here, also
// when the about box is already on screen.
TEST(CAboutDlg, AddressButtonOnlyWithAnAddress)
{
    Owner owner;
    RecordingAbout about(&owner.window);
    about.setTexts(QStringLiteral("Norvane Viewer"), QStringLiteral("1.0"), QString());
    about.show();
    EXPECT_FALSE(about.addressButton()->isVisible());
    EXPECT_EQ(about.pos(), QPoint(40 + 512 - 182, 30 + 300 - 74));
    about.setTexts(QStringLiteral("Norvane Viewer"), QStringLiteral("1.0"), QStringLiteral("https://norvane.example/"));
    EXPECT_TRUE(about.addressButton()->isVisible());
    QTest::mouseClick(about.addressButton(), Qt::LeftButton, {}, QPoint(100, 10));
    ASSERT_EQ(about.opened.size(), 1);
    EXPECT_EQ(about.opened.first(), QUrl(QStringLiteral("https://norvane.example/")));
    QTest::mouseClick(about.closeButton(), Qt::LeftButton, {}, QPoint(12, 8));
    EXPECT_EQ(about.result(), 2);
}

TEST(CAboutDlg, OnlyWebAddressesReachTheBrowser)
{
    struct Case {
        const char *address;
        const char *url;
    } cases[] = {
        {"https://norvane.example/", "https://norvane.example/"},
        {"norvane.example", "http://norvane.example"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CAboutDlg::webUrl(QString::fromLatin1(c.address)).toString(), QString::fromLatin1(c.url))
            << c.address;
}

// A press only arms the move: whatever comes after its release (moves without the button,
// a release that went to another widget) leaves the box where it is, and the next held press
// drags it again.
TEST(CSkinDialog, AQuickClickLeavesTheBoxWhereItIs)
{
    Owner owner;
    CMsgBoxDlg box(&owner.window, english);
    box.setKind(CMsgBoxDlg::Notice);
    box.setText(QStringLiteral("Clicked"));
    box.show();
    CSkinStatic *text = box.textLabel();
    const QPoint start = box.pos();
    // The sequences share one box, and each must leave it at the same start. They run in order, so
    // a press left armed by one would show up in the next.
    const struct {
        const char *what;
        std::function<void()> events;
    } sequences[] = {
        {"click on the text",
         [&] {
             QTest::mouseClick(text, Qt::LeftButton, {}, {10, 10});
             hoverTo(text, {60, 40});
         }},
        {"click on the surface",
         [&] {
             QTest::mouseClick(&box, Qt::LeftButton, {}, {200, 20});
             hoverTo(&box, {260, 60});
         }},
        {"release before any move",
         [&] {
             press(text, {10, 10});
             release(text, {10, 10});
             dragTo(text, {60, 40});  // a later move reported with the button down (a new press elsewhere)
             hoverTo(text, {80, 50});
         }},
        {"release delivered to another window",
         [&] {
             press(&box, {200, 20});
             // The box does not receive this release. The move without a button that follows is
             // what tells it the press is over, so the later move with the button down must not
             // drag it.
             release(&owner.window, {200, 20});
             hoverTo(&box, {230, 40});
             dragTo(&box, {260, 60});  // a later move reported with the button down
         }},
    };
    for (const auto &s : sequences) {
        s.events();
        EXPECT_EQ(box.pos(), start) << s.what;
    }
    // A complete press, move and release still works after all this: from (10, 10) to (40, 30) is
    // a shift of (30, 20).
    press(text, {10, 10});
    dragTo(text, {40, 30});
    release(text, {40, 30});
    EXPECT_EQ(box.pos(), start + QPoint(30, 20));
}

// The box moves by the distance between press and pointer, whichever part of it was taken.
TEST(CSkinDialog, DraggedByItsSurfaceAndByItsTexts)
{
    Owner owner;
    CMsgBoxDlg box(&owner.window, english);
    box.setKind(CMsgBoxDlg::Notice);
    box.setText(QStringLiteral("Moving"));
    box.show();
    const QPoint start = box.pos();
    press(&box, {200, 20});
    dragTo(&box, {250, 40});
    release(&box, {250, 40});
    EXPECT_EQ(box.pos(), start + QPoint(50, 20));
    // the text field holds the mouse while it is pressed; the box follows it as well
    CSkinStatic *text = box.textLabel();
    press(text, {10, 10});
    dragTo(text, {-20, 30});
    release(text, {-20, 30});
    // Both drags add up: (50, 20) by the surface, then (-30, 20) by the text, gives (20, 40) from
    // the start.
    EXPECT_EQ(box.pos(), start + QPoint(20, 40));
}
