/*
 * Drives a whole player window with synthetic mouse and key events on a sample card and checks
 * what the controller, the playback engines and the companion windows make of them. The fixture
 * gives each test its own run folder, local tile server, session and player, in that order, and
 * takes the player down first. A test usually picks the card through the folder button,
 * double-clicks a line and then waits on the event loop until a state or picture arrives. Pictures
 * are told apart by the frame and channel numbers in their barcodes, so playback is checked by
 * what is shown as well as by clocks. Modal windows block the click that opens them, so their
 * answers are armed on timers beforehand.
 */
#include "AnsweringPlayer.h"
#include "CCaptureMapDlg.h"
#include "CColorToolTip.h"
#include "CExplorer1.h"
#include "CFindPlacesDlg.h"
#include "CFullScreenDlg.h"
#include "CGraphDlg.h"
#include "CIconListBox.h"
#include "CLargeMapDlg.h"
#include "CMemoDlg.h"
#include "CMsgBoxDlg.h"
#include "CMySliderCtrl.h"
#include "COstrelVideoView.h"
#include "CPrintDlg.h"
#include "CRecListDlg.h"
#include "CSkinEdit.h"
#include "CSkinStatic.h"
#include "CSmallMapDlg.h"
#include "CTallisDlg.h"
#include "CVideo2Dlg.h"
#include "ClipExportDlg.h"
#include "ClipTexts.h"
#include "CopyTree.h"
#include "CxSkinButton.h"
#include "FrameBarcode.h"
#include "MainWindowControls.h"
#include "MapTileSettings.h"
#include "MapWindows.h"
#include "MediaGraph.h"
#include "PlacesProgressPanel.h"
#include "PlaybackEngine.h"
#include "PlayerController.h"
#include "TelemetryTrack.h"
#include "TileServer.h"
#include "TrackFileLoader.h"
#include "TripStatsText.h"
#include "UiTestHelpers.h"
#include "WriteRefusingIndex.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <optional>

namespace {

using L = MainWindowLayout;
using Mode = PlayerController::Mode;

// The real player window, its folder dialog and warnings answered, its exit question too.
class TestPlayer : public AnsweringPlayer {
public:
    using AnsweringPlayer::AnsweringPlayer;
    // The one answer given to each yes/no question; a test sets it to false before asking to close
    // when it wants the player to stay open.
    bool closeAnswer = true;
    // Empty until a question is asked, so comparing it with a mode also fails when the question
    // never came.
    std::optional<PlayerController::Mode> modeWhenAsked;

protected:
    // The mode is read before answering, because the answer decides whether playback goes on and
    // the paused moment would be gone afterwards.
    bool askYesNo(const QString &) override
    {
        modeWhenAsked = controller().mode();
        return closeAnswer;
    }
};

// Each test gets a fresh fixture. The helpers go through the visible controls where they can, so a
// test exercises the same path as a user's click, and read the results from the controller.
class PlayerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the sample card the tests are skipped, not failed. A skip or a failed assertion
        // leaves SetUp early, and TearDown still runs, then with no player made.
        const QString card = QStringLiteral(NORVANE_BINARY_DIR "/testdata/card");
        if (!QFileInfo(card).isDir())
            GTEST_SKIP() << "sample card missing: " << card.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        // The player is pointed at the path that comes back in m_card, not at the sample folder,
        // since some tests delete recordings or the whole card.
        ASSERT_TRUE(testsupport::privateRunWithCard(card, m_dir.path(), m_card));
        StartupEnvironment environment;
        environment.setProgramPath(QCoreApplication::applicationFilePath());
        // Every map tile comes from the local tile server (or nowhere), never from the network.
        ASSERT_TRUE(m_tiles.start());
        // Set before the session and the player exist, so that anything reading the variable while
        // they start up already finds the local address.
        qputenv(MapTileSettings::kOverrideVar, m_tiles.tileTemplate().toUtf8());
        // The session is opened before the player is built on it; the player takes it by
        // reference, so it has to outlive the player.
        m_session = std::make_unique<AppSession>(environment);
        m_session->open();
        m_player = std::make_unique<TestPlayer>(*m_session);
        m_player->initialise(1);
        m_player->show();
        // The folder dialog's answer, needed before the first click on the folder button in
        // chooseCard().
        m_player->folderAnswer = m_card;
    }
    void TearDown() override
    {
        // The player is null when SetUp stopped early. Its temporary files are released while it
        // still exists, and the reset then destroys it ahead of the session.
        if (m_player)
            m_player->releaseTemporaryFiles();
        m_player.reset();
    }

    PlayerController &c() { return m_player->controller(); }
    CxSkinButton *button(int id) { return m_player->controls().button(id); }
    // The click lands in the middle of the button and is delivered at once, so whatever the
    // handler does directly is finished when this returns. If it opens a modal window, this
    // returns only after that window closes.
    void click(int id) { QTest::mouseClick(button(id), Qt::LeftButton, {}, button(id)->rect().center()); }
    QString text(L::Area area) { return m_player->controls().text(area)->text(); }
    // The recording window keeps a long and a short list box, and mouse events have to go to the
    // one on show. With neither visible the short one is returned.
    CIconListBox *visibleList()
    {
        CRecListDlg *list = m_player->recordingList();
        return list->longList()->isVisible() ? list->longList() : list->shortList();
    }
    // The starting step of most tests: the folder button reads the card and leaves the player in
    // Listing. A failed assertion here ends this helper, not the calling test.
    void chooseCard()
    {
        click(L::Folder);
        ASSERT_EQ(c().mode(), Mode::Listing);
    }
    // Lines are recordings; the rows drawn have the drives' headers too.
    int rowOf(int line) { return m_player->recordingList()->rowOfLine(line); }
    void doubleClickLine(int line)
    {
        // The row is scrolled into view before its rectangle is taken, because scrolling changes
        // where the row lies in the viewport that receives the clicks.
        CIconListBox *list = visibleList();
        list->scrollToRow(rowOf(line));
        const QPoint at = list->rowRect(rowOf(line)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // x is in slider pixels. The tests' 60-second recordings give 12 pixels a second, so 360 is
    // second 30 and 58 * 12 is second 58. The short wait lets timers and queued work started by
    // the click run before the caller checks.
    void clickSlider(int x)
    {
        CMySliderCtrl *slider = m_player->controls().positionSlider();
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
        QTest::qWait(10);
    }
    int engineMs(PlaybackEngine &engine) { return int(engine.PositionMs()); }
    // Finds the first row carrying this item data and gives its row number, drive headers counted,
    // or -1 if there is none. The playing recording's row carries 1, so a search for 1 finds the
    // marked line.
    int lineWithData(int data)
    {
        for (int i = 0; i < m_player->recordingList()->lineCount(); ++i)
            if (m_player->recordingList()->itemData(i) == data)
                return i;
        return -1;
    }

    // A page script's answer.
    QVariant evaluate(CMapDlgBase *window, const QString &script)
    {
        // The page answers later through a callback on the event loop, so the call is turned into
        // a waiting one with a flag.
        QVariant result;
        bool done = false;
        window->explorer()->page()->runJavaScript(script, [&](const QVariant &v) {
            result = v;
            done = true;
        });
        // Ten seconds without an answer give an invalid QVariant, which toList() turns into an
        // empty list; callers can treat it like a page with nothing to report.
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            return {};
        return result;
    }

    // Members are destroyed in reverse order of declaration: the player before the session it
    // refers to, and both before the folder and the tile server they use.
    TileServer m_tiles;
    QTemporaryDir m_dir;
    QString m_card;
    std::unique_ptr<AppSession> m_session;
    std::unique_ptr<TestPlayer> m_player;
};

TEST_F(PlayerEndToEnd, FolderListsTheRecordingsThenBothChannelsPlayWithTimeAndSpeed)
{
    chooseCard();
    CRecListDlg *list = m_player->recordingList();
    const auto &recs = c().recordings();
    // Later tests rely on several recordings, among them events and a first drive that spans more
    // than one file.
    ASSERT_GE(recs.size(), 12u);
    ASSERT_EQ(c().playlist().size(), recs.size());
    ASSERT_EQ(list->lineCount(), int(recs.size() + c().listing().drives->drives.size()));  // a header per drive
    // Row 0 is the drive's header, which starts with the date; the first recording stands below
    // it, which is why its text is fetched through rowOf(0).
    EXPECT_EQ(list->lineText(0).left(8), QStringLiteral("24.05.21"));
    EXPECT_EQ(list->lineText(rowOf(0)), QStringLiteral("24.05.21 - 09h00m00s"));
    // Ids may repeat but must not go down, so the list runs from oldest to newest.
    for (size_t i = 1; i < recs.size(); ++i)
        EXPECT_LE(recs[i - 1].recId, recs[i].recId);
    // The playlist holds indexes into the recordings. Unfiltered and in ascending order it starts
    // at 0 and ends at the last index.
    EXPECT_EQ(c().playlist().front(), 0);
    EXPECT_EQ(c().playlist().back(), int(recs.size()) - 1);

    doubleClickLine(0);
    ASSERT_EQ(c().mode(), Mode::Playing);
    // Item data 1 is the mark of the line now playing.
    EXPECT_EQ(list->itemData(rowOf(0)), 1);
    ASSERT_EQ(m_player->engine().VideoChannelCount(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_player->rearWindow()->isVisible(); }, 2000));

    // Reads the front and rear barcodes together, so the two frame numbers can be compared as one
    // moment. Either half is empty while its window has no readable picture.
    const auto codes = [&] {
        return std::pair{FrameBarcode::read(m_player->videoView()->currentFrame()),
                         FrameBarcode::read(m_player->rearWindow()->surface()->currentFrame())};
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return codes().first && codes().second; }, 2000));
    // The front frame number is copied into f1 for the wait below, since a lambda could not
    // capture a structured binding before C++20.
    const auto [front1, rear1] = codes();
    ASSERT_TRUE(front1 && rear1);
    // well past two main ticks
    ASSERT_TRUE(
        QTest::qWaitFor([&, f1 = front1->frame] { return codes().first && codes().first->frame > f1 + 50; }, 5000));
    // More than 50 pictures have gone by, about 1.7 seconds at 30 a second. Both channels are read
    // afresh, as the rear one was not part of the wait.
    const auto [front2, rear2] = codes();
    ASSERT_TRUE(front2 && rear2);
    EXPECT_EQ(front1->channel, 0);
    EXPECT_EQ(rear1->channel, 1);
    EXPECT_GT(front2->frame, front1->frame + 20);
    // Three pictures are a tenth of a second, which leaves room for one window being drawn
    // slightly before the other.
    EXPECT_NEAR(front2->frame, rear2->frame, 3) << "front and rear advance together";

    ASSERT_TRUE(QTest::qWaitFor([&] { return c().currentSecond() >= 2; }, 3000))
        << "engine at " << engineMs(m_player->engine()) << " ms";
    // Read once and used for both labels. No events are processed from here to the checks, so the
    // labels and this number belong to the same tick.
    const int second = c().currentSecond();
    TelemetryTrack track;
    // The track is loaded again from the recording's file, so the speed shown is compared with the
    // source and not with the player's own copy.
    ASSERT_TRUE(TrackFileLoader::load(c().recordingPath(0), track));
    EXPECT_EQ(text(L::TimeText), PlayerRules::timeText(second, 60));
    EXPECT_EQ(text(L::SpeedText), TripStatsText::currentSpeed(track.speedAt(second)));
}

