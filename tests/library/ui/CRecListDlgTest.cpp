#include "CRecListDlg.h"
#include "CIconListBox.h"
#include "CSkinScrollBar.h"
#include "CSkinScrollWnd.h"
#include "ReclistTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using reclist::minutes;
using reclist::record;

namespace {
class RecListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_player = std::make_unique<QWidget>();
        m_player->resize(1024, 600);
        m_list = new CRecListDlg(m_player.get(), TextTables(1), 0);
        m_list->move(819, 73);
        m_player->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_player.get()));
    }

    CRecListDlg::FillResult fillAll(const std::vector<RecordingRecord> &records, bool ascending = true,
                                    int current = -1)
    {
        return m_list->fill(records, ascending, true, true, true, current);
    }

    // Centre of a line of the visible list, in its viewport.
    QPoint linePoint(int line) const
    {
        CIconListBox *list = m_list->visibleList();
        return list->rowRect(line).center();
    }

    void doubleClick(int line)
    {
        QWidget *viewport = m_list->visibleList()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, linePoint(line));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, linePoint(line));
    }

    void key(Qt::Key k) { QTest::keyClick(m_list->visibleList(), k); }

    std::unique_ptr<QWidget> m_player;
    CRecListDlg *m_list = nullptr;  // owned by m_player
};
}  // namespace

TEST_F(RecListTest, ElevenRecordingsUseTheShortListTwelveTheLongOne)
{
    const auto eleven = fillAll(minutes(11));
    EXPECT_EQ(m_list->visibleList(), m_list->shortList());
    EXPECT_TRUE(m_list->shortList()->isVisible());
    EXPECT_FALSE(m_list->scrollFrame()->isVisible());
    EXPECT_EQ(m_list->lineCount(), 12);  // one drive: its header and eleven recordings
    EXPECT_EQ(eleven.playlist.size(), 11u);
    EXPECT_EQ(m_list->shortList()->iconOffsetX(), 4);

    // twelve recordings, only one of them an event, only events shown: still the long list
    std::vector<RecordingRecord> twelve = minutes(12);
    twelve[4].kind = RecordingKind::Event;
    const auto one = m_list->fill(twelve, true, false, true, false, -1);
    EXPECT_EQ(m_list->visibleList(), m_list->longList());
    EXPECT_FALSE(m_list->shortList()->isVisible());
    EXPECT_TRUE(m_list->scrollFrame()->isVisible());
    EXPECT_EQ(m_list->longList()->iconOffsetX(), 0);
    EXPECT_EQ(m_list->lineCount(), 2);  // the drive's header and its event
    EXPECT_EQ(one.playlist, std::vector<int>{4});
    EXPECT_FALSE(m_list->scrollFrame()->verticalBar()->isEnabled());

    // a long folder shown whole scrolls with the skinned bar
    fillAll(minutes(30));
    EXPECT_EQ(m_list->lineCount(), 31);
    QTRY_VERIFY(m_list->scrollFrame()->verticalBar()->isEnabled());
    EXPECT_EQ(m_list->longList()->geometry().size(),
              QSize(CRecListDlg::kWidth - m_list->scrollFrame()->verticalBar()->width(), CRecListDlg::kHeight));
}

TEST_F(RecListTest, NothingListedGivesThePlaceholderLine)
{
    std::vector<RecordingRecord> records = minutes(5);  // no events
    QSignalSpy activated(m_list, &CRecListDlg::lineActivated);
    QSignalSpy selected(m_list, &CRecListDlg::lineSelected);
    QSignalSpy enter(m_list, &CRecListDlg::enterPressed);

    const auto result = m_list->fill(records, true, false, true, false, 2);
    EXPECT_TRUE(result.playlist.empty());
    EXPECT_EQ(result.playlistPosition, -1);
    ASSERT_EQ(m_list->lineCount(), 1);
    EXPECT_EQ(m_list->itemData(0), -1);
    EXPECT_EQ(m_list->lineText(0), QString());

    doubleClick(0);
    key(Qt::Key_Return);
    EXPECT_EQ(activated.count(), 0);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(m_list->selectedLine(), -1);
    ASSERT_EQ(enter.count(), 1);
    EXPECT_EQ(enter.at(0).at(0).toInt(), -1);

    // the player's "card removed" case: the same single line, whatever was shown before
    fillAll(minutes(20));
    m_list->showEmptyPlaceholder();
    EXPECT_EQ(m_list->visibleList(), m_list->shortList());
    EXPECT_FALSE(m_list->scrollFrame()->isVisible());
    ASSERT_EQ(m_list->lineCount(), 1);
    EXPECT_EQ(m_list->itemData(0), -1);

    // no recordings at all: nothing shown
    const auto none = fillAll({});
    EXPECT_EQ(m_list->visibleList(), nullptr);
    EXPECT_FALSE(m_list->shortList()->isVisible());
    EXPECT_TRUE(none.playlist.empty());
}

