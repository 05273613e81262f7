// Recordings of cameras that write the front and the rear camera to a file each: the engine
// plays the two files as one recording's two channels on the front's clock.
#include "EngineTestSupport.h"
#include "MediaGraph.h"
#include "PlaybackEngine.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace enginetest;

namespace {

constexpr int kSeconds = 4;

// One camera's file of the sample drive starting at 09:00:00 + `lateSeconds`.
bool makeCameraFile(const QString &path, bool rear, int lateSeconds, bool stamped)
{
    RecordingRecipe recipe;
    recipe.drive.start = QDateTime(QDate(2024, 5, 21), QTime(9, 0, 0), Qt::UTC).addSecs(lateSeconds);
    recipe.drive.durationSeconds = kSeconds;
    recipe.channels = 1;
    recipe.rearOnly = rear;
    recipe.sound = !rear;
    recipe.metadata = !rear;
    recipe.creationTime = stamped;
    return SampleRecordingWriter::write(path, recipe);
}

class TwoFileRecordingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureApp();
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        ASSERT_TRUE(makeCameraFile(front(), false, 0, true));
        ASSERT_TRUE(makeCameraFile(rear(), true, 0, true));
        ASSERT_TRUE(makeCameraFile(lateRear(), true, 1, true));
        ASSERT_TRUE(makeCameraFile(unstampedFront(), false, 0, false));
        QFile broken(brokenRear());
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a recording at all");
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString front() { return s_dir->filePath("20240521_090000_NF.mp4"); }
    static QString rear() { return s_dir->filePath("20240521_090000_NR.mp4"); }
    // Started a second after the front; its container says so too.
    static QString lateRear() { return s_dir->filePath("20240521_090001_NR.mp4"); }
    // A front whose container has no start time: only the names can place its rear.
    static QString unstampedFront() { return s_dir->filePath("20240521_090000_EF.mp4"); }
    static QString brokenRear() { return s_dir->filePath("20240521_090000_ER.mp4"); }

    void SetUp() override
    {
        m_engine.SetSoundEnabled(false);
        m_engine.AttachWindows(&m_front, &m_rear);
    }

    // Seeks and waits until both surfaces show the frames at or just after `ms`, the rear's
    // counted from its own start `rearOffsetMs` later.
    bool seekAndShow(int ms, int rearOffsetMs = 0)
    {
        m_engine.Seek(ms);
        return QTest::qWaitFor(
            [&] {
                return m_front.frameIndex() == frameAtOrAfter(ms)
                       && m_rear.frameIndex() == frameAtOrAfter(std::max(0, ms - rearOffsetMs));
            },
            5000);
    }

    static QTemporaryDir *s_dir;
    TestSink m_front{QSize(600, 450)};
    TestSink m_rear{QSize(220, 165)};
    PlaybackEngine m_engine;
};

QTemporaryDir *TwoFileRecordingTest::s_dir = nullptr;

TEST_F(TwoFileRecordingTest, APairPlaysBothCamerasOnOneClock)
{
    ASSERT_TRUE(m_engine.Open(RecordingFiles(front(), rear(), 0)));
    EXPECT_EQ(m_engine.VideoChannelCount(), 2);
    EXPECT_NEAR(double(m_engine.Duration()), kSeconds * 1000.0, 50.0);
    EXPECT_EQ(m_engine.Graph()->path(), front());
    EXPECT_EQ(m_front.frameIndex(), 0);
    EXPECT_EQ(m_front.channel(), 0);
    EXPECT_EQ(m_rear.frameIndex(), 0);
    EXPECT_EQ(m_rear.channel(), 1);  // the rear file's pictures, not the front's

    for (const int target : {2345, 1000, 0, 3960, 1500}) {
        SCOPED_TRACE(target);
        EXPECT_TRUE(seekAndShow(target));
    }

    // Playing: at every turn of the event loop (the presenter's ticks among them) both show
    // the same moment, a frame apart at most while one channel's picture is still on its way.
    ASSERT_EQ(m_engine.Run(), EngineResult::Ok);
    int worst = 0;
    int turns = 0;
    const bool ended = QTest::qWaitFor(
        [&] {
            worst = std::max(worst, std::abs(m_front.frameIndex() - m_rear.frameIndex()));
            ++turns;
            return m_engine.PositionMs() == m_engine.Duration();
        },
        10000);
    EXPECT_TRUE(ended);
    EXPECT_GT(turns, 1);
    EXPECT_LE(worst, 1);
    // It ends when both have ended: each holds its last picture.
    EXPECT_EQ(m_engine.PositionMs(), m_engine.Duration());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_front.frameIndex() == kSeconds * 30 - 1 && m_rear.frameIndex() == kSeconds * 30 - 1; }, 5000));

    // Played again from the start after the end: both files were read to their ends and rewound.
    m_engine.Pause();
    ASSERT_EQ(m_engine.Run(), EngineResult::Ok);
    m_engine.Pause();
    EXPECT_TRUE(seekAndShow(500));
}