TEST_F(PlayerEndToEnd, SliderStepsAndFilesMoveBothEngines)
{
    chooseCard();
    doubleClickLine(0);
    // The pixel positions below depend on this length: 720 pixels over 60 seconds make 12 a
    // second.
    ASSERT_EQ(c().durationSeconds(), 60);
    clickSlider(360);
    EXPECT_EQ(text(L::TimeText), QStringLiteral("00:30 / 01:00"));
    // The engine keeps running after the seek, so its position is given 400 ms of leeway.
    EXPECT_NEAR(engineMs(m_player->engine()), 30000, 400);

    clickSlider(36);  // second 3
    // Five seconds back from second 3 would be -2, and the step stops at 0.
    click(L::Back5);
    EXPECT_EQ(c().currentSecond(), 0);
    EXPECT_LT(engineMs(m_player->engine()), 400);

    clickSlider(58 * 12);
    // Five seconds on from second 58 would be 63; the step stops at the duration, 60, and reaching
    // the end then brings the next file.
    click(L::Forward5);
    EXPECT_EQ(c().currentSecond(), 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c().playlistPosition() == 1; }, 2500)) << "next file at the end";
    EXPECT_EQ(c().mode(), Mode::Playing);
    // The playing mark has moved along to the second recording's row.
    EXPECT_EQ(m_player->recordingList()->itemData(rowOf(1)), 1);

    // The last line's end leaves the player listing with no line marked.
    const int last = int(c().playlist().size()) - 1;
    c().playListItem(last);
    ASSERT_EQ(c().mode(), Mode::Playing);
    // One second before the end, so the recording runs out by itself within the wait and there is
    // no next one to go to.
    clickSlider(59 * 12);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c().mode() == Mode::Listing; }, 3500));
    EXPECT_EQ(lineWithData(1), -1);
    EXPECT_EQ(c().playlistPosition(), -1);
}

