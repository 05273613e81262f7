// Pictures while the position bar is dragged (PlaybackEngine::Scrub), on a barcoded two-channel
// recording with a key frame every 2 s, so that odd seconds lie between key frames.
#include "EngineTestSupport.h"
#include "PlaybackEngine.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

class PlaybackScrubTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureApp();
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        RecordingRecipe recipe;
        recipe.drive.start = QDateTime(QDate(2024, 5, 21), QTime(9, 0, 0));
        recipe.drive.durationSeconds = 10;
        recipe.channels = 2;
        recipe.sound = true;
        recipe.gopSeconds = 2;
        ASSERT_TRUE(SampleRecordingWriter::write(recording(), recipe));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString recording() { return s_dir->filePath("gop2.mp4"); }

    void SetUp() override
    {
        m_engine.SetSoundEnabled(false);
        m_engine.AttachWindows(&m_front, &m_rear);
        ASSERT_TRUE(m_engine.Open(recording()));
    }

    // Both surfaces come to show `frame` (the scrub's pictures follow as they are decoded).
    bool bothShow(int frame)
    {
        return QTest::qWaitFor([&] { return m_front.frameIndex() == frame && m_rear.frameIndex() == frame; }, 5000);
    }
    // Scrubs and waits for both surfaces to show `frame`; the channels' own barcodes say which
    // camera each picture is from.
    void scrubTo(int ms, bool exact, int frame)
    {
        SCOPED_TRACE(testing::Message() << "scrub " << ms << (exact ? " exact" : ""));
        m_engine.Scrub(ms, exact);
        EXPECT_TRUE(bothShow(frame)) << "front " << m_front.frameIndex() << ", rear " << m_rear.frameIndex();
        EXPECT_EQ(m_front.channel(), 0);
        EXPECT_EQ(m_rear.channel(), 1);
    }

    static QTemporaryDir *s_dir;
    TestSink m_front{QSize(320, 180)};
    TestSink m_rear{QSize(160, 120)};
    PlaybackEngine m_engine;
};

QTemporaryDir *PlaybackScrubTest::s_dir = nullptr;

TEST_F(PlaybackScrubTest, KeyFramesWhileMovingAndTheExactPictureAtRestOnBothChannels)
{
    struct Step {
        int ms;
        bool exact;
        int frame;  // 30 frames a second, key frames at 0, 60, 120, ...
    };
    const Step steps[] = {
        {7000, false, 180},  // the key frame at or before
        {3000, false, 60},   // backwards too
        {3000, true, 90},    // at rest: the picture at the thumb itself
        {6000, false, 180},  // on a key frame
        {6000, true, 180},   // which is the exact picture already
        {7000, false, 210},  // within the GOP on show its key frame changes nothing: decoded on to the thumb
        {9000, false, 240}, {10000, false, 299},  // the end, within the last GOP: decoded on to the last picture
        {1000, false, 0},   {1000, true, 30},
    };
    for (const Step &s : steps)
        scrubTo(s.ms, s.exact, s.frame);
}

TEST_F(PlaybackScrubTest, TheReleaseSeeksExactlyAndKeepsPlayingOrPaused)
{
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "playing" : "paused");
        m_engine.Seek(0);
        if (playing)
            ASSERT_EQ(m_engine.Run(), EngineResult::Ok);
        else
            m_engine.Pause();
        const EngineState state = m_engine.State();
        scrubTo(5000, false, 120);
        EXPECT_EQ(m_engine.State(), state) << "the state stays what it was during the drag";
        const int64_t during = m_engine.PositionMs();
        spin(100);
        EXPECT_EQ(m_engine.PositionMs(), during) << "the clock rests during the drag";

        QElapsedTimer clock;
        clock.start();
        m_front.logPresentations(&clock);
        m_engine.Seek(5000);
        EXPECT_EQ(m_engine.State(), state);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_front.log().empty(); }, 5000));
        EXPECT_EQ(m_front.log().front().frame, 150) << "the release's first picture is the one at its target";
        if (playing) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_front.frameIndex() > 160; }, 5000)) << "plays on";
            for (size_t i = 1; i < m_front.log().size(); ++i)
                EXPECT_GE(m_front.log()[i].frame, m_front.log()[i - 1].frame);
            EXPECT_GT(m_engine.PositionMs(), 5000);
        } else {
            EXPECT_TRUE(bothShow(150));
            spin(200);
            EXPECT_EQ(m_engine.PositionMs(), 5000);
            EXPECT_EQ(m_front.frameIndex(), 150) << "stays paused there";
        }
        m_front.logPresentations(nullptr);
        m_engine.Pause();
    }
}