TEST_F(RecListTest, DescendingFillMapsLinesToRecordsAndMarksThePlayingOne)
{
    const std::vector<RecordingRecord> records{record(140521090001.0), record(140521090002.0),
                                               record(140521090003.0, RecordingKind::Event)};
    const auto result = fillAll(records, false, 0);
    EXPECT_EQ(result.playlist, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(result.playlistPosition, 2);
    // row 0: the drive's header (one second apart: one drive); lines from row 1
    EXPECT_EQ(m_list->lineText(1), QStringLiteral("14.05.21 - 09h00m03s"));
    EXPECT_EQ(m_list->lineText(3), QStringLiteral("14.05.21 - 09h00m01s"));
    EXPECT_EQ(m_list->visibleList()->text(1).at(0), QLatin1Char('1'));  // the event's icon set
    EXPECT_EQ(m_list->itemData(1), 0);
    EXPECT_EQ(m_list->itemData(3), 1);

    m_list->setPlayingLine(1);
    EXPECT_EQ(m_list->itemData(2), 1);
    EXPECT_EQ(m_list->itemData(3), 0);
    m_list->setPlayingLine(-1);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(m_list->itemData(row), 0);
}

TEST_F(RecListTest, RefillWhileThePlayingRecordingIsFilteredOut)
{
    std::vector<RecordingRecord> records = minutes(8);
    records[5].kind = RecordingKind::Parking;
    auto result = fillAll(records, true, 5);
    EXPECT_EQ(result.playlistPosition, 5);
    EXPECT_EQ(m_list->itemData(6), 1);  // below the drive's header

    result = m_list->fill(records, true, true, true, false, 5);
    EXPECT_EQ(result.playlistPosition, -1);
    EXPECT_EQ(m_list->lineCount(), 8);
    for (int line = 0; line < m_list->lineCount(); ++line)
        EXPECT_EQ(m_list->itemData(line), 0) << line;
}

TEST_F(RecListTest, ClicksAndKeysGoUpAsSignals)
{
    fillAll(minutes(14));
    QSignalSpy selected(m_list, &CRecListDlg::lineSelected);
    QSignalSpy activated(m_list, &CRecListDlg::lineActivated);
    QSignalSpy enter(m_list, &CRecListDlg::enterPressed);
    QSignalSpy space(m_list, &CRecListDlg::spacePressed);
    QSignalSpy escape(m_list, &CRecListDlg::escapePressed);
    QSignalSpy camera(m_list, &CRecListDlg::cameraKey);

    doubleClick(4);  // line 3, below the drive's header
    ASSERT_GE(selected.count(), 1);
    EXPECT_EQ(selected.last().at(0).toInt(), 3);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 3);
    EXPECT_EQ(m_list->selectedLine(), 3);

    key(Qt::Key_Return);
    key(Qt::Key_Enter);
    ASSERT_EQ(enter.count(), 2);
    EXPECT_EQ(enter.at(0).at(0).toInt(), 3);
    EXPECT_TRUE(m_list->visibleList()->hasFocus());
    key(Qt::Key_Space);
    key(Qt::Key_Escape);
    EXPECT_EQ(space.count(), 1);
    EXPECT_EQ(escape.count(), 1);
    EXPECT_EQ(m_list->selectedLine(), 3);  // Space did not touch the selection
    QTest::keyClick(m_list->visibleList(), '2');
    QTest::keyClick(m_list->visibleList(), '1');
    ASSERT_EQ(camera.count(), 2);
    EXPECT_EQ(camera.at(0).at(0).toInt(), 2);
    EXPECT_EQ(camera.at(1).at(0).toInt(), 1);
    // I and O mark a clip.
    QSignalSpy mark(m_list, &CRecListDlg::clipMarkKey);
    QTest::keyClick(m_list->visibleList(), Qt::Key_I);
    QTest::keyClick(m_list->visibleList(), Qt::Key_O);
    ASSERT_EQ(mark.count(), 2);
    EXPECT_TRUE(mark.at(0).at(0).toBool());
    EXPECT_FALSE(mark.at(1).at(0).toBool());
    EXPECT_EQ(m_list->selectedLine(), 3);

    // the player's own selection is quiet and keeps the line in view
    selected.clear();
    m_list->selectLine(13);
    EXPECT_EQ(m_list->selectedLine(), 13);
    EXPECT_TRUE(
        m_list->visibleList()->viewport()->rect().intersects(m_list->visibleList()->rowRect(m_list->rowOfLine(13))));
    m_list->selectLine(-1);
    EXPECT_EQ(m_list->selectedLine(), -1);
    EXPECT_EQ(selected.count(), 0);

    // moving with the arrow keys selects through the player
    m_list->selectLine(5);
    QTest::keyClick(m_list->visibleList(), Qt::Key_Down);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 6);
}