// The sample card's first two recordings make one drive: the next is made ready in the
// window's engine before the end, the window plays on from the first's last picture to the
// next's first (no empty or other picture between), and the title, time and the drive's
// figures follow.
TEST_F(PlayerEndToEnd, DraggingThePositionBarShowsThePicturesAtTheThumbAndTheReleasePlaysOn)
{
    chooseCard();
    doubleClickLine(0);
    ASSERT_EQ(c().mode(), Mode::Playing);
    // The furthest drag below goes to second 35, so the recording must be longer than that.
    ASSERT_GE(c().durationSeconds(), 40);
    // Back to the start so that the thumb is under the press at x = 3, then playing again, because
    // the test expects the release to restore Playing.
    c().seekAndPause(0);
    c().play();
    // Gives -1 for a missing or unreadable picture, which can't equal a wanted frame number, so a
    // wait simply goes on. The null check comes first so that the barcode reader gets a real
    // image.
    const auto frameOf = [](const COstrelVideoView *view) {
        const QImage &image = view->currentFrame();
        const auto code = image.isNull() ? std::nullopt : FrameBarcode::read(image);
        return code ? code->frame : -1;
    };
    // The views are kept but the pictures are fetched anew at each look, since every seek replaces
    // them.
    const COstrelVideoView *front = m_player->videoView();
    const COstrelVideoView *rear = m_player->rearWindow()->surface();
    CMySliderCtrl *slider = m_player->controls().positionSlider();
    const int y = slider->height() / 2;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(3, y));  // on the thumb, at the start
    ASSERT_TRUE(c().positionDragging());
    // The card's recordings have a key frame every second: the key frame of the thumb's second is
    // the picture at it, on both cameras, while the mouse still holds the thumb.
    for (int x : {12 * 20, 12 * 35, 12 * 10}) {
        // x is the distance from the press point, not from the slider's edge: 240 pixels are 20
        // seconds. The three moves go forward, forward and then back, so seeking in both
        // directions is covered.
        QTest::mouseMove(slider, QPoint(3 + x, y));
        // Frames are numbered from 0 at 30 a second, so second 20 must show frame 600. The target
        // is taken from the controller, as rounding may put it a second beside x / 12.
        const int frame = c().dragTargetSecond() * 30;
        EXPECT_NEAR(c().dragTargetSecond(), x / 12, 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frameOf(front) == frame && frameOf(rear) == frame; }, 5000))
            << "front " << frameOf(front) << ", rear " << frameOf(rear) << ", wanted " << frame;
        EXPECT_TRUE(c().positionDragging());
    }
    // Taken while the drag is still on, to compare with where playback resumes.
    const int second = c().dragTargetSecond();
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(3 + 12 * 10, y));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c().positionDragging(); }, 2000));
    EXPECT_EQ(c().mode(), Mode::Playing);
    EXPECT_EQ(c().currentSecond(), second);
    // More than ten pictures past the target shows that the picture moves again and hasn't stayed
    // on the key frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frameOf(front) > second * 30 + 10; }, 5000)) << "plays on from there";
    EXPECT_GE(m_player->engine().PositionMs(), second * 1000);
    // The upper limit catches a release that jumps somewhere else; it has to cover the time spent
    // in the wait above.
    EXPECT_LT(m_player->engine().PositionMs(), (second + 5) * 1000);
}

TEST_F(PlayerEndToEnd, WithinADriveTheWindowPlaysOnIntoTheNextRecording)
{
    chooseCard();
    doubleClickLine(0);
    ASSERT_EQ(c().durationSeconds(), 60);
    // No drive figures stand there during the first recording; they are expected once the drive
    // has carried on into the second.
    EXPECT_EQ(text(L::DriveText), QString());
    // Five seconds before the end, which leaves time to make the next recording ready and still
    // fits well into the loop's ten seconds.
    c().seekAndPause(55);
    c().play();
    const COstrelVideoView *view = m_player->videoView();
    std::vector<int> frames;  // each picture the view was given, by its barcode; -1 unreadable
    bool cued = false;        // the next recording was made ready in the engine before the end
    // The cache key changes with each new image, so a new picture is noticed without comparing
    // pixels. Taking it here leaves the picture already on show out of the list.
    qint64 key = view->currentFrame().cacheKey();
    QElapsedTimer t;
    t.start();
    // Runs until the second recording is current and the latest picture is one of its frames 15 to
    // 99, or ten seconds have passed. The bounds make sure some pictures after the change are
    // recorded and that a late frame of the first recording doesn't end the loop.
    while (t.elapsed() < 10000
           && !(c().currentRecording() == 1 && !frames.empty() && frames.back() >= 0 && frames.back() < 100
                && frames.back() >= 15)) {
        // Events are pumped by hand, so that the view is looked at after each batch and a picture
        // is less likely to be replaced unseen than with a longer wait.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Kept once seen, because the engine may stop reporting a next recording as ready after it
        // has moved on to it.
        cued = cued || m_player->engine().NextReady();
        if (view->currentFrame().cacheKey() == key)
            continue;
        key = view->currentFrame().cacheKey();
        const auto code = view->currentFrame().isNull() ? std::nullopt : FrameBarcode::read(view->currentFrame());
        frames.push_back(code ? code->frame : -1);
    }
    ASSERT_EQ(c().currentRecording(), 1);
    EXPECT_TRUE(cued);
    EXPECT_EQ(c().mode(), Mode::Playing);
    // Finds the first place where the frame number drops, which is the change of recording: in
    // 1798, 1799, 0, 1 it points at 1799. An unreadable picture (-1) would also count as a drop
    // and fail the checks below.
    const auto wrap = std::adjacent_find(frames.begin(), frames.end(), [](int a, int b) { return b < a; });
    // Has to hold before the iterator and its successor are read. When adjacent_find succeeds, a
    // following element exists.
    ASSERT_NE(wrap, frames.end());
    // 60 seconds at 30 a second are frames 0 to 1799, so the last picture of the first recording
    // must be followed directly by frame 0.
    EXPECT_EQ(*wrap, 60 * 30 - 1);
    EXPECT_EQ(*(wrap + 1), 0);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), -1), 0);
    EXPECT_EQ(text(L::TitleText), QStringLiteral("240521_090100_I0.mp4"));
    EXPECT_EQ(text(L::TimeText), PlayerRules::timeText(c().currentSecond(), 60));
    EXPECT_TRUE(text(L::DriveText).startsWith(QStringLiteral("Drive : "))) << text(L::DriveText).toStdString();
    // The same engine has the second file open now; the window did not change to another one.
    EXPECT_EQ(m_player->engine().Graph()->path(), c().recordingPath(1));
}