TEST_F(PlaybackScrubTest, CommandsRightAfterASeekOrARelease)
{
    // A drag begun before a seek's pictures came: those late pictures are not taken for the drag's.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        m_engine.Seek(round * 1000);
        scrubTo(5000, false, 120);
    }
    // Whatever follows a release before its pictures came finds the release's target.
    m_engine.Seek(7000);
    QImage front;
    ASSERT_TRUE(m_engine.Snapshot(VideoChannel::Front, front));
    ASSERT_TRUE(FrameBarcode::read(front));
    EXPECT_EQ(FrameBarcode::read(front)->frame, 210);
    ASSERT_EQ(m_engine.Run(), EngineResult::Ok);
    m_engine.Scrub(3000, false);
    m_engine.Seek(3000);
    m_engine.Pause();  // before the release's restart is done
    EXPECT_TRUE(bothShow(90));
    spin(200);
    EXPECT_EQ(m_engine.State(), EngineState::Paused);
    EXPECT_EQ(m_engine.PositionMs(), 3000);
    EXPECT_EQ(m_front.frameIndex(), 90);
}

TEST_F(PlaybackScrubTest, AStormOfPositionsEndsOnTheLastAndOtherCommandsEndTheScrub)
{
    // Many positions with no turn of the event loop between them: the last one wins.
    for (int second = 0; second <= 9; ++second)
        m_engine.Scrub(second * 1000, false);
    m_engine.Scrub(9000, true);
    EXPECT_TRUE(bothShow(270));

    // A snapshot during the drag is the picture at the thumb.
    m_engine.Scrub(3000, false);
    QImage front;
    ASSERT_TRUE(m_engine.Snapshot(VideoChannel::Front, front));
    ASSERT_TRUE(FrameBarcode::read(front));
    EXPECT_EQ(FrameBarcode::read(front)->frame, 90);

    // Run during a drag plays on from the thumb.
    m_engine.Scrub(5000, false);
    ASSERT_EQ(m_engine.Run(), EngineResult::Ok);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_front.frameIndex() > 150; }, 5000));
    EXPECT_GE(m_engine.PositionMs(), 5000);
    m_engine.Pause();

    // Closing while a restart is under way, and scrubbing with nothing open.
    m_engine.Scrub(1000, false);
    m_engine.Scrub(7000, false);
    m_engine.CloseMedia();
    EXPECT_EQ(m_engine.State(), EngineState::NoGraph);
    m_engine.Scrub(3000, false);
    EXPECT_EQ(m_engine.State(), EngineState::NoGraph);
    ASSERT_TRUE(m_engine.Open(recording()));
    scrubTo(3000, true, 90);
}

TEST_F(PlaybackScrubTest, DamagedRecordingsNeverCrashOrHangADrag)
{
    QFile original(recording());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray good = original.readAll();
    QRandomGenerator rng(20261216);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        QByteArray bytes = good;
        for (int f = 0; f < 1 + int(rng.bounded(30)); ++f) {
            const int at = int(rng.bounded(quint32(bytes.size())));
            bytes[at] = char(bytes[at] ^ char(1 + rng.bounded(255)));
        }
        const QString path = s_dir->filePath(QStringLiteral("damaged.mp4"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        if (!m_engine.Open(path))
            continue;
        m_engine.Run();
        for (int ms : {3000, 9000, 1000, 7500})
            m_engine.Scrub(ms, false);
        spin(30);
        m_engine.Scrub(7500, true);
        spin(30);
        m_engine.Seek(7500);
        spin(30);
        m_engine.Scrub(2000, false);
        m_engine.CloseMedia();
    }
}

}  // namespace