// A rear that cannot be played leaves the front playing alone, as a one-camera recording.
TEST_F(TwoFileRecordingTest, AMissingOrBrokenRearLeavesTheFrontPlayingAlone)
{
    for (const QString &rearPath : {s_dir->filePath("20240521_090000_PR.mp4"), brokenRear(), QString()}) {
        SCOPED_TRACE(rearPath.toStdString());
        ASSERT_TRUE(m_engine.Open(RecordingFiles(front(), rearPath, 0)));
        EXPECT_EQ(m_engine.VideoChannelCount(), 1);
        EXPECT_NEAR(double(m_engine.Duration()), kSeconds * 1000.0, 50.0);
        EXPECT_EQ(m_front.frameIndex(), 0);
        m_engine.Seek(2000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_front.frameIndex() == 60; }, 5000));
        m_engine.Run();
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_engine.PositionMs() == m_engine.Duration(); }, 8000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_front.frameIndex() == kSeconds * 30 - 1; }, 5000));
    }
    // A rear damaged inside (its pictures' bytes flipped) plays what it can to the end.
    const QString damaged = s_dir->filePath("20240521_090000_MR.mp4");
    {
        QFile in(rear());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        for (qsizetype i = bytes.size() / 4; i < bytes.size() / 2; i += 97)
            bytes[i] = char(~bytes[i]);
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    ASSERT_TRUE(m_engine.Open(RecordingFiles(front(), damaged, 0)));
    m_engine.Seek(1000);
    m_engine.Run();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_engine.PositionMs() == m_engine.Duration(); }, 8000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_front.frameIndex() == kSeconds * 30 - 1; }, 5000));
    m_engine.CloseMedia();

    // A rear beside a front that holds both cameras already is not taken.
    const QString both = s_dir->filePath("both.mp4");
    ASSERT_TRUE(makeSample(both, 2, 2, false));
    ASSERT_TRUE(m_engine.Open(RecordingFiles(both, lateRear(), 1000)));
    EXPECT_EQ(m_engine.VideoChannelCount(), 2);
    EXPECT_TRUE(seekAndShow(1000));
}

// The rear is placed on the front's clock by the files' own start times where they agree with
// the names within a second, else by the names.
TEST_F(TwoFileRecordingTest, TheRearIsAlignedByTheFilesStartTimesOrByTheNames)
{
    struct Case {
        const char *what;
        QString front;
        QString rear;
        int namedOffsetMs;
        int expectedOffsetMs;
    };
    const Case cases[] = {
        {"both say a second late", front(), lateRear(), 1000, 1000},
        {"the files say a second late, the names agree within one", front(), lateRear(), 0, 1000},
        {"the files disagree with the names: the names win", front(), lateRear(), -1000, -1000},
        {"no start time in the front: by the names", unstampedFront(), lateRear(), 1000, 1000},
        {"no start time in the front, names say together", unstampedFront(), lateRear(), 0, 0},
        {"both say together", front(), rear(), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_engine.Open(RecordingFiles(c.front, c.rear, c.namedOffsetMs)));
        ASSERT_EQ(m_engine.VideoChannelCount(), 2);
        // The recording lasts until the later of the two ends.
        EXPECT_NEAR(double(m_engine.Duration()), kSeconds * 1000.0 + std::max(0, c.expectedOffsetMs), 50.0);
        for (const int target : {2000, 2500, 1000}) {
            SCOPED_TRACE(target);
            EXPECT_TRUE(seekAndShow(target, c.expectedOffsetMs))
                << "front " << m_front.frameIndex() << " rear " << m_rear.frameIndex();
        }
    }
}