// I and O mark the playing recording; the position bar draws the span, and its right-click menu
// offers the four clip commands and opens the export window with the job the window was given.
TEST_F(PlayerEndToEnd, ClipMarksFromTheKeysAndThePositionBarsMenu)
{
    chooseCard();
    doubleClickLine(0);
    ASSERT_EQ(c().mode(), Mode::Playing);
    CMySliderCtrl *slider = m_player->controls().positionSlider();
    clickSlider(12 * 10);  // second 10
    // The key goes to the main window, and the mark is taken from the position that the slider
    // click has just set.
    QTest::keyClick(m_player.get(), Qt::Key_I);
    ASSERT_TRUE(c().clipMarks().start());
    EXPECT_EQ(c().clipMarks().start()->recording, c().recordingPath(0));
    EXPECT_NEAR(c().clipMarks().start()->second, 10, 1);
    clickSlider(12 * 40);
    QTest::keyClick(m_player.get(), Qt::Key_O);
    ASSERT_TRUE(c().clipMarks().complete());
    // Seconds 10 and 40 lie at pixels 120 and 480. The leeway of 14 is a little over one second's
    // 12 pixels, as the marks may be a second off.
    EXPECT_NEAR(slider->bandFrom(), 120, 14);
    EXPECT_NEAR(slider->bandTo(), 480, 14);

    // The menu as the right button opens it: its words and which of them act; with both marks in
    // order the export can be asked for (the program's own job; the test's own replaces it below).
    const auto openMenu = [&](const std::function<void(QMenu *)> &use) {
        // Stays false if no menu came up, which is what the callers assert on.
        bool seen = false;
        // Armed before the event is sent, so it runs inside the menu's own event loop if opening
        // the menu blocks. The callback has to close the menu, otherwise the wait below runs its
        // full five seconds.
        QTimer::singleShot(0, [&] {
            (void)QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }, 5000);
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                seen = true;
                use(menu);
            }
        });
        // What the window system makes of a right-button press (QTest's clicks go past it).
        const QPoint at(100, slider->height() / 2);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, slider->mapToGlobal(at));
        QApplication::sendEvent(slider, &rightClick);
        (void)QTest::qWaitFor([&] { return seen && !QApplication::activePopupWidget(); }, 5000);
        return seen;
    };
    // Separators are left out, so positions 0 to 3 are the four commands: mark start, mark end,
    // clear and export.
    const auto actions = [](QMenu *menu) {
        QList<QAction *> items;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                items << a;
        return items;
    };
    QStringList words;
    std::vector<bool> enabled;
    ASSERT_TRUE(openMenu([&](QMenu *menu) {
        // The texts and states are copied while the menu is open, because the actions may not
        // outlive it.
        for (QAction *a : actions(menu)) {
            words << a->text();
            enabled.push_back(a->isEnabled());
        }
        menu->close();
    }));
    EXPECT_EQ(words,
              (QStringList{ClipTexts::text(ClipTexts::MarkStart, 1), ClipTexts::text(ClipTexts::MarkEnd, 1),
                           ClipTexts::text(ClipTexts::ClearMarks, 1), ClipTexts::text(ClipTexts::ExportClip, 1)}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, true}));

    std::vector<ClipMarks> asked;
    // The replacement job only notes the marks it is asked for and returns an empty result, so no
    // clip is written.
    m_player->view().setClipJobFactory([&](const ClipMarks &marks, int) {
        asked.push_back(marks);
        return [](const ClipExportChoice &, const ClipProgress &) { return ClipResult{}; };
    });
    bool windowSeen = false;
    QTimer poll;
    // The export window is modal and may hold up the code that opened it, so a repeating timer
    // looks for it from within the event loop. It stops itself before rejecting the window, so the
    // window is handled once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *window = qobject_cast<ClipExportDlg *>(QApplication::activeModalWidget())) {
            poll.stop();
            windowSeen = true;
            EXPECT_EQ(c().mode(), Mode::Paused) << "the player waits under the export window";
            window->reject();
        }
    });
    poll.start(5);
    ASSERT_TRUE(openMenu([&](QMenu *menu) {
        actions(menu).at(3)->trigger();
        menu->close();
    }));
    // The window may open only after the menu has closed, so its appearance is waited for and not
    // taken for granted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowSeen; }, 5000));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].end()->recording, c().recordingPath(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c().mode() == Mode::Playing; }, 2000)) << "plays on after it";

    ASSERT_TRUE(openMenu([&](QMenu *menu) {
        actions(menu).at(2)->trigger();
        menu->close();
    }));
    EXPECT_TRUE(c().clipMarks().isEmpty());
    // A start of -1 means that the slider draws no span.
    EXPECT_EQ(slider->bandFrom(), -1);
}

TEST_F(PlayerEndToEnd, RateButtonsKeysFiltersAndSort)
{
    QTest::keyClick(m_player.get(), Qt::Key_Space);  // nothing open: consumed, nothing happens
    EXPECT_EQ(c().mode(), Mode::Empty);

    chooseCard();
    // ENTER in the list plays the selected line.
    CIconListBox *list = visibleList();
    // A single click selects the line without playing it, which leaves the playing to the Return
    // key.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(rowOf(1)).center());
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(c().playlistPosition(), 1);
    ASSERT_EQ(c().mode(), Mode::Playing);
    // Two steps up from normal speed reach 4x, where the sound is off; the third is one more step
    // in the rate table. Pressing the label goes straight back to 1x and brings the sound back.
    click(L::Faster);
    click(L::Faster);
    EXPECT_EQ(button(L::RateLabel)->text(), QStringLiteral("4x"));
    EXPECT_DOUBLE_EQ(m_player->engine().Rate(), 4.0);
    EXPECT_EQ(c().outputLevel(), 0);
    click(L::Faster);
    EXPECT_EQ(c().rateIndex(), 5);
    click(L::RateLabel);
    EXPECT_DOUBLE_EQ(m_player->engine().Rate(), 1.0);
    EXPECT_GT(c().outputLevel(), 0);

    const int all = int(c().playlist().size());
    // Both kinds are on at first, so these clicks turn them off and leave only events in the
    // playlist.
    click(L::NormalOn);
    click(L::ParkingOn);
    const int events = int(c().playlist().size());
    EXPECT_LT(events, all);
    // Two lookups: the playlist line gives an index, and the index gives the recording whose kind
    // is checked.
    for (int line = 0; line < events; ++line)
        EXPECT_EQ(c().recordings()[size_t(c().playlist()[size_t(line)])].kind, RecordingKind::Event);
    const int rows = m_player->recordingList()->lineCount();
    click(L::EventOn);  // the last kind shown stays
    EXPECT_EQ(m_player->recordingList()->lineCount(), rows);
    // The order is turned round by the next click, so this first line must come out as the last
    // one, events - 1. The button then gives way to its counterpart for the other direction.
    const QString first = m_player->recordingList()->lineText(rowOf(0));
    click(L::SortAscending);
    EXPECT_TRUE(button(L::SortDescending)->isVisible());
    EXPECT_EQ(m_player->recordingList()->lineText(rowOf(events - 1)), first);
}

TEST_F(PlayerEndToEnd, BookmarksFollowTheNeighbourRule)
{
    chooseCard();
    doubleClickLine(0);
    // Set through the controller at chosen seconds, so the jumps can be checked against exact
    // numbers.
    for (int s : {0, 10, 20})
        ASSERT_TRUE(c().addBookmark(c().openPath(), s));
    // Paused so that the position can't drift between a jump and its check.
    click(L::Pause);
    clickSlider(21 * 12);
    // From second 21 the jump goes to 10 and not to 20: a bookmark just behind the position is
    // passed over, or repeated presses during playback would keep landing on the same one.
    click(L::PrevBookmark);
    EXPECT_EQ(c().currentSecond(), 10);
    EXPECT_NEAR(engineMs(m_player->engine()), 10000, 400);
    click(L::PrevBookmark);
    EXPECT_EQ(c().currentSecond(), 10) << "second 0 is never a target";
    click(L::NextBookmark);
    EXPECT_EQ(c().currentSecond(), 20);
}

// Answers the next modal box with its first button (or closes it: result 2) once it shows.
void answerNextBox(bool first)
{
    // Call this before the action that opens the box, since that action blocks until the box is
    // closed. It looks once, after 200 ms; a box that isn't visible by then gets no answer.
    QTimer::singleShot(200, [first] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<CMsgBoxDlg *>(w); box && box->isVisible()) {
                if (first)
                    box->firstButton()->click();
                else
                    CMsgBoxDlg::closeOpenBoxes();
                // One box is answered and the search ends, as closing it can change the set of
                // open windows.
                return;
            }
    });
}

