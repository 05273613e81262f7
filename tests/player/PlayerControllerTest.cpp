#include "PlayerController.h"
#include "AppSettings.h"
#include "FakePorts.h"
#include "MemoryLineSource.h"
#include "RecordingName.h"
#include "ReportBuilder.h"
#include "TelemetryTrack.h"
#include "TextTables.h"
#include "WriteRefusingIndex.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Mode = PlayerController::Mode;

// The report page in `folder` as text (UTF-16LE after its byte-order mark), empty when missing.
QString reportPage(const QString &folder)
{
    QFile page(folder + QStringLiteral("_report.html"));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = page.readAll().mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

// A folder with `count` empty recording files (the fake engine only checks they exist),
// alternating normal and event kinds.
class PlayerControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + QStringLiteral("/card");
        QDir().mkpath(m_folder);
        PlayerController::Ports ports;
        ports.view = &m_view;
        ports.clock = &m_clock;
        ports.mainEngine = &m_main;
        ports.fullScreenEngine = &m_full;
        ports.storage = &m_storage;
        ports.loadTrack = [this](const QString &, TelemetryTrack &track) {
            MemoryLineSource lines;
            lines.add(m_trackLine, 1000);
            if (!m_trackLine2.empty())
                lines.add(m_trackLine2, 2000);
            track.build(60, lines);
            track.setCameraStart(QDateTime(QDate(2014, 5, 21), QTime(9, 0, 0), Qt::UTC).toSecsSinceEpoch());
            return true;
        };
        m_player = std::make_unique<PlayerController>(ports, m_texts, m_settings, nullptr);
        m_player->start();
    }

    void listFolder(int count)
    {
        std::vector<RecordingRecord> recs;
        for (int i = 0; i < count; ++i) {
            RecordingRecord r;
            r.setFileName(QStringLiteral("2014052109%02d00_F").arg(i) + QStringLiteral(".mp4"));
            r.recId = 140521090000.0 + i * 100;
            r.kind = i % 2 ? RecordingKind::Event : RecordingKind::Normal;
            QFile f(m_folder + QLatin1Char('/') + r.relativePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            recs.push_back(r);
        }
        m_view.loadAnswer = recs;
        m_player->openFolder(m_folder);
    }

    // A folder of recordings named as a camera names them, a minute apart: one drive of
    // 60-s recordings.
    void listDrive(int count)
    {
        std::vector<RecordingRecord> recs;
        for (int i = 0; i < count; ++i) {
            const auto parsed =
                RecordingName::parse(QStringLiteral("240521_09%1_I0.mp4").arg(i * 100, 4, 10, QLatin1Char('0')));
            ASSERT_TRUE(parsed);
            const RecordingRecord r(QString(), parsed->baseName + QLatin1Char('.') + parsed->extension, parsed->recId,
                                    parsed->kind);
            QFile f(m_folder + QLatin1Char('/') + r.relativePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            recs.push_back(r);
        }
        m_view.loadAnswer = recs;
        m_player->openFolder(m_folder);
    }

    void tick() { m_player->onTimer(PlayerController::MainTick); }

    QTemporaryDir m_dir;
    QString m_folder;
    std::string m_trackLine;   // the one metadata line of every recording, at second 1
    std::string m_trackLine2;  // and a second one at second 2, when set
    TextTables m_texts{1};
    AppSettings m_settings;
    FakeView m_view;
    FakeClock m_clock;
    FakeEngine m_main, m_full;
    FakeStorage m_storage;
    std::unique_ptr<PlayerController> m_player;
};

TEST_F(PlayerControllerTest, ControlsFollowTheModes)
{
    // Empty at start: nothing but the folder button works.
    EXPECT_EQ(m_player->mode(), Mode::Empty);
    for (int id : {1005, 1010, 1012, 1007, 1033, 1043, 1044, 1023, 1025, 1026, 1027, 1029, 1024, 1028, 1045, 1021})
        EXPECT_FALSE(m_view.enabled.value(id, true)) << id;
    EXPECT_EQ(m_view.buttonText.value(1045), QStringLiteral("1x"));
    EXPECT_FALSE(m_view.list);

    listFolder(3);
    EXPECT_EQ(m_player->mode(), Mode::Listing);
    EXPECT_TRUE(m_view.list);
    EXPECT_TRUE(m_view.enabled.value(1007));
    EXPECT_FALSE(m_view.enabled.value(1026));

    m_player->playListItem(0);
    EXPECT_EQ(m_player->mode(), Mode::Playing);
    EXPECT_EQ(m_main.state(), EngineState::Running);
    for (int id : {1005, 1010, 1012, 1043, 1044, 1023, 1025, 1026, 1027, 1029, 1024, 1028, 1021})
        EXPECT_TRUE(m_view.enabled.value(id)) << id;
    EXPECT_FALSE(m_view.enabled.value(1045));  // normal speed already
    EXPECT_TRUE(m_clock.isActive(PlayerController::MainTick));
    EXPECT_EQ(m_clock.running.value(PlayerController::ShowRear), 200);
    EXPECT_EQ(m_view.text(PlayerViewPort::Text::Time), QStringLiteral("00:00 / 01:00"));
    EXPECT_EQ(m_view.playingLine, 0);

    m_player->fullScreenCommand();  // capture and print wait for full screen to end
    EXPECT_TRUE(m_view.full);
    EXPECT_FALSE(m_view.enabled.value(1005));
    EXPECT_FALSE(m_view.enabled.value(1010));

    m_player->keyPressed(PlayerController::Key::Space);
    EXPECT_EQ(m_player->mode(), Mode::Paused);
    EXPECT_FALSE(m_clock.isActive(PlayerController::MainTick));
    EXPECT_TRUE(m_view.visible.value(1042));
    EXPECT_FALSE(m_view.visible.value(1026));
}

// The time text's tip tells the camera clock's error where the satellites gave it.
TEST_F(PlayerControllerTest, CameraClockTip)
{
    listFolder(2);
    m_trackLine = "$GPRMC,235956.00,A,3730.0982,N,12647.3600,E,10.5,0.0,200514,,,A*00";  // camera 09:00:01
    m_player->playListItem(0);
    EXPECT_EQ(m_view.tips.value(int(PlayerViewPort::Text::Time)), QStringLiteral("Camera clock: UTC+09:00, 5 s fast"));
    m_trackLine = "$GPRMC,,V,,,,,,,,,,N";
    m_player->playListItem(1);
    EXPECT_EQ(m_view.tips.value(int(PlayerViewPort::Text::Time)), m_texts.text(TextTables::TipPlayTime));
}

TEST_F(PlayerControllerTest, RateStepsAndSoundOnlyAtNormalSpeed)
{
    listFolder(1);
    m_player->playListItem(0);
    m_player->mute();
    m_player->faster();
    m_player->faster();
    EXPECT_EQ(m_view.buttonText.value(1045), QStringLiteral("4x"));
    EXPECT_DOUBLE_EQ(m_main.rate, 4.0);
    EXPECT_DOUBLE_EQ(m_full.rate, 4.0);
    EXPECT_FALSE(m_view.enabled.value(1044));
    m_player->faster();
    EXPECT_EQ(m_player->rateIndex(), 5);
    m_player->soundOn();
    EXPECT_EQ(m_main.level, 0) << "silent off normal speed";
    m_player->slower();
    m_player->slower();
    EXPECT_EQ(m_player->rateIndex(), 3);
    EXPECT_EQ(m_main.level, PlayerRules::outputLevel(50)) << "back at normal speed the sound returns";
    m_player->slower();
    m_player->slower();
    m_player->slower();
    EXPECT_EQ(m_view.buttonText.value(1045), QStringLiteral("1/4x"));
    EXPECT_TRUE(m_view.enabled.value(1043));  // stays enabled though a press does nothing
    m_player->mute();
    m_player->normalSpeed();
    EXPECT_TRUE(m_view.visible.value(1030));
    EXPECT_EQ(m_main.level, PlayerRules::outputLevel(50));

    // A newly opened folder plays at normal speed again, with its sound, in both engines.
    m_player->faster();
    listFolder(1);
    m_player->playListItem(0);
    m_player->fullScreenCommand();
    EXPECT_EQ(m_view.buttonText.value(1045), QStringLiteral("1x"));
    EXPECT_DOUBLE_EQ(m_main.rate, 1.0);
    EXPECT_DOUBLE_EQ(m_full.rate, 1.0);
    EXPECT_EQ(m_main.level, PlayerRules::outputLevel(50));
}

TEST_F(PlayerControllerTest, StepsSliderAndTheEndOfTheList)
{
    listFolder(2);
    m_player->playListItem(0);
    m_main.posMs = 3000;
    m_player->previousStep();
    EXPECT_EQ(m_player->currentSecond(), 0);
    EXPECT_EQ(m_main.posMs, 0);

    m_player->positionClick(360, true);
    EXPECT_EQ(m_player->dragTargetSecond(), 30);
    EXPECT_EQ(m_main.posMs, 0) << "a click alone does not move the recording";
    m_player->positionDragEnd();
    EXPECT_EQ(m_main.posMs, 30000);
    EXPECT_EQ(m_view.text(PlayerViewPort::Text::Time), QStringLiteral("00:30 / 01:00"));
    EXPECT_EQ(m_player->positionHover(361), QStringLiteral("00:30"));

    m_main.posMs = 58000;
    m_player->nextStep();
    EXPECT_EQ(m_main.posMs, 60000);
    tick();
    EXPECT_EQ(m_player->playlistPosition(), 1) << "the end of a recording plays the next";
    EXPECT_EQ(m_player->mode(), Mode::Playing);

    m_main.posMs = 61000;  // beyond the duration still counts as the end
    tick();
    EXPECT_EQ(m_player->mode(), Mode::Listing);
    EXPECT_EQ(m_player->playlistPosition(), -1);
    EXPECT_EQ(m_view.playingLine, -1);
    EXPECT_EQ(m_view.selected, -1);
}

TEST_F(PlayerControllerTest, KeysAreConsumedEvenWithNothingOpen)
{
    for (auto key : {PlayerController::Key::Space, PlayerController::Key::Enter, PlayerController::Key::Escape})
        EXPECT_TRUE(m_player->keyPressed(key));
    EXPECT_EQ(m_player->mode(), Mode::Empty);
    EXPECT_EQ(m_main.state(), EngineState::NoGraph);
    EXPECT_FALSE(m_player->wheel(120)) << "no slider touched yet";
    m_player->volumeChanged(40);
    EXPECT_TRUE(m_player->wheel(240));
    EXPECT_EQ(m_player->volume(), 39);
    EXPECT_EQ(m_settings.volume, 39);
    m_player->selectListItem(0);
    EXPECT_EQ(m_player->wheelTarget(), PlayerController::WheelTarget::None);
}

TEST_F(PlayerControllerTest, FullScreenKeepsThePositionBothWays)
{
    listFolder(1);
    m_player->playListItem(0);
    m_main.posMs = 12345;
    m_player->keyPressed(PlayerController::Key::Enter);
    EXPECT_TRUE(m_view.full);
    EXPECT_EQ(m_full.posMs, 12345);
    EXPECT_EQ(m_full.state(), EngineState::Running);
    EXPECT_NE(m_main.state(), EngineState::Running);
    m_player->keyPressed(PlayerController::Key::Enter);  // two channels: camera switch
    EXPECT_EQ(m_view.cameraSwitches, 1);
    m_player->mirrorToggle(1);  // no mirroring while full screen shows
    EXPECT_FALSE(m_player->mirrorCam1());
    m_full.posMs = 20000;
    m_player->keyPressed(PlayerController::Key::Space);
    m_player->keyPressed(PlayerController::Key::Space);  // pause and play stay on the full-screen engine
    EXPECT_EQ(m_full.state(), EngineState::Running);
    m_player->keyPressed(PlayerController::Key::Escape);
    EXPECT_FALSE(m_view.full);
    EXPECT_TRUE(m_view.rear);
    EXPECT_EQ(m_main.posMs, 20000);
    EXPECT_EQ(m_main.state(), EngineState::Running);
    m_player->keyPressed(PlayerController::Key::Space);
    m_player->keyPressed(PlayerController::Key::Space);
    EXPECT_EQ(m_main.posMs, 20000) << "pause and play in the window keep the position";
}

TEST_F(PlayerControllerTest, SettingsEditorPausesAndLeavesFullScreen)
{
    listFolder(1);
    m_player->playListItem(0);
    m_player->keyPressed(PlayerController::Key::Enter);
    ASSERT_TRUE(m_view.full);
    int opened = 0;
    m_view.onSettings = [&] {
        ++opened;
        EXPECT_FALSE(m_view.full);
        EXPECT_EQ(m_player->mode(), Mode::Paused) << "no playback behind the editor";
    };
    m_player->settingsCommand();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(m_player->mode(), Mode::Playing);
    m_player->setBusy(true);
    m_player->settingsCommand();
    EXPECT_EQ(opened, 1) << "ignored while busy";
}

TEST_F(PlayerControllerTest, MirrorLabelsAndSettings)
{
    listFolder(1);
    m_player->playListItem(0);
    m_player->keyPressed(PlayerController::Key::One);
    EXPECT_EQ(m_view.buttonText.value(1016), QString(QChar(0x25D1)) + QChar(0x3000) + QStringLiteral("Camera 1"));
    EXPECT_TRUE(m_main.mirror.value(VideoChannel::Front));
    EXPECT_TRUE(m_full.mirror.value(VideoChannel::Front));
    EXPECT_EQ(m_settings.mirrorCam1, 1);
    m_player->keyPressed(PlayerController::Key::Two);
    EXPECT_TRUE(m_view.rearMirrored);
    m_player->keyPressed(PlayerController::Key::One);
    EXPECT_EQ(m_view.buttonText.value(1016), QStringLiteral("Camera 1"));
}

TEST_F(PlayerControllerTest, FiltersKeepOneKindAndSortReverses)
{
    listFolder(4);  // normal, event, normal, event
    m_player->kindFilter(RecordingKind::Normal, false);
    EXPECT_EQ(m_player->playlist(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(m_view.visible.value(1011));
    m_player->kindFilter(RecordingKind::Parking, false);
    m_player->kindFilter(RecordingKind::Event, false);  // the last kind shown stays
    EXPECT_EQ(m_player->playlist(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(m_player->filters().event);
    m_player->sortCommand();
    EXPECT_EQ(m_player->playlist(), (std::vector<int>{3, 1}));
    EXPECT_TRUE(m_view.visible.value(1031));
    EXPECT_FALSE(m_view.visible.value(1033));
    m_player->kindFilter(RecordingKind::Normal, true);
    EXPECT_EQ(m_view.lines, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(PlayerControllerTest, DrivesFoldAndEnterOnAHeaderPlaysTheDriveFromItsFirstShownRecording)
{
    listFolder(6);  // a minute apart: one drive by the names' estimate
    ASSERT_TRUE(m_view.listing);
    EXPECT_EQ(m_view.listing->drives->drives.size(), 1u);
    EXPECT_EQ(m_view.listing->rowCount(), 7);
    m_player->playListItem(4);

    // Lengths learnt: the third recording lasted 20 s, so a gap splits the drive. The lines, the
    // playing one and the open recording stay.
    const int fills = m_view.fills;
    m_player->setRecordingFacts({60, 60, 20, 60, 60, 60}, {});
    EXPECT_EQ(m_view.fills, fills + 1);
    ASSERT_EQ(m_view.listing->drives->drives.size(), 2u);
    EXPECT_EQ(m_view.lines, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(m_player->playlistPosition(), 4);
    EXPECT_EQ(m_view.playingLine, 4);
    EXPECT_EQ(m_player->mode(), Mode::Playing);
    EXPECT_EQ(m_view.listing->rowOfLine(4), 6);  // H0 0 1 2 H1 3 4

    // Folding the playing drive leaves its header; the player still steps through its recordings.
    m_player->collapseDrive(1, true);
    EXPECT_EQ(m_view.listing->rowCount(), 5);
    EXPECT_EQ(m_view.listing->rowOfLine(4), 4);
    EXPECT_EQ(m_player->playlistPosition(), 4);
    m_player->nextFile();
    EXPECT_EQ(m_player->currentRecording(), 5);
    EXPECT_EQ(m_player->mode(), Mode::Playing);
    m_player->collapseDrive(1, false);
    EXPECT_EQ(m_view.listing->rowCount(), 8);

    // Enter on a header plays the drive from its first shown recording.
    m_player->playDrive(1);
    EXPECT_EQ(m_player->currentRecording(), 3);
    EXPECT_EQ(m_view.selected, 3);
    // newest first and events only: each drive's first shown recording is its newest event
    m_player->sortCommand();
    m_player->kindFilter(RecordingKind::Normal, false);
    EXPECT_EQ(m_view.lines, (std::vector<int>{5, 3, 1}));
    m_player->playDrive(0);
    EXPECT_EQ(m_player->currentRecording(), 1);
    m_player->playDrive(1);
    EXPECT_EQ(m_player->currentRecording(), 5);
    m_player->playDrive(7);  // no such drive: nothing changes
    EXPECT_EQ(m_player->currentRecording(), 5);
    EXPECT_EQ(m_player->mode(), Mode::Playing);
}

TEST_F(PlayerControllerTest, MissingFileAndPulledCard)
{
    listFolder(3);
    m_player->playListItem(0);
    QFile::remove(m_folder + QLatin1Char('/') + m_player->recordings()[1].relativePath());
    m_player->nextFile();
    EXPECT_EQ(m_view.warnings, std::vector<TextTables::Msg>{TextTables::FileNotAvailable});
    EXPECT_EQ(m_player->mode(), Mode::Listing);
    EXPECT_EQ(m_view.lines.size(), 3u) << "the list is kept";
    EXPECT_EQ(m_view.playingLine, -1);
    m_player->playListItem(2);
    EXPECT_EQ(m_player->mode(), Mode::Playing);

    ASSERT_TRUE(QDir(m_folder).removeRecursively());
    m_player->previousFile();
    EXPECT_EQ(m_view.warnings.back(), TextTables::DiskRemoved);
    EXPECT_TRUE(m_view.placeholder);
    EXPECT_TRUE(m_player->recordings().empty());
    EXPECT_TRUE(m_player->playlist().empty());
    EXPECT_EQ(m_player->mode(), Mode::Listing);
}

TEST_F(PlayerControllerTest, BookmarksAndMemoThroughTheIndexFile)
{
    listFolder(1);
    m_player->playListItem(0);
    ASSERT_EQ(m_player->bookmarkFlags().size(), 60u);
    for (int s : {0, 10, 20})
        EXPECT_TRUE(m_player->addBookmark(m_player->openPath(), s));
    EXPECT_FALSE(m_player->addBookmark(m_player->openPath(), 60)) << "no slot past the recording";
    m_view.memoToSave = QStringLiteral("it's rainy");
    m_view.saveOnEdit = true;
    m_player->memoCommand();
    EXPECT_EQ(m_view.text(PlayerViewPort::Text::Memo), QStringLiteral("it's rainy"));
    EXPECT_EQ(m_player->mode(), Mode::Playing) << "playback resumes after the memo";

    // Reopen: memo and flags come back from the file.
    m_player->nextFile();
    m_player->playListItem(0);
    EXPECT_EQ(m_player->memo(), QStringLiteral("it's rainy"));
    EXPECT_EQ(m_player->bookmarkFlags()[10], 1);
    EXPECT_EQ(m_player->bookmarkFlags()[20], 1);

    m_main.posMs = 21000;
    m_player->previousBookmark();
    EXPECT_EQ(m_main.posMs, 10000);
    EXPECT_EQ(m_player->currentSecond(), 10);
    m_player->previousBookmark();
    EXPECT_EQ(m_main.posMs, 10000) << "second 0 is never a target";
    m_player->nextBookmark();
    EXPECT_EQ(m_main.posMs, 20000);
    EXPECT_TRUE(m_player->removeBookmark(m_player->openPath(), 20));
    EXPECT_EQ(m_player->bookmarkFlags()[20], 0);
}

TEST_F(PlayerControllerTest, AClickOnThePositionBarWithNothingOpenPutsTheThumbBackAtZero)
{
    m_player->positionClick(300, true);
    EXPECT_TRUE(m_player->positionDragging());
    m_player->positionDragEnd();
    m_player->onTimer(PlayerController::SliderRedraw);
    EXPECT_EQ(m_view.sliders.value(int(PlayerViewPort::Slider::Position), -1), 0);
    EXPECT_FALSE(m_player->positionDragging());
}

// Dragging the position bar (12 pixels a second on a 60-s recording): the engine on show gets the
// key frame of each new second the thumb reaches, the exact picture once the thumb rests (the
// window's timer, faked here), and the seek at the release; playing or paused is left alone.
struct DragCase {
    const char *name;
    bool paused;
    bool fullScreen;
};
class PlayerControllerDragTest : public PlayerControllerTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PlayerControllerDragTest, KeyFramesWhileMovingTheExactPictureAtRestAndTheSeekAtTheRelease)
{
    using Scrub = FakeEngine::Scrub;
    const DragCase c = GetParam();
    listFolder(1);
    m_player->playListItem(0);
    if (c.fullScreen)
        m_player->fullScreenCommand();
    if (c.paused)
        m_player->pause();
    FakeEngine &shown = c.fullScreen ? m_full : m_main;
    FakeEngine &other = c.fullScreen ? m_main : m_full;
    const EngineState before = shown.state();
    const Mode mode = m_player->mode();

    m_player->positionClick(120, true);
    EXPECT_TRUE(shown.scrubs.empty()) << "a press alone shows nothing yet";
    m_player->positionDragMove(121, true);  // second 10 still
    m_player->positionDragMove(241, true);  // 20
    m_player->positionDragMove(245, true);  // 20 again: nothing new to show
    EXPECT_EQ(shown.scrubs, (std::vector<Scrub>{{10000, false}, {20000, false}}));
    EXPECT_TRUE(m_clock.isActive(PlayerController::ScrubRest));
    m_player->onTimer(PlayerController::ScrubRest);
    EXPECT_FALSE(m_clock.isActive(PlayerController::ScrubRest));
    EXPECT_EQ(shown.scrubs.back(), (Scrub{20000, true}));
    m_player->positionDragMove(361, true);  // 30
    EXPECT_EQ(shown.scrubs.back(), (Scrub{30000, false}));
    EXPECT_TRUE(other.scrubs.empty());
    EXPECT_EQ(shown.posMs, 0) << "the recording moves at the release";

    m_player->positionDragEnd();
    EXPECT_FALSE(m_clock.isActive(PlayerController::ScrubRest));
    EXPECT_EQ(shown.posMs, 30000);
    EXPECT_EQ(shown.state(), before);
    EXPECT_EQ(m_player->mode(), mode);
    EXPECT_EQ(m_player->currentSecond(), 30);
    const size_t scrubs = shown.scrubs.size();
    m_player->onTimer(PlayerController::ScrubRest);  // a tick that was already on its way
    EXPECT_EQ(shown.scrubs.size(), scrubs) << "nothing is scrubbed after the release";
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerControllerDragTest,
                         ::testing::Values(DragCase{"playing", false, false}, DragCase{"paused", true, false},
                                           DragCase{"fullScreen", false, true}),
                         [](const ::testing::TestParamInfo<DragCase> &p) { return std::string(p.param.name); });

TEST_F(PlayerControllerTest, ADragWithNothingOpenShowsNothing)
{
    m_player->positionClick(120, true);
    m_player->positionDragMove(241, true);
    m_player->positionDragMove(361, true);
    listFolder(1);  // listed, nothing chosen
    m_player->positionDragMove(121, true);
    EXPECT_FALSE(m_clock.isActive(PlayerController::ScrubRest));
    m_player->onTimer(PlayerController::ScrubRest);
    m_player->positionDragEnd();
    EXPECT_TRUE(m_main.scrubs.empty());
    EXPECT_TRUE(m_full.scrubs.empty());
    EXPECT_TRUE(m_main.seeks.empty());
    EXPECT_FALSE(m_player->positionDragging());
}

TEST_F(PlayerControllerTest, TheGraphIsLoadedOnEveryOpeningAndToldOfBookmarkChanges)
{
    listFolder(2);
    const int before = m_view.graphLoads;
    m_player->playListItem(0);
    EXPECT_EQ(m_view.graphLoads, before + 1);
    EXPECT_TRUE(m_player->addBookmark(m_player->openPath(), 10));
    EXPECT_FALSE(m_player->addBookmark(m_player->openPath(), 99));
    EXPECT_TRUE(m_player->removeBookmark(m_player->openPath(), 10));
    EXPECT_EQ(m_view.graphUpdates, 2) << "only changes that happened";
    m_player->nextFile();
    EXPECT_EQ(m_view.graphLoads, before + 2);
}

// The strip shows only while a recording is open, and what it (or the memo box) writes goes to
// the recording it was made for or nowhere: the index connection outlives the recording.
TEST_F(PlayerControllerTest, TheStripShowsOnlyWhileARecordingIsOpenAndWritesOnlyForIt)
{
    EXPECT_FALSE(m_view.graphVisible) << "Empty";
    listFolder(3);
    EXPECT_FALSE(m_view.graphVisible) << "Listing";
    m_player->playListItem(0);
    EXPECT_TRUE(m_view.graphVisible);
    const QString first = m_player->openPath();
    EXPECT_EQ(first, m_player->recordingPath(0));
    EXPECT_TRUE(m_player->addBookmark(first, 10));

    m_player->playListItem(1);
    EXPECT_FALSE(m_player->addBookmark(first, 15)) << "drawn for another recording";
    EXPECT_FALSE(m_player->saveMemo(first, QStringLiteral("meant for the first")));
    EXPECT_EQ(m_player->bookmarkFlags()[15], 0);
    EXPECT_TRUE(m_player->memo().isEmpty());

    // The last line ends: Listing, nothing plays, the strip is gone and writes nothing.
    m_player->playListItem(2);
    m_main.posMs = 60000;
    tick();
    ASSERT_EQ(m_player->mode(), Mode::Listing);
    EXPECT_FALSE(m_view.graphVisible);
    EXPECT_TRUE(m_player->openPath().isEmpty());
    const QString last = m_player->recordingPath(2);
    EXPECT_FALSE(m_player->addBookmark(last, 20));
    EXPECT_FALSE(m_player->removeBookmark(last, 20));
    EXPECT_FALSE(m_player->saveMemo(last, QStringLiteral("nothing plays")));
    EXPECT_FALSE(m_player->addBookmark(QString(), 20));

    // A failed open hides it too.
    m_player->playListItem(0);
    EXPECT_TRUE(m_view.graphVisible);
    m_main.failOpen = true;
    m_player->playListItem(1);
    EXPECT_FALSE(m_view.graphVisible);
    EXPECT_EQ(m_view.warnings, std::vector<TextTables::Msg>{TextTables::FileNotAvailable})
        << "a refused write is no failure to tell";
    m_main.failOpen = false;

    // The index holds only what was written while its recording played.
    const std::pair<int, std::vector<int>> expected[] = {{0, {10}}, {1, {}}, {2, {}}};
    for (const auto &[line, seconds] : expected) {
        m_player->playListItem(line);
        std::vector<int> set;
        for (int s = 0; s < int(m_player->bookmarkFlags().size()); ++s)
            if (m_player->bookmarkFlags()[size_t(s)])
                set.push_back(s);
        EXPECT_EQ(set, seconds) << line;
        EXPECT_TRUE(m_player->memo().isEmpty()) << line;
    }
}

// On a write-protected card nothing claims to be saved: the bookmark change is told and the
// flags stay; the memo save answers no (the memo box then keeps the text) and the shown memo stays.
TEST_F(PlayerControllerTest, AWriteProtectedCardIsToldAndNothingLooksSaved)
{
    listFolder(1);
    m_player->playListItem(0);
    const QString open = m_player->openPath();
    ASSERT_TRUE(m_player->addBookmark(open, 10));
    m_view.memoToSave = QStringLiteral("before");
    m_view.saveOnEdit = true;
    m_player->memoCommand();
    ASSERT_EQ(m_view.memoSaves, std::vector<bool>{true});
    const int updates = m_view.graphUpdates;

    ASSERT_TRUE(testsupport::refuseIndexWrites(m_folder + QLatin1Char('/')));
    EXPECT_FALSE(m_player->addBookmark(open, 20));
    EXPECT_FALSE(m_player->removeBookmark(open, 10));
    EXPECT_EQ(m_view.warnings,
              (std::vector<TextTables::Msg>{TextTables::BookmarkNotSaved, TextTables::BookmarkNotRemoved}));
    EXPECT_EQ(m_player->bookmarkFlags()[20], 0);
    EXPECT_EQ(m_player->bookmarkFlags()[10], 1);
    EXPECT_EQ(m_view.graphUpdates, updates);

    m_view.memoToSave = QStringLiteral("after");
    m_player->memoCommand();
    EXPECT_EQ(m_view.memoSaves, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_player->memo(), QStringLiteral("before"));
    EXPECT_EQ(m_view.text(PlayerViewPort::Text::Memo), QStringLiteral("before"));
    EXPECT_EQ(m_player->mode(), Mode::Playing);
}

// A marker click seeks to the marker's second and pauses; past the end of a known length it
// stops at the end. Without a known length the strip counts in percent and the second is kept.
TEST_F(PlayerControllerTest, AMarkerSeeksToItsSecondAlsoWithoutAKnownLength)
{
    struct Case {
        std::int64_t durationMs;
        int second;
        int expectedMs;
    } const cases[] = {
        {60000, 25, 25000}, {60000, 70, 60000}, {500, 25, 25000}, {0, 95, 95000}, {60000, -5, 0},
    };
    listFolder(1);
    for (const Case &c : cases) {
        m_main.duration = c.durationMs;
        m_player->nextFile();
        m_player->playListItem(0);
        ASSERT_EQ(m_player->mode(), Mode::Playing);
        m_player->seekAndPause(c.second);
        EXPECT_EQ(m_main.posMs, c.expectedMs) << c.durationMs << " " << c.second;
        EXPECT_EQ(m_player->currentSecond(), c.expectedMs / 1000) << c.durationMs << " " << c.second;
        EXPECT_EQ(m_player->mode(), Mode::Paused);
    }
}

TEST_F(PlayerControllerTest, CaptureWritesEachCameraOnceWithinTheBusyTime)
{
    const QString capture = m_dir.path() + QStringLiteral("/pictures/capture");
    m_player->setCaptureFolder(capture);
    listFolder(1);
    m_player->playListItem(0);

    // two channels while playing: two pictures at their own sizes, playing on
    m_view.completeAnswer = 1;
    m_player->captureCommand();
    QStringList files = QDir(capture).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[0].endsWith("_front.jpg"));
    EXPECT_TRUE(files[1].endsWith("_rear.jpg"));
    EXPECT_EQ(files[0].left(15), files[1].left(15)) << "one time for both";
    EXPECT_EQ(QImage(capture + '/' + files[0]).size(), QSize(1280, 720));
    EXPECT_EQ(QImage(capture + '/' + files[1]).size(), QSize(640, 360));
    EXPECT_EQ(m_view.completeBoxes, 1);
    EXPECT_EQ(m_view.openedFolders, QStringList{capture});
    EXPECT_TRUE(m_view.playerEnabled);
    EXPECT_EQ(m_player->mode(), Mode::Playing);
    EXPECT_TRUE(m_player->busy());
    EXPECT_EQ(m_clock.running.value(PlayerController::ClearBusy), 3000);

    // a second press within the busy time does nothing
    m_player->captureCommand();
    EXPECT_EQ(m_view.completeBoxes, 1);
    m_player->onTimer(PlayerController::ClearBusy);
    EXPECT_FALSE(m_player->busy());
    EXPECT_FALSE(m_clock.isActive(PlayerController::ClearBusy));

    // one channel while paused: only the front picture, still paused
    for (const QString &f : files)
        QFile::remove(capture + '/' + f);
    m_main.channels = 1;
    m_player->pause();
    m_view.completeAnswer = 2;
    m_player->captureCommand();
    files = QDir(capture).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith("_front.jpg"));
    EXPECT_EQ(m_player->mode(), Mode::Paused);
    EXPECT_EQ(m_view.openedFolders.size(), 1);
}

// The print command's sequence: paused and disabled under the wait box, pictures after timer 9,
// the page and its preview after timer 7, and playback left paused.
TEST_F(PlayerControllerTest, PrintMakesOneReportOfTheMomentAndLeavesPlaybackPaused)
{
    const QString temp = m_dir.path() + QStringLiteral("/temp/");
    m_player->setReportFolder(temp);
    m_trackLine = "$GPRMC,000001.00,A,3730.0982,N,12647.3600,E,10.5,0.0,200514,,,A*00";
    listFolder(1);
    m_player->playListItem(0);
    m_main.posMs = 1500;
    tick();
    ASSERT_EQ(m_player->currentSecond(), 1);

    m_player->printCommand();
    EXPECT_EQ(m_player->mode(), Mode::Paused);
    EXPECT_TRUE(m_player->busy());
    EXPECT_EQ(m_clock.running.value(PlayerController::ClearBusy), 6000);
    EXPECT_FALSE(m_view.playerEnabled);
    EXPECT_TRUE(m_view.smallMapHidden);
    EXPECT_EQ(m_view.waitBoxes, 1);
    ASSERT_EQ(m_view.reportMapCalls.size(), 1u);
    EXPECT_TRUE(m_view.reportMapCalls[0].hasTrack);
    EXPECT_NEAR(m_view.reportMapCalls[0].lat, 37.501637, 1e-6);
    EXPECT_NEAR(m_view.reportMapCalls[0].lng, 126.789333, 1e-6);
    EXPECT_EQ(m_clock.running.value(PlayerController::ReportPictures), 1000);

    // A second print, and a capture, within the six seconds do nothing.
    m_player->printCommand();
    m_view.completeAnswer = 2;
    m_player->captureCommand();
    EXPECT_EQ(m_view.waitBoxes, 1);
    EXPECT_EQ(m_view.completeBoxes, 0);

    m_player->onTimer(PlayerController::ReportPictures);
    EXPECT_FALSE(m_clock.isActive(PlayerController::ReportPictures));
    EXPECT_EQ(m_view.waitBoxesClosed, 1);
    EXPECT_FALSE(m_view.smallMapHidden);
    EXPECT_EQ(QImage(temp + QStringLiteral("_screen_front.bmp")).size(), QSize(1280, 720));
    EXPECT_EQ(QImage(temp + QStringLiteral("_screen_rear.bmp")).size(), QSize(640, 360));
    EXPECT_FALSE(m_view.playerEnabled);
    EXPECT_EQ(m_clock.running.value(PlayerController::ReportStep), 100);

    m_player->onTimer(PlayerController::ReportStep);
    EXPECT_FALSE(m_clock.isActive(PlayerController::ReportStep));
    EXPECT_EQ(m_view.mapPictures, QStringList{temp + QStringLiteral("_map.bmp")});
    EXPECT_EQ(m_view.previews, QStringList{temp + QStringLiteral("_report.html")});
    EXPECT_TRUE(m_view.playerEnabled);
    EXPECT_EQ(m_player->mode(), Mode::Paused);
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("_dot.gif")));
    const QString text = reportPage(temp);
    EXPECT_TRUE(text.contains(QStringLiteral("_screen_rear.bmp")));
    EXPECT_TRUE(text.contains(QStringLiteral("<td>37.501637</td>")));
    EXPECT_TRUE(text.contains(QStringLiteral("(00:01)")));

    // Once busy clears, printing works again.
    m_player->onTimer(PlayerController::ClearBusy);
    m_player->printCommand();
    EXPECT_EQ(m_view.waitBoxes, 2);
}

// The page and the report map are of the second the report's pictures show, also when the
// position has moved since the last tick; the page is the one ReportBuilder makes of it, as
// norvane-cli report's is.
TEST_F(PlayerControllerTest, PrintTakesThePageAndTheMapFromTheSecondOfItsPictures)
{
    const QString temp = m_dir.path() + QStringLiteral("/temp/");
    m_player->setReportFolder(temp);
    m_trackLine = "$GPRMC,000001.00,A,3730.0982,N,12647.3600,E,10.5,0.0,200514,,,A*00";
    listFolder(1);
    m_player->playListItem(0);
    ASSERT_TRUE(m_player->track().positionAt(1).hasFix());
    ASSERT_FALSE(m_player->track().positionAt(2).hasFix());
    m_main.posMs = 1500;
    tick();
    ASSERT_EQ(m_player->currentSecond(), 1);
    m_main.posMs = 2500;  // no tick since

    m_player->printCommand();
    m_player->onTimer(PlayerController::ReportPictures);
    m_player->onTimer(PlayerController::ReportStep);
    ASSERT_EQ(m_player->printSecond(), 2);
    const ReportBuilder expected(temp, {m_player->recordingPath(0), 2, 2, m_texts.languageIndex(), m_player->memo()},
                                 m_player->track());
    const QString page = reportPage(temp);
    EXPECT_EQ(page, ReportPageWriter::page(expected.inputs()));
    EXPECT_TRUE(page.contains(QStringLiteral("(00:02)")));
    EXPECT_FALSE(page.contains(QStringLiteral("37.501637"))) << "the fix of second 1";
    ASSERT_EQ(m_view.reportMapCalls.size(), 1u);
    EXPECT_EQ(m_view.reportMapCalls[0].lat, 0.0);
    EXPECT_EQ(m_view.reportMapCalls[0].lng, 0.0);
}

TEST_F(PlayerControllerTest, PrintWithinThreeSecondsOfCaptureIsIgnored)
{
    m_player->setReportFolder(m_dir.path() + QStringLiteral("/temp"));
    m_player->setCaptureFolder(m_dir.path() + QStringLiteral("/capture"));
    listFolder(1);
    m_player->playListItem(0);
    m_player->captureCommand();
    EXPECT_EQ(m_clock.running.value(PlayerController::ClearBusy), 3000);
    m_player->printCommand();
    EXPECT_EQ(m_view.waitBoxes, 0);
    m_player->onTimer(PlayerController::ClearBusy);
    m_player->printCommand();
    EXPECT_EQ(m_view.waitBoxes, 1);
}

TEST_F(PlayerControllerTest, OneCameraReportHasNoRearPictureAndNoMapWithoutAFix)
{
    const QString temp = m_dir.path() + QStringLiteral("/temp/");
    m_player->setReportFolder(temp);
    m_main.channels = 1;
    listFolder(1);
    m_player->playListItem(0);
    m_player->printCommand();
    EXPECT_TRUE(m_view.reportMapCalls.at(0).hasTrack);
    EXPECT_EQ(m_view.reportMapCalls.at(0).lat, 0.0);
    m_player->onTimer(PlayerController::ReportPictures);
    m_player->onTimer(PlayerController::ReportStep);
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("_screen_front.bmp")));
    EXPECT_FALSE(QFile::exists(temp + QStringLiteral("_screen_rear.bmp")));
    const QString text = reportPage(temp);
    EXPECT_FALSE(text.contains(QStringLiteral("_screen_rear")));
    EXPECT_TRUE(text.contains(QStringLiteral("No Map\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("width: 600px")));
}

TEST_F(PlayerControllerTest, AnUnwritableCaptureFolderIsToldAndNotCalledComplete)
{
    QFile blocker(m_dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_player->setCaptureFolder(blocker.fileName() + QStringLiteral("/capture"));  // under a file
    listFolder(1);
    m_player->playListItem(0);
    m_player->captureCommand();
    EXPECT_EQ(m_view.warnings, std::vector<TextTables::Msg>{TextTables::CaptureFailed});
    EXPECT_EQ(m_view.completeBoxes, 0);
    EXPECT_TRUE(m_view.playerEnabled);
    EXPECT_EQ(m_player->mode(), Mode::Playing);
}

// Where no file manager could be started, "Open" says where the pictures are instead.
TEST_F(PlayerControllerTest, WithoutAFileManagerOpenSaysWhereThePicturesAre)
{
    const QString capture = m_dir.path() + QStringLiteral("/pictures");
    m_player->setCaptureFolder(capture);
    listFolder(1);
    m_player->playListItem(0);
    struct Case {
        bool opens;
        int answer;
        QStringList notices;
    } const cases[] = {
        {true, 1, {}},
        {false, 2, {}},  // "Close": nothing to say
        {false, 1, {QStringLiteral("The pictures are in this folder:|") + capture}},
    };
    for (const Case &c : cases) {
        m_view.notices.clear();
        m_view.fileManagerOpens = c.opens;
        m_view.completeAnswer = c.answer;
        m_player->onTimer(PlayerController::ClearBusy);
        m_player->captureCommand();
        EXPECT_EQ(m_view.notices, c.notices) << c.opens << c.answer;
        EXPECT_TRUE(m_view.playerEnabled);
    }
}

TEST_F(PlayerControllerTest, FolderChoiceCancelResumesAndEmptyFolderStaysEmpty)
{
    listFolder(1);
    m_player->playListItem(0);
    m_view.folderAnswer.clear();
    m_player->folderCommand();
    EXPECT_EQ(m_player->mode(), Mode::Playing);
    m_view.folderAnswer = m_dir.path();
    m_view.loadAnswer.reset();
    m_player->folderCommand();
    EXPECT_EQ(m_player->mode(), Mode::Empty);
    EXPECT_EQ(m_main.state(), EngineState::NoGraph) << "the open recording was stopped";
    EXPECT_EQ(m_player->recordingFolder(), m_dir.path() + QLatin1Char('/'));
    EXPECT_EQ(m_settings.lastFolder, m_dir.path() + QLatin1Char('/'));
    m_player->setBusy(true, 3000);
    m_player->folderCommand();  // ignored while busy
    EXPECT_EQ(m_clock.running.value(PlayerController::ClearBusy), 3000);
    m_player->onTimer(PlayerController::ClearBusy);
    EXPECT_FALSE(m_player->busy());
}

// I and O mark the position of the open recording (decimals kept); the bar shows the band.
TEST_F(PlayerControllerTest, KeysMarkTheOpenRecordingAndTheBarShowsTheSpan)
{
    using Key = PlayerController::Key;
    listFolder(3);
    EXPECT_TRUE(m_player->keyPressed(Key::MarkStart));
    EXPECT_TRUE(m_player->clipMarks().isEmpty()) << "nothing open, nothing marked";

    m_player->playListItem(0);
    m_main.posMs = 10500;
    m_player->keyPressed(Key::MarkStart);
    ASSERT_TRUE(m_player->clipMarks().start());
    EXPECT_EQ(m_player->clipMarks().start()->recording, m_player->recordingPath(0));
    EXPECT_DOUBLE_EQ(m_player->clipMarks().start()->second, 10.5);
    EXPECT_EQ(m_view.band, std::make_pair(126, 126)) << "a mark alone: 12 pixels a second";

    m_player->pause();
    m_main.posMs = 20000;
    m_player->keyPressed(Key::MarkEnd);
    EXPECT_TRUE(m_player->clipMarks().complete());
    EXPECT_EQ(m_view.band, std::make_pair(126, 240));
}

// The marks stay while the player moves on (the end of a recording too) and go with the folder.
TEST_F(PlayerControllerTest, MarksLastAcrossRecordingsUntilAnotherFolder)
{
    listFolder(3);
    m_player->playListItem(0);
    m_main.posMs = 50000;
    m_player->markStart();
    m_main.posMs = 60000;
    tick();  // the end: the next recording plays
    ASSERT_EQ(m_player->currentRecording(), 1);
    EXPECT_EQ(m_view.band, std::make_pair(-1, -1)) << "no end yet: the start's recording only";
    m_main.posMs = 5000;
    m_player->markEnd();
    ASSERT_TRUE(m_player->clipMarks().complete());
    EXPECT_EQ(m_player->clipMarks().end()->recording, m_player->recordingPath(1));
    EXPECT_EQ(m_view.band, std::make_pair(0, 60)) << "from the bar's start";

    m_player->previousFile();
    ASSERT_EQ(m_player->currentRecording(), 0);
    EXPECT_EQ(m_view.band, std::make_pair(600, 720)) << "to the bar's end";
    m_player->stop();
    EXPECT_TRUE(m_player->clipMarks().complete());

    m_player->openFolder(m_folder);
    EXPECT_TRUE(m_player->clipMarks().isEmpty());
    EXPECT_EQ(m_view.band, std::make_pair(-1, -1));
}

// The position bar's menu: what it offers in each state, and each choice carried out; the export
// runs over a paused player that plays on after it.
TEST_F(PlayerControllerTest, PositionMenuOffersAndRunsTheClipCommands)
{
    using Command = PlayerViewPort::ClipCommand;
    m_player->positionMenu();
    EXPECT_TRUE(m_view.menus.empty()) << "no folder, no menu";

    listFolder(3);
    m_player->positionMenu();
    ASSERT_EQ(m_view.menus.size(), 1u);
    EXPECT_FALSE(m_view.menus.back().markStart || m_view.menus.back().markEnd || m_view.menus.back().clearMarks
                 || m_view.menus.back().exportClip);

    m_player->playListItem(0);
    const struct {
        const char *what;
        int posMs;
        std::optional<Command> answer;
        bool clearOffered, exportOffered;
    } steps[] = {
        {"start", 30000, Command::MarkStart, false, false},
        {"end before the start", 20000, Command::MarkEnd, true, false},
        {"end after it", 40000, Command::MarkEnd, true, false},
        {"nothing chosen", 45000, std::nullopt, true, true},
    };
    for (const auto &step : steps) {
        m_main.posMs = step.posMs;
        m_view.menuAnswer = step.answer;
        m_player->positionMenu();
        ASSERT_FALSE(m_view.menus.empty());
        EXPECT_TRUE(m_view.menus.back().markStart && m_view.menus.back().markEnd) << step.what;
        EXPECT_EQ(m_view.menus.back().clearMarks, step.clearOffered) << step.what;
        EXPECT_EQ(m_view.menus.back().exportClip, step.exportOffered) << step.what;
    }
    EXPECT_DOUBLE_EQ(m_player->clipMarks().end()->second, 40);

    m_view.exportAvailable = false;
    m_player->positionMenu();
    EXPECT_FALSE(m_view.menus.back().exportClip) << "a window without the export job offers none";
    m_player->exportClipCommand();
    EXPECT_TRUE(m_view.exports.empty());

    m_view.exportAvailable = true;
    std::optional<Mode> modeDuringExport;
    m_view.onExport = [&] { modeDuringExport = m_player->mode(); };
    m_view.menuAnswer = Command::ExportClip;
    m_player->positionMenu();
    ASSERT_EQ(m_view.exports.size(), 1u);
    EXPECT_DOUBLE_EQ(m_view.exports[0].start()->second, 30);
    EXPECT_DOUBLE_EQ(m_view.exports[0].end()->second, 40);
    EXPECT_EQ(modeDuringExport, Mode::Paused);
    EXPECT_EQ(m_player->mode(), Mode::Playing);

    m_view.menuAnswer = Command::ClearMarks;
    m_player->positionMenu();
    EXPECT_TRUE(m_player->clipMarks().isEmpty());
    EXPECT_EQ(m_view.band, std::make_pair(-1, -1));
}

// Cameras that write the front and the rear to a file each: every opening of a pair (the list,
// full screen, the cue of the drive's next) hands the engine both files with the names' offset;
// a front without a rear goes alone.
TEST_F(PlayerControllerTest, APairsRearFileGoesToTheEngineWithItsFront)
{
    std::vector<RecordingRecord> recs;
    const char *names[] = {"20240521_090000_NF.mp4", "20240521_090100_NF.mp4", "20240521_090200_NF.mp4"};
    for (int i = 0; i < 3; ++i) {
        const auto parsed = RecordingName::parse(QString::fromLatin1(names[i]));
        ASSERT_TRUE(parsed);
        RecordingRecord r(QString(), QString::fromLatin1(names[i]), parsed->recId, parsed->kind);
        if (i < 2)
            r.setRear(i, false);  // the second's rear started a second after its front
        QFile f(m_folder + QLatin1Char('/') + r.relativePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        recs.push_back(r);
    }
    m_view.loadAnswer = recs;
    m_main.cueing = true;
    m_player->openFolder(m_folder);
    m_player->playListItem(0);
    EXPECT_EQ(m_main.path, m_folder + QStringLiteral("/20240521_090000_NF.mp4"));
    EXPECT_EQ(m_main.rear, m_folder + QStringLiteral("/20240521_090000_NR.mp4"));
    EXPECT_EQ(m_main.rearOffsetMs, 0);
    m_player->fullScreenCommand();
    EXPECT_EQ(m_full.path, m_main.path);
    EXPECT_EQ(m_full.rear, m_main.rear);
    m_player->fullScreenCommand();

    m_main.posMs = 57000;
    tick();
    ASSERT_EQ(m_main.cued, m_folder + QStringLiteral("/20240521_090100_NF.mp4"));
    m_main.playOnIntoCue(0);
    EXPECT_EQ(m_player->currentRecording(), 1);
    EXPECT_EQ(m_main.rear, m_folder + QStringLiteral("/20240521_090101_NR.mp4"));
    EXPECT_EQ(m_main.rearOffsetMs, 1000);

    m_player->nextFile();
    EXPECT_EQ(m_main.path, m_folder + QStringLiteral("/20240521_090200_NF.mp4"));
    EXPECT_EQ(m_main.rear, QString());
}

// ---- a drive plays on from one recording into the next -----------------------------------------

// listDrive's recordings start a minute apart and last 60 s: one drive. In its last seconds the
// next is cued in the engine; once the engine played on into it, the player shows it as after a
// next file (line, title, time, bar, notes, track), without closing or opening the engine.
TEST_F(PlayerControllerTest, WithinADriveTheNextRecordingIsCuedAndFollowedWithoutReopening)
{
    m_trackLine = "$GPRMC,000001.00,A,3730.0982,N,12647.3600,E,10.5,0.0,200514,,,A*00";
    m_trackLine2 = "$GPRMC,000002.00,A,3730.0982,N,12647.4200,E,10.5,0.0,200514,,,A*00";
    m_main.cueing = true;
    listDrive(3);
    m_player->playListItem(0);
    EXPECT_EQ(m_view.text(PlayerViewPort::Text::Drive), QString()) << "the drive so far is this recording";
    m_main.posMs = 54000;
    tick();
    EXPECT_TRUE(m_main.cued.isEmpty()) << "six seconds before the end is too early";
    m_main.posMs = 56000;
    tick();
    ASSERT_EQ(m_main.cued, m_player->recordingPath(1));
    m_main.posMs = 60000;
    tick();
    EXPECT_EQ(m_player->currentRecording(), 0) << "at the end the engine, not the tick, moves on";
    tick();

    const int opens = m_main.opens;
    m_main.playOnIntoCue(40);
    EXPECT_EQ(m_main.opens, opens);
    EXPECT_EQ(m_player->mode(), Mode::Playing);
    EXPECT_EQ(m_player->playlistPosition(), 1);
    EXPECT_EQ(m_player->currentRecording(), 1);
    EXPECT_EQ(m_player->openPath(), m_player->recordingPath(1));
    EXPECT_EQ(m_view.playingLine, 1);
    EXPECT_EQ(m_view.selected, 1);
    EXPECT_EQ(m_view.text(PlayerViewPort::Text::Title), QStringLiteral("240521_090100_I0.mp4"));
    EXPECT_EQ(m_view.text(PlayerViewPort::Text::Time), QStringLiteral("00:00 / 01:00"));
    EXPECT_EQ(m_player->sliderThumbPixel(), 0);
    EXPECT_TRUE(m_view.mainVideo);
    EXPECT_TRUE(m_view.enabled.value(PlayerIds::Memo));
    EXPECT_TRUE(m_clock.isActive(PlayerController::MainTick));
    EXPECT_FALSE(m_player->track().isEmpty());
    // The recording's own figures, and beside them the drive's: two recordings' distance.
    EXPECT_EQ(m_view.text(PlayerViewPort::Text::Distance), QStringLiteral("0.09 km "));
    EXPECT_EQ(m_view.text(PlayerViewPort::Text::Drive), QStringLiteral("Drive : 0.18 km  19 / 19 km/h "));

    // And on into the third: the drive counts three.
    m_main.posMs = 57000;
    tick();
    ASSERT_EQ(m_main.cued, m_player->recordingPath(2));
    m_main.playOnIntoCue(0);
    EXPECT_EQ(m_player->currentRecording(), 2);
    EXPECT_EQ(m_view.text(PlayerViewPort::Text::Drive), QStringLiteral("Drive : 0.27 km  19 / 19 km/h "));

    // A recording chosen from the list starts a drive afresh.
    m_player->playListItem(1);
    EXPECT_EQ(m_view.text(PlayerViewPort::Text::Drive), QString());

    // A cue the engine does not move on to (it stays at the end) gives way to the next file
    // after a few ticks.
    m_main.posMs = 57000;
    tick();
    ASSERT_EQ(m_main.cued, m_player->recordingPath(2));
    m_main.posMs = 60000;
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(m_player->currentRecording(), 1);
    tick();
    EXPECT_EQ(m_player->currentRecording(), 2);
    EXPECT_EQ(m_main.path, m_player->recordingPath(2));
}

// Without a cue the next recording is closed and opened as always: across a gap between
// recordings (a new drive), after the user's seek took the cue back, in full screen, and in the
// newest-first order (the next line is the drive's earlier recording). The drive's figures go
// on where the next continues the drive.
TEST_F(PlayerControllerTest, AGapOrTheUsersCommandLeavesTheNextFileToCloseAndOpen)
{
    struct Case {
        const char *name;
        std::function<void()> setUp;       // before the first recording opens
        std::function<void()> nearTheEnd;  // three seconds before its end, after a main tick
        bool driveGoesOn;
    };
    const std::vector<Case> cases = {
        {"a gap of ten seconds", [this] { m_main.duration = 50000; }, [] {}, false},
        {"a seek takes the cue back", [] {},
         [this] {
             EXPECT_FALSE(m_main.cued.isEmpty());
             m_player->seekAndPause(59);
             m_player->play();
         },
         true},
        {"full screen", [] {},
         [this] {
             EXPECT_FALSE(m_main.cued.isEmpty());
             m_player->fullScreenCommand();
         },
         true},
        {"newest first", [this] { m_player->sortCommand(); }, [] {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_main = FakeEngine();
        m_full = FakeEngine();
        m_main.cueing = m_full.cueing = true;
        listDrive(3);
        c.setUp();
        m_player->playListItem(0);
        const int first = m_player->currentRecording();
        m_main.posMs = m_full.posMs = int(m_main.duration) - 3000;
        tick();
        c.nearTheEnd();
        EXPECT_TRUE(m_main.cued.isEmpty());
        EXPECT_TRUE(m_full.cued.isEmpty());
        const int opens = m_main.opens + m_full.opens;
        m_main.posMs = m_full.posMs = int(m_main.duration);
        tick();
        EXPECT_EQ(m_player->playlistPosition(), 1);
        EXPECT_NE(m_player->currentRecording(), first);
        EXPECT_GT(m_main.opens + m_full.opens, opens) << "the next file is opened";
        EXPECT_EQ(m_view.text(PlayerViewPort::Text::Drive).isEmpty(), !c.driveGoesOn);
        if (m_view.full)
            m_player->fullScreenCommand();
        m_player->stop();
    }
}

}  // namespace

TEST_F(PlayerControllerTest, PlayAtListsTheKindAgainOpensTheRecordingAndSeeks)
{
    listFolder(4);  // normal, event, normal, event
    m_player->kindFilter(RecordingKind::Event, false);
    ASSERT_EQ(m_player->playlist(), (std::vector<int>{0, 2}));

    struct Case {
        int recording;
        int second;
        bool played;
        int seekMs;  // where the engine went; -1: nothing opened
    } cases[] = {
        {3, 30, true, 30000},   // an event: listed again, then opened and moved
        {3, 45, true, 45000},   // the open recording: only moved
        {0, 600, true, 60000},  // beyond its end: its last second
        {2, -5, true, 0},       // before its start: its first
        {4, 10, false, -1},     // the folder has no such recording
        {-1, 10, false, -1},
    };
    for (const Case &c : cases) {
        const QString before = m_main.path;
        EXPECT_EQ(m_player->playAt(c.recording, c.second), c.played) << c.recording;
        if (!c.played) {
            EXPECT_EQ(m_main.path, before) << c.recording;
            continue;
        }
        EXPECT_EQ(m_player->currentRecording(), c.recording);
        EXPECT_EQ(m_main.path, m_player->recordingPath(c.recording));
        EXPECT_EQ(m_player->mode(), Mode::Playing);
        ASSERT_FALSE(m_main.seeks.empty());
        EXPECT_EQ(m_main.seeks.back(), c.seekMs) << c.recording;
        EXPECT_EQ(m_player->currentSecond(), c.seekMs / 1000);
        const int line = m_player->playlistPosition();
        ASSERT_GE(line, 0);
        EXPECT_EQ(m_player->playlist()[size_t(line)], c.recording);
        EXPECT_EQ(m_view.playingLine, line);
    }
    EXPECT_TRUE(m_player->filters().event) << "the event kind is listed again";
    EXPECT_EQ(m_player->playlist(), (std::vector<int>{0, 1, 2, 3}));

    // The search windows' choice plays the same way, named by the recording's path.
    m_view.findAnswer = PlayerViewPort::PlaceMoment{m_player->recordings()[1].relativePath(), 12};
    m_player->findPlacesCommand(PlaceSearch::Point{37.5, 127.0});
    EXPECT_EQ(m_player->currentRecording(), 1);
    EXPECT_EQ(m_main.seeks.back(), 12000);
    ASSERT_EQ(m_view.findPoints.size(), 1u);
    ASSERT_TRUE(m_view.findPoints[0].has_value());
    EXPECT_DOUBLE_EQ(m_view.findPoints[0]->longitude, 127.0);
    m_view.goToAnswer = PlayerViewPort::PlaceMoment{m_player->recordings()[2].relativePath(), 7};
    m_player->goToCommand();
    EXPECT_EQ(m_player->currentRecording(), 2);
    EXPECT_EQ(m_main.seeks.back(), 7000);
    m_view.goToAnswer = PlayerViewPort::PlaceMoment{QStringLiteral("gone.mp4"), 7};
    m_player->goToCommand();
    EXPECT_EQ(m_player->currentRecording(), 2) << "a recording the folder lacks changes nothing";
}

TEST_F(PlayerControllerTest, PlayAtOpensAgainALineLeftMarkedWithNothingOpen)
{
    listFolder(2);
    m_player->playListItem(1);
    m_player->stop();
    m_player->nextFile();  // past the end: back to listing, nothing open
    ASSERT_FALSE(m_player->engineOpen());
    EXPECT_TRUE(m_player->playAt(1, 20));
    EXPECT_EQ(m_main.path, m_player->recordingPath(1));
    EXPECT_EQ(m_main.seeks.back(), 20000);
}