// Dragging the position bar over a pair: both cameras show the front's key frame's moment, and
// the exact picture at rest; the release plays on from there with both.
TEST_F(TwoFileRecordingTest, ADragShowsBothCamerasAtTheFrontsKeyFrameAndAtRest)
{
    struct Step {
        int ms;
        bool exact;
        int frontFrame;  // key frames every second
    };
    const Step steps[] = {{2500, false, 60}, {2500, true, 75}, {1200, false, 30}, {3100, true, 93}};
    for (const int rearOffsetMs : {0, 1000}) {
        SCOPED_TRACE(rearOffsetMs);
        ASSERT_TRUE(m_engine.Open(RecordingFiles(front(), rearOffsetMs ? lateRear() : rear(), rearOffsetMs)));
        for (const Step &step : steps) {
            SCOPED_TRACE(step.ms);
            m_engine.Scrub(step.ms, step.exact);
            const int rearFrame = std::max(0, step.frontFrame - rearOffsetMs * 30 / 1000);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return m_front.frameIndex() == step.frontFrame && m_rear.frameIndex() == rearFrame; }, 5000))
                << "front " << m_front.frameIndex() << " rear " << m_rear.frameIndex();
            EXPECT_EQ(m_rear.channel(), 1);
        }
        EXPECT_TRUE(seekAndShow(2000, rearOffsetMs));
    }
}

// A rear file's decoder too slow for the recording keeps to the front's clock as a rear stream
// does: it leaves pictures out rather than falling behind, and the front is not held up.
TEST_F(TwoFileRecordingTest, ASlowRearFileDropsToKeepUpWithTheFront)
{
    ASSERT_TRUE(m_engine.Open(RecordingFiles(front(), rear(), 0)));
    MediaGraph *graph = m_engine.Graph();
    graph->setDecodeDelayForTest(VideoChannel::Rear, 100);  // 10 pictures a second for 30
    ASSERT_EQ(m_engine.Run(), EngineResult::Ok);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_engine.PositionMs() >= 3000; }, 10000));
    m_engine.Pause();
    EXPECT_GT(graph->skippedPackets(VideoChannel::Rear) + graph->lateFrames(VideoChannel::Rear), 0);
    EXPECT_EQ(graph->skippedPackets(VideoChannel::Front), 0);
}

// The next pair of a drive is cued like a one-file recording and takes over with both cameras.
TEST_F(TwoFileRecordingTest, TheNextPairIsCuedAndPlaysOnWithBothCameras)
{
    ASSERT_TRUE(m_engine.Open(RecordingFiles(front(), rear(), 0)));
    int started = 0;
    m_engine.SetNextStartedCallback([&] { ++started; });
    ASSERT_TRUE(seekAndShow(3000));
    ASSERT_TRUE(m_engine.PrepareNext(RecordingFiles(unstampedFront(), lateRear(), 1000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine.NextReady(); }, 5000));
    ASSERT_EQ(m_engine.Run(), EngineResult::Ok);
    // 1.5 s into the next pair: its rear, a second late, is half a second in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started == 1 && m_front.frameIndex() >= 45; }, 10000));
    m_engine.Pause();
    EXPECT_EQ(m_engine.Graph()->path(), unstampedFront());
    EXPECT_EQ(m_engine.VideoChannelCount(), 2);
    EXPECT_EQ(m_rear.channel(), 1);
    EXPECT_LE(std::abs(m_rear.frameIndex() - (m_front.frameIndex() - 30)), 1);
    EXPECT_TRUE(seekAndShow(2000, 1000));
}

}  // namespace