TEST_F(PlayerEndToEnd, TheStripDrawsTheRecordingAndItsMarkerSetsABookmarkKeptInTheIndex)
{
    chooseCard();
    doubleClickLine(0);
    CGraphDlg *graph = m_player->graph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->geometry(), QRect(90, 521, 720, 43));
    const int duration = c().durationSeconds();
    ASSERT_GT(duration, 15);
    // For 60 seconds this is 58 / 5 = 11 in whole numbers: one marker every five seconds, with
    // none at the very end.
    EXPECT_EQ(graph->markerCount(), (duration - 2) / 5);
    // some curve pixels over the background
    const QImage strip = graph->grab().toImage();
    // Counts pixels in exactly the two curve colours; each comparison adds 1 or 0. A hundred is a
    // low bar that shows that something was drawn without fixing the shape.
    int curve = 0;
    for (int x = 0; x < strip.width(); ++x)
        for (int y = 0; y < strip.height(); ++y)
            curve +=
                QColor(strip.pixel(x, y)) == QColor(60, 120, 40) || QColor(strip.pixel(x, y)) == QColor(140, 40, 10);
    EXPECT_GT(curve, 100);

    ASSERT_EQ(c().mode(), Mode::Playing);
    // Armed first, because the click on the marker waits in the question box.
    answerNextBox(true);
    graph->emptyMarker(2)->click();
    // Marker 2 stands for second 10, five seconds a marker, and marker 3 below for second 15.
    EXPECT_EQ(c().bookmarkFlags()[10], 1);
    EXPECT_TRUE(graph->setMarker(2)->isVisible());
    EXPECT_EQ(c().mode(), Mode::Playing) << "plays on after the question";

    // a bookmark set another way shows too, and reopening reads it back from the index
    ASSERT_TRUE(c().addBookmark(c().openPath(), 15));
    EXPECT_TRUE(graph->setMarker(3)->isVisible());
    // Opening another recording and coming back makes the flags be read again, so the markers that
    // show now come from storage and not from what was left on the strip.
    doubleClickLine(1);
    doubleClickLine(0);
    ASSERT_EQ(graph->markerCount(), (c().durationSeconds() - 2) / 5);
    EXPECT_TRUE(graph->setMarker(2)->isVisible());
    EXPECT_TRUE(graph->setMarker(3)->isVisible());
    EXPECT_FALSE(graph->setMarker(4)->isVisible());

    // "no" on a set marker: only the seek, paused stays paused
    click(L::Pause);
    // Closing the box without its first button counts as "no".
    answerNextBox(false);
    graph->setMarker(2)->click();
    EXPECT_EQ(c().bookmarkFlags()[10], 1);
    EXPECT_EQ(c().currentSecond(), 10);
    EXPECT_EQ(c().mode(), Mode::Paused);
}

// The strip goes with the recording; on a card whose index refuses writes, a bookmark answered
// "yes" is told and not drawn, and a typed memo is told and stays in its box.
TEST_F(PlayerEndToEnd, TheStripGoesWithTheRecordingAndAWriteProtectedCardLosesNoWords)
{
    CGraphDlg *graph = m_player->graph();
    EXPECT_FALSE(graph->isVisible()) << "Empty";
    chooseCard();
    EXPECT_FALSE(graph->isVisible()) << "Listing";
    // The last recording is used because "next" after it leads back to Listing, where the strip
    // has to disappear.
    const int last = int(c().playlist().size()) - 1;
    doubleClickLine(last);
    ASSERT_EQ(c().mode(), Mode::Playing);
    EXPECT_TRUE(graph->isVisible());
    click(L::NextFile);
    ASSERT_EQ(c().mode(), Mode::Listing);
    EXPECT_FALSE(graph->isVisible()) << "after the last recording";

    doubleClickLine(0);
    ASSERT_EQ(c().mode(), Mode::Playing);
    ASSERT_TRUE(graph->isVisible());
    // Writes are refused only now, after the recording is open and playing, so what fails is the
    // bookmark and the memo, not the opening.
    ASSERT_TRUE(testsupport::refuseIndexWrites(QFileInfo(c().openPath()).path() + QLatin1Char('/')));

    answerNextBox(true);
    graph->emptyMarker(2)->click();
    // The whole list of warnings is compared, so a second or different message would fail too.
    EXPECT_EQ(m_player->warnings, std::vector<TextTables::Msg>{TextTables::BookmarkNotSaved});
    EXPECT_EQ(c().bookmarkFlags()[10], 0);
    EXPECT_TRUE(graph->emptyMarker(2)->isVisible());

    // The memo shown before the attempt; a refused save must leave it as it is.
    const QString before = m_player->controls().memoDisplay()->text();
    QString told, kept;
    bool stayed = false;
    // Nested on purpose: the memo window blocks the click on the memo button, and the message box
    // then blocks the click on OK. Each timer is armed before the step that blocks and fires in
    // the event loop of the window just opened.
    QTimer::singleShot(200, m_player.get(), [&] {
        CMemoDlg *memo = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<CMemoDlg *>(w); m && m->isVisible())
                memo = m;
        // A failed assertion here leaves only this lambda; the checks after the click still run.
        ASSERT_NE(memo, nullptr);
        typeText(memo->editArea()->edit(), QStringLiteral("typed on a locked card"));
        QTimer::singleShot(200, memo, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<CMsgBoxDlg *>(w); box && box->isVisible()) {
                    told = box->textLabel()->text();
                    QTest::keyClick(box, Qt::Key_Return);
                }
        });
        QTest::mouseClick(memo->okButton(), Qt::LeftButton, {}, memo->okButton()->rect().center());
        // Reached after the inner timer has dismissed the message box, so this tells whether the
        // memo window survived the failed save with its text.
        stayed = memo->isVisible();
        kept = memo->memo();
        // The memo window has to be closed, or the click that opened it would never return.
        memo->cancelButton()->click();
    });
    click(L::Memo);
    EXPECT_EQ(told, m_player->texts().text(TextTables::MemoNotSaved));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(kept.endsWith(QStringLiteral("typed on a locked card"))) << kept.toStdString();
    EXPECT_EQ(m_player->controls().memoDisplay()->text(), before);
    EXPECT_EQ(c().mode(), Mode::Playing);
}

TEST_F(PlayerEndToEnd, CaptureSavesBothCamerasOnceAndPlaysOn)
{
    const QString folder = m_dir.path() + QStringLiteral("/capture");
    // Set before the capture, so the files land in the test's own folder and the count below sees
    // nothing else.
    c().setCaptureFolder(folder);
    chooseCard();
    doubleClickLine(0);
    ASSERT_EQ(c().mode(), Mode::Playing);
    ASSERT_EQ(c().videoChannels(), 2);
    // Closes the message that follows the capture; without it the click would wait in that box.
    answerNextBox(false);
    click(L::Capture);
    // Sorted by name, which puts the front camera's file before the rear one, the order the size
    // checks below go by.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);
    QImage front, rear;
    ASSERT_TRUE(m_player->engine().Snapshot(VideoChannel::Front, front));
    ASSERT_TRUE(m_player->engine().Snapshot(VideoChannel::Rear, rear));
    EXPECT_EQ(QImage(folder + '/' + files[0]).size(), front.size());
    EXPECT_EQ(QImage(folder + '/' + files[1]).size(), rear.size());
    EXPECT_EQ(c().mode(), Mode::Playing);
    // Saving is done but the player still counts as busy for a while; that is what makes the
    // second press have no effect, although the window is enabled.
    EXPECT_TRUE(c().busy());
    EXPECT_TRUE(m_player->isEnabled());
    click(L::Capture);  // within 3 s: ignored, no box waits
    EXPECT_TRUE(c().busy());
}