TEST_F(RecListTest, KoreanUnits)
{
    auto *korean = new CRecListDlg(m_player.get(), TextTables(0), 0);
    korean->fill({record(140521093015.0, RecordingKind::Event)}, true, true, true, true, -1);
    EXPECT_EQ(korean->lineText(1), QStringLiteral("14.05.21 - 09시30분15초"));
    m_list->fill({record(140521093015.0, RecordingKind::Event)}, true, true, true, true, -1);
    EXPECT_EQ(m_list->lineText(1), QStringLiteral("14.05.21 - 09h30m15s"));
}

TEST_F(RecListTest, DriveHeadersAreDrawnFoldOnTheirMarkAndKeysAndEnterPlaysThem)
{
    // two drives: 09:00-09:02, and 09:30-09:31 with an event
    const std::vector<RecordingRecord> records{record(140521090000.0), record(140521090100.0), record(140521090200.0),
                                               record(140521093000.0), record(140521093100.0, RecordingKind::Event)};
    std::vector<char> folded(2, 0);
    const auto shared = std::make_shared<const std::vector<RecordingRecord>>(records);
    const auto drives = RecordingListFill::drives(*shared);
    const auto showFolded = [&] {
        const RecordingListFill::Units units{QStringLiteral("h"), QStringLiteral("m"), QStringLiteral("s")};
        m_list->show(std::make_shared<const RecordingListFill::Result>(
            RecordingListFill::build(shared, drives, true, {}, 4, folded, units)));
    };
    // the player folds the drive and shows the lines again, as the window asked
    QObject::connect(m_list, &CRecListDlg::driveToggled, m_list, [&](int drive, bool collapse) {
        folded[size_t(drive)] = collapse ? 1 : 0;
        showFolded();
    });
    showFolded();
    QSignalSpy toggled(m_list, &CRecListDlg::driveToggled);
    QSignalSpy played(m_list, &CRecListDlg::driveActivated);
    QSignalSpy enter(m_list, &CRecListDlg::enterPressed);

    ASSERT_EQ(m_list->lineCount(), 7);
    EXPECT_EQ(m_list->lineText(0), QStringLiteral("14.05.21 09:00~09:03 3m"));
    EXPECT_EQ(m_list->lineText(4), QStringLiteral("14.05.21 09:30~09:32 2m E1"));
    EXPECT_EQ(m_list->itemData(6), 1);  // the playing line
    // a header is a band of its own colour with its mark where a recording has its icon
    const QImage shot = m_list->visibleList()->viewport()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(190, CIconListBox::kItemHeight * 4 + 1)), QColor(26, 38, 56));
    EXPECT_EQ(QColor(shot.pixel(190, CIconListBox::kItemHeight * 2 + 1)), QColor(0, 0, 0));  // a recording, even row
    bool markDrawn = false;
    for (int x = 4; x < 20 && !markDrawn; ++x) {
        for (int y = 2; y < CIconListBox::kItemHeight - 2 && !markDrawn; ++y)
            markDrawn = QColor(shot.pixel(x, y)) != QColor(26, 38, 56);
    }
    EXPECT_TRUE(markDrawn);

    // a click on the second header's mark folds it: its playing line marks the header
    QTest::mouseClick(m_list->visibleList()->viewport(), Qt::LeftButton, {}, QPoint(10, linePoint(4).y()));
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.at(0).at(1).toBool(), true);
    EXPECT_EQ(m_list->lineCount(), 5);
    EXPECT_EQ(m_list->itemData(4), 1);
    EXPECT_EQ(m_list->selectedDrive(), 1);
    // Right opens it again, Left on one of its recordings folds it
    key(Qt::Key_Right);
    EXPECT_EQ(m_list->lineCount(), 7);
    m_list->selectLine(3);
    key(Qt::Key_Left);
    EXPECT_EQ(m_list->lineCount(), 5);
    EXPECT_EQ(m_list->selectedDrive(), 1);
    EXPECT_EQ(toggled.count(), 3);

    // Enter and a double click on a header ask for its drive, not for a line
    key(Qt::Key_Return);
    doubleClick(0);
    ASSERT_EQ(played.count(), 2);
    EXPECT_EQ(played.at(0).at(0).toInt(), 1);
    EXPECT_EQ(played.at(1).at(0).toInt(), 0);
    EXPECT_EQ(enter.count(), 0);

    // the same lines shown again (lengths learnt) keep the selected line
    key(Qt::Key_Right);
    m_list->selectLine(2);
    showFolded();
    EXPECT_EQ(m_list->selectedLine(), 2);
}