// Counts the message boxes in wait mode that show while it lives.
struct WaitBoxCounter : QObject {
    int shown = 0;
    // A filter on the application sees the events of all objects in its thread, so boxes are
    // counted without knowing who creates them.
    WaitBoxCounter() { qApp->installEventFilter(this); }
    ~WaitBoxCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returns false for everything, so the events still reach their receivers and the counting
        // changes nothing.
        if (auto *box = qobject_cast<CMsgBoxDlg *>(watched); box && event->type() == QEvent::Show && box->waitMode())
            ++shown;
        return false;
    }
};

TEST_F(PlayerEndToEnd, PrintOpensThePreviewOfTheMomentAndItsFilesGoAtExit)
{
    WaitBoxCounter waitBoxes;
    chooseCard();
    doubleClickLine(0);
    ASSERT_EQ(c().mode(), Mode::Playing);
    click(L::Print);  // returns once timer 9 has closed the wait box
    EXPECT_EQ(waitBoxes.shown, 1);
    EXPECT_EQ(c().mode(), Mode::Paused);
    EXPECT_TRUE(c().busy());
    // The busy time is held here, so the second press below falls inside it however long the
    // preview takes on a loaded machine.
    m_player->stop(PlayerIds::ClearBusy);
    // The preview comes some time after the click. Both pointers are tested on each round, as the
    // print window and its preview may not exist yet.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            return m_player->printWindow() && m_player->printWindow()->preview()
                   && m_player->printWindow()->preview()->isVisible();
        },
        30000));
    EXPECT_TRUE(m_player->isEnabled());
    EXPECT_FALSE(m_player->captureMap()->isVisible());
    EXPECT_EQ(c().mode(), Mode::Paused) << "a print does not play on";
    const TempFiles &temp = m_player->tempFiles();
    for (const char *name : {"_screen_front.bmp", "_screen_rear.bmp", "_report.html", "_dot.gif", "_memo_bg.gif"})
        EXPECT_TRUE(QFileInfo(temp.path(QLatin1String(name))).size() > 0) << name;
    // A 54-byte bitmap header and three bytes a pixel: 54 + 405000 = 405054. Rows of 300 pixels
    // take 900 bytes, a multiple of four, so no padding is added.
    EXPECT_EQ(QFileInfo(temp.path(QStringLiteral("_map.bmp"))).size(), 54 + 300 * 450 * 3);
    // Kept so that the check after the second press can tell the same preview from a newly made
    // one.
    QPrintPreviewDialog *preview = m_player->printWindow()->preview();
    ASSERT_TRUE(c().busy());
    ASSERT_TRUE(button(L::Print)->isEnabled());
    click(L::Print);  // within 6 s: ignored, no second wait box
    EXPECT_EQ(waitBoxes.shown, 1);
    EXPECT_EQ(m_player->printWindow()->preview(), preview);
    EXPECT_TRUE(preview->isVisible());
    preview->close();
    // The timer was stopped above, so its handler is called by hand to end the busy time.
    c().onTimer(PlayerIds::ClearBusy);
    EXPECT_FALSE(c().busy());

    // The files are checked as gone while the player still lives, because the paths come from its
    // own TempFiles object.
    m_player->releaseTemporaryFiles();
    for (const char *name : {"_screen_front.bmp", "_screen_rear.bmp", "_map.bmp", "_report.html", "_dot.gif"})
        EXPECT_FALSE(QFileInfo::exists(temp.path(QLatin1String(name)))) << name;
}

TEST_F(PlayerEndToEnd, MissingSuccessorKeepsTheListAndAPulledCardEmptiesIt)
{
    chooseCard();
    doubleClickLine(0);
    const int lines = m_player->recordingList()->lineCount();
    // Removes the file behind the second playlist entry, which is the one "next" will try to open.
    ASSERT_TRUE(QFile::remove(c().recordingPath(c().playlist()[1])));
    click(L::NextFile);
    ASSERT_EQ(m_player->warnings.size(), 1u);
    EXPECT_EQ(m_player->warnings[0], TextTables::FileNotAvailable);
    EXPECT_EQ(m_player->recordingList()->lineCount(), lines);
    // One missing file on a present card gives a warning and returns to the unchanged list.
    EXPECT_EQ(c().mode(), Mode::Listing);

    doubleClickLine(2);
    ASSERT_EQ(c().mode(), Mode::Playing);
    // Now the whole card is gone, so the same button has to tell a removed disk from a single
    // missing file.
    ASSERT_TRUE(QDir(m_card).removeRecursively());
    click(L::NextFile);
    ASSERT_EQ(m_player->warnings.size(), 2u);
    EXPECT_EQ(m_player->warnings[1], TextTables::DiskRemoved);
    EXPECT_EQ(m_player->recordingList()->lineCount(), 1);
    // The one row left is no recording, which its data of -1 shows.
    EXPECT_EQ(m_player->recordingList()->itemData(0), -1);
    EXPECT_TRUE(c().recordings().empty());
}

TEST_F(PlayerEndToEnd, FullScreenKeepsThePositionAndTheRearZoomReturns)
{
    chooseCard();
    doubleClickLine(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_player->rearWindow()->isVisible(); }, 2000));
    CVideo2Dlg *rear = m_player->rearWindow();
    const QSize small = rear->size();
    auto *zoom = rear->findChild<CxSkinButton *>(QString(), Qt::FindChildrenRecursively);
    // The first button found is only a starting value; the loop replaces it with the one that has
    // the zoom's control id.
    for (auto *b : rear->findChildren<CxSkinButton *>())
        if (b->controlId() == CVideo2Dlg::ZoomId)
            zoom = b;
    ASSERT_TRUE(zoom);
    QTest::mouseClick(zoom, Qt::LeftButton, {}, zoom->rect().center());
    EXPECT_TRUE(rear->zoomed());
    QTest::mouseClick(zoom, Qt::LeftButton, {}, zoom->rect().center());
    EXPECT_FALSE(rear->zoomed());
    // The second press brings back both the old size and the docked state, not just the size.
    EXPECT_TRUE(rear->locked());
    EXPECT_EQ(rear->size(), small);

    clickSlider(20 * 12);
    // The position that the full-screen window's own engine has to take over.
    const int before = engineMs(m_player->engine());
    click(L::FullScreen);
    ASSERT_TRUE(m_player->fullScreenWindow()->isVisible());
    EXPECT_NEAR(engineMs(m_player->fullScreenWindow()->engine()), before, 500);
    EXPECT_EQ(m_player->fullScreenWindow()->engine().State(), EngineState::Running);
    // Played on by at least 600 ms, so that on return the main engine's position can be told from
    // the one it had when full screen began.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return engineMs(m_player->fullScreenWindow()->engine()) >= before + 600; }, 5000));
    const int inFull = engineMs(m_player->fullScreenWindow()->engine());
    QTest::keyClick(m_player->fullScreenWindow(), Qt::Key_Escape);
    EXPECT_FALSE(m_player->fullScreenWindow()->isVisible());
    EXPECT_TRUE(rear->isVisible());
    // The main engine must continue from where the full-screen engine got to. The 100 ms below and
    // 600 ms above allow for an inexact seek and for time passing.
    EXPECT_GE(engineMs(m_player->engine()), inFull - 100);
    EXPECT_LT(engineMs(m_player->engine()), inFull + 600);
    EXPECT_EQ(m_player->engine().State(), EngineState::Running);
}

}  // namespace

TEST_F(PlayerEndToEnd, AnsweringNoToTheExitQuestionPlaysOn)
{
    chooseCard();
    doubleClickLine(0);
    ASSERT_EQ(c().mode(), Mode::Playing);
    m_player->closeAnswer = false;
    // False means the exit was refused. The window must still be there, and playback, stopped for
    // the question, must be running again.
    EXPECT_FALSE(m_player->closeCommand());
    EXPECT_EQ(m_player->modeWhenAsked, Mode::Paused);  // asked over a still picture
    EXPECT_EQ(c().mode(), Mode::Playing);
    EXPECT_TRUE(m_player->isVisible());
}

TEST_F(PlayerEndToEnd, ComingBackToThePlayerGivesItTheKeyboard)
{
    chooseCard();
    doubleClickLine(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_player->rearWindow()->isVisible(); }, 2000));
    CVideo2Dlg *rear = m_player->rearWindow();
    // The rear window shares the player's activation, so wait on the application's own answer.
    rear->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == rear; }, 2000));
    m_player->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == m_player.get(); }, 2000));
    // The focus must be on the player window itself and not on one of its controls, since a
    // focused button would take Space as its own click.
    EXPECT_EQ(QApplication::focusWidget(), m_player.get())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    // Sent to whatever has the focus, so the pause shows that the keyboard really reaches the
    // player.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(c().mode(), Mode::Paused);
}

TEST_F(PlayerEndToEnd, PressingTheBackgroundMovesTheWindow)
{
    const QPoint start = m_player->pos();
    const QPoint at(50, 300);  // the panel left of the picture
    // A control at this point would get the press in real use, so the point must be bare
    // background for the test to mean anything.
    ASSERT_EQ(m_player->childAt(at), nullptr);
    // Builds the events by hand, as a drag needs both the button that changed and the buttons
    // held. The global position is worked out from where the window stands at the moment of
    // sending.
    const auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, m_player->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_player.get(), &event);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // A move changes no button, hence NoButton, but reports the left one as held, which makes it a
    // drag.
    send(QEvent::MouseMove, at + QPoint(40, 25), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at + QPoint(40, 25), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_player->pos(), start + QPoint(40, 25));
}

TEST_F(PlayerEndToEnd, SliderTipsFollowTheMovedWindow)
{
    // Moved away from its starting place, so a tip placed from old window coordinates would miss
    // the slider.
    m_player->move(200, 100);
    CMySliderCtrl *volume = m_player->controls().volumeSlider();
    QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(50, volume->height() / 2));
    CColorToolTip *tip = m_player->controls().volumeTip();
    ASSERT_TRUE(tip->isVisible());
    const QPoint sliderTop = volume->mapToGlobal(QPoint(0, 0));
    // The tip ends about 3 pixels above the slider and is centred over the clicked x of 50; the
    // leeways cover rounding.
    EXPECT_NEAR(tip->geometry().bottom(), sliderTop.y() - 3, 2);
    EXPECT_NEAR(tip->geometry().center().x(), sliderTop.x() + 50, 4);
}

// The large map and the zoomed rear window on screens of several sizes: beside the player and
// whole where the screen holds both (the player moved if only that makes room), else over the
// picture with every button left free.
TEST_F(PlayerEndToEnd, CompanionsStandWholeBesideThePlayerOrClearOfItsButtons)
{
    MapWindows *maps = m_player->mapWindows();
    CLargeMapDlg *large = maps->largeWindow();
    // Both pages ready (the count alone is also set after ten seconds, ready or not).
    ASSERT_TRUE(QTest::qWaitFor([&] { return maps->smallWindow()->isPageReady() && large->isPageReady(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return maps->smallVisible(); }, 2000));
    chooseCard();
    doubleClickLine(0);
    CVideo2Dlg *rear = m_player->rearWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rear->isVisible(); }, 2000));
    // Calls the page function with size 1, which brings up the large map as a change of size from
    // the page would.
    maps->smallWindow()->callPage(QStringLiteral("changeMapSize"), {QStringLiteral("1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return large->isVisible(); }, 5000));
    click(L::MapSwitch);  // hidden until each screen's turn
    ASSERT_FALSE(large->isVisible());

    // The screen is waited for by name, because places are chosen for the screen the player is on.
    const auto placeOn = [&](const char *screen, QPoint at) {
        m_player->move(at);
        return QTest::qWaitFor([&] { return m_player->screen()->name() == QLatin1String(screen); }, 2000);
    };
    // A wait comes first because a window may get its final place a little after it shows; a
    // timeout is not an error by itself.
    const auto expectPlace = [](QWidget *window, QRect expected) {
        (void)QTest::qWaitFor([&] { return window->frameGeometry() == expected; },
                              1000);  // the check below says what differs
        EXPECT_EQ(window->frameGeometry(), expected) << window->metaObject()->className();
    };
    // Expected places, with one pixel between neighbours. On 1600 pixels, 500 + 1 + 1024 fit, so
    // the map stands at 20000 and the player moves to 20501; the rear window's 664 + 1 + 1024 =
    // 1689 do not, so it lies over the picture. On 1920 the player moves left to 231, and the rear
    // window starts at 231 + 1024 + 1 = 1256. On 2560 both fit without moving the player.
    const struct {
        const char *screen;
        QPoint player;  // centred, as the player starts
        QRect largeMap, playerWithMap;
        QRect zoomedRear, playerWithRear;
    } rows[] = {
        // too narrow for either beside: the map covers only "folder", which no place avoids
        {"1024x768",
         {10000, 84},
         {10122, 50, 500, 600},
         {10000, 84, 1024, 600},
         {10088, 115, 664, 537},
         {10000, 84, 1024, 600}},
        {"1600x1000",
         {20288, 200},
         {20000, 200, 500, 600},
         {20501, 200, 1024, 600},
         {20376, 231, 664, 537},
         {20288, 200, 1024, 600}},
        {"1920x1080",
         {30448, 240},
         {30000, 240, 500, 600},
         {30501, 240, 1024, 600},
         {31256, 240, 664, 537},
         {30231, 240, 1024, 600}},
        {"2560x1440",
         {40768, 420},
         {40267, 420, 500, 600},
         {40768, 420, 1024, 600},
         {41793, 420, 664, 537},
         {40768, 420, 1024, 600}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.screen);
        ASSERT_TRUE(placeOn(r.screen, r.player));
        click(L::MapSwitch);
        ASSERT_TRUE(large->isVisible());
        expectPlace(large, r.largeMap);
        expectPlace(m_player.get(), r.playerWithMap);
        // Hidden again, so the rear window's place is found without the map in the way.
        click(L::MapSwitch);

        // Put back to the centre, as making room for the map may have moved the player.
        ASSERT_TRUE(placeOn(r.screen, r.player));
        QTest::mouseClick(rear->button(CVideo2Dlg::ZoomId), Qt::LeftButton);
        ASSERT_TRUE(rear->zoomed());
        expectPlace(rear, r.zoomedRear);
        expectPlace(m_player.get(), r.playerWithRear);
        QTest::mouseClick(rear->button(CVideo2Dlg::ZoomId), Qt::LeftButton);
        ASSERT_FALSE(rear->zoomed());
    }
}

TEST_F(PlayerEndToEnd, TheMapFollowsTheCarAndThePlayer)
{
    MapWindows *maps = m_player->mapWindows();
    CSmallMapDlg *small = maps->smallWindow();
    CLargeMapDlg *large = maps->largeWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return maps->loadedMapCount() >= 2; }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return small->isVisible(); }, 2000)) << "mapVisible starts set";
    chooseCard();
    doubleClickLine(0);
    ASSERT_EQ(c().mode(), Mode::Playing);
    TelemetryTrack track;
    ASSERT_TRUE(TrackFileLoader::load(c().recordingPath(0), track));

    // The marker is where the track puts the car at the current second (give or take the tick).
    const auto markerOnTrack = [&] {
        // Gives an empty list while the marker isn't on the map, so the size test below covers
        // that case and a missing answer alike.
        const QVariantList at = evaluate(small, "map_google.hasLayer(marker_google) ? [marker_google.getLatLng().lat, "
                                                "marker_google.getLatLng().lng] : []")
                                    .toList();
        if (at.size() != 2)
            return false;
        // Tries the current second and the two before it, because the page may lag behind the
        // controller; the start is held at 0 early in the recording.
        for (int s = std::max(0, c().currentSecond() - 2); s <= c().currentSecond(); ++s) {
            const GeoPoint p = track.positionAt(s);
            // Seconds without a fix are left out before their coordinates are compared. 1e-5
            // degrees is about a metre of latitude, enough for rounding on the way through the
            // page.
            if (p.hasFix() && std::abs(p.latitude - at[0].toDouble()) < 1e-5
                && std::abs(p.longitude - at[1].toDouble()) < 1e-5)
                return true;
        }
        return false;
    };
    // Waits until the recording is under way, so the marker is checked while it moves and not just
    // at its first place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c().currentSecond() >= 2; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(markerOnTrack, 5000));
    clickSlider(40 * 12);  // a seek moves the map at once
    EXPECT_GE(c().currentSecond(), 35);
    EXPECT_TRUE(QTest::qWaitFor(markerOnTrack, 3000));
    EXPECT_TRUE(m_tiles.requests() > 0);

    // Space in the map window acts on the player.
    QTest::keyClick(small, Qt::Key_Space);
    EXPECT_EQ(c().mode(), Mode::Paused);
    QTest::keyClick(small, Qt::Key_Space);
    EXPECT_EQ(c().mode(), Mode::Playing);

    // Moving the player takes the small window along.
    m_player->move(40, 130);
    // The small map keeps its offset from the player, 110 to the right and 42 down: 40 + 110 = 150
    // and 130 + 42 = 172.
    EXPECT_EQ(small->frameGeometry(), QRect(150, 172, 300, 150));
    // The large window follows while docked, not while floating. This 800x800 screen has no room
    // beside the player: it lies over the picture, clear of the buttons (just left of "folder",
    // just above the rate buttons).
    small->callPage(QStringLiteral("changeMapSize"), {QStringLiteral("1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return large->isVisible(); }, 5000));
    EXPECT_EQ(large->frameGeometry(), QRect(105, 26, 500, 600));
    EXPECT_EQ(m_player->frameGeometry(), QRect(40, 130, 1024, 600));
    m_player->move(20, 140);
    // The docked map keeps its offset of 65 and -104 through the move: 105 - 40 = 85 - 20 and 26 -
    // 130 = 36 - 140.
    EXPECT_EQ(large->frameGeometry(), QRect(85, 36, 500, 600));
    // The lock button undocks the window, and the next move of the player must leave it where it
    // stands.
    QTest::mouseClick(large->button(CLargeMapDlg::MapLock), Qt::LeftButton);
    const QPoint floating = large->pos();
    m_player->move(m_player->pos() + QPoint(25, 25));
    EXPECT_EQ(large->pos(), floating);

    // Full screen hides the active map; leaving it shows the map again.
    click(L::FullScreen);
    ASSERT_TRUE(m_player->fullScreenWindow()->isVisible());
    EXPECT_FALSE(large->isVisible());
    QTest::keyClick(m_player->fullScreenWindow(), Qt::Key_Escape);
    EXPECT_TRUE(large->isVisible());

    // The map command hides and shows it, and the screenshot takes the visible map along.
    click(L::MapSwitch);
    EXPECT_FALSE(large->isVisible());
    // The choice is kept in the settings too, not just in the window's visibility.
    EXPECT_EQ(m_player->settings().mapVisible, 0);
    click(L::MapSwitch);
    EXPECT_TRUE(large->isVisible());
    const QString shot = m_dir.filePath(QStringLiteral("shot.png"));
    EXPECT_TRUE(m_player->saveScreenshot(shot));
    // The map is saved next to the screenshot under the same name with "-map" added, in the large
    // window's full size.
    EXPECT_EQ(QImage(m_dir.filePath(QStringLiteral("shot-map.png"))).size(), QSize(500, 600));
}

TEST_F(PlayerEndToEnd, PlacesAreIndexedThenTheRouteAndTheSearchPlayTheirMoments)
{
    MapWindows *maps = m_player->mapWindows();
    chooseCard();
    PlacesProgressPanel *panel = m_player->view().placesPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->text().startsWith(QStringLiteral("Indexing places"))) << qPrintable(panel->text());
    // Reading the places of a whole card can take long, hence the five minutes; the search below
    // needs them complete.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c().places().filling(); }, 300000));
    EXPECT_FALSE(panel->isVisible());

    // The first recording's drive goes to the large map (its page draws it: map_window_test).
    doubleClickLine(0);
    ASSERT_EQ(c().mode(), Mode::Playing);
    ASSERT_FALSE(c().route().empty());
    EXPECT_EQ(maps->largeWindow()->route(), c().route().toJson());
    // The route's JSON names its recordings by index under "r", so the one now playing must be
    // among them.
    EXPECT_TRUE(maps->largeWindow()->route().contains("\"r\":" + QByteArray::number(c().currentRecording())));

    // Ctrl+F: the moments near the car, one of them chosen, plays from there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c().track().positionAt(c().currentSecond()).hasFix(); }, 10000));
    // -1 means that the search window hasn't been seen yet, which keeps it apart from a search
    // that found nothing.
    int rows = -1;
    QString chosen;
    QTimer answer;
    // The search window is modal, so it is answered from a timer. The last row is chosen; with no
    // rows the choice of -1 is refused and the window is rejected, so the test can't hang in it.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *dlg = qobject_cast<CFindPlacesDlg *>(QApplication::activeModalWidget())) {
            rows = int(dlg->rows().size());
            if (rows > 0)
                chosen = dlg->rows().back().recording;
            if (!dlg->choose(rows - 1))
                dlg->reject();
        }
    });
    answer.start(50);
    QTest::keyClick(m_player.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows >= 0; }, 10000));
    answer.stop();
    ASSERT_GT(rows, 0) << "the car passed where it is";
    // Only the end of the path is compared, as the row names the recording without the card's
    // folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c().openPath().endsWith(chosen); }, 5000)) << qPrintable(chosen);
    EXPECT_EQ(c().mode(), Mode::Playing);
}
