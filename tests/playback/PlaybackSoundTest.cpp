#include "AudioOutput.h"
#include "EngineTestSupport.h"
#include "MediaGraph.h"
#include "PlaybackEngine.h"
#include "VideoChannel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace enginetest;

namespace {

int peak(const QByteArray &pcm)
{
    const auto *s = reinterpret_cast<const int16_t *>(pcm.constData());
    int best = 0;
    for (qsizetype i = 0; i < pcm.size() / 2; ++i)
        best = std::max(best, std::abs(int(s[i])));
    return best;
}

// Waits (at most 5 s) until the last 0.2 s the recorder wrote are silent: on a loaded machine
// the sink still drains an earlier play for a while, and that sound is not this play's.
void waitForSilence(const QString &file)
{
    constexpr qint64 kWindow = 48000 * 4 / 5;  // 0.2 s of 16-bit stereo
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        spin(100);
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || f.size() < kWindow)
            continue;
        f.seek((f.size() - kWindow) & ~qint64(3));
        if (peak(f.readAll()) < 50)
            return;
    }
}

// Records the null sink's monitor while `play` runs and returns the 16-bit samples played
// during `play` (the recorder writes to a file, read afterwards).
QByteArray recordMonitor(const QString &file, const std::function<void()> &play)
{
    QProcess parec;
    parec.setStandardOutputFile(file, QIODevice::Truncate);
    parec.start("parec",
                {"-d", "norvane_null.monitor", "--format=s16le", "--rate=48000", "--channels=2", "--latency-msec=20"});
    if (!parec.waitForStarted(3000))
        return {};
    spin(300);  // let the recorder settle
    waitForSilence(file);
    const qint64 before = QFileInfo(file).size();
    play();
    spin(300);
    parec.terminate();
    parec.waitForFinished(2000);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    f.seek(before & ~qint64(3));
    return f.readAll();
}

class PlaybackSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        QProcess info;
        info.start("pactl", {"info"});
        if (!info.waitForFinished(3000) || info.exitCode() != 0)
            GTEST_SKIP() << "no PulseAudio server (scripts/start-sound.sh starts one)";
        QProcess sinks;
        sinks.start("pactl", {"list", "short", "sinks"});
        sinks.waitForFinished(3000);
        if (!sinks.readAllStandardOutput().contains("norvane_null"))
            GTEST_SKIP() << "no norvane_null sink";
        if (!AudioOutput::deviceAvailable())
            GTEST_SKIP() << "Qt sees no sound device";
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("sound.mp4");
        ASSERT_TRUE(SampleRecordingWriter::writeSmall(m_path, 6, 2));
        m_engine.AttachWindows(&m_front, &m_rear);
    }

    QTemporaryDir m_dir;
    QString m_path;
    TestSink m_front{QSize(320, 180)};
    TestSink m_rear{QSize(160, 120)};
    PlaybackEngine m_engine;
};

TEST_F(PlaybackSoundTest, RateOnePlaysSoundAndOtherRatesAreSilent)
{
    ASSERT_TRUE(m_engine.Open(m_path));
    int64_t afterOneSecond = 0;
    const QByteArray normal = recordMonitor(m_dir.filePath("normal.pcm"), [&] {
        m_engine.Run();
        spin(1000);
        afterOneSecond = m_engine.PositionMs();
        // A null sink may hold a couple of seconds before its monitor sees them: keep playing.
        spin(2500);
        m_engine.Pause();
    });
    ASSERT_GT(normal.size(), 19200);
    EXPECT_GT(peak(normal), 1000);
    // The sound drove the clock: about one second of media time went by.
    EXPECT_NEAR(double(afterOneSecond), 1000.0, 250.0);

    m_engine.Seek(0);
    m_engine.SetRate(2.0);
    const QByteArray fast = recordMonitor(m_dir.filePath("fast.pcm"), [&] {
        m_engine.Run();
        spin(1000);
        m_engine.Pause();
    });
    EXPECT_FALSE(m_engine.Graph() && m_engine.Graph()->soundActive());
    EXPECT_LT(peak(fast), 50);  // nothing, or zeros
    EXPECT_NEAR(double(m_engine.PositionMs()), 2000.0, 300.0);
}

// The longest run of silent sample frames (both channels below `level`) between the first and
// the last sound in 16-bit stereo `pcm`.
qsizetype longestSilence(const QByteArray &pcm, int level)
{
    const auto *s = reinterpret_cast<const int16_t *>(pcm.constData());
    const qsizetype frames = pcm.size() / 4;
    qsizetype longest = 0;
    qsizetype run = 0;
    bool heard = false;
    for (qsizetype i = 0; i < frames; ++i) {
        if (std::abs(int(s[2 * i])) < level && std::abs(int(s[2 * i + 1])) < level) {
            ++run;
            continue;
        }
        if (heard)
            longest = std::max(longest, run);
        heard = true;
        run = 0;
    }
    return longest;
}

// A recording cued to follow plays on in the same sound device: what the device played across
// the end of the first has no silence longer than one frame, the device's ring never ran dry
// for longer, and the clock keeps to the sound.
TEST_F(PlaybackSoundTest, ACuedRecordingsSoundFollowsWithoutAGap)
{
    const QString next = m_dir.filePath("next.mp4");
    ASSERT_TRUE(SampleRecordingWriter::writeSmall(next, 3, 2));
    ASSERT_TRUE(m_engine.Open(m_path));
    m_engine.Seek(4500);
    bool started = false;
    m_engine.SetNextStartedCallback([&] { started = true; });
    int64_t position = 0;
    int64_t starveUs = -1;
    const QByteArray played = recordMonitor(m_dir.filePath("across.pcm"), [&] {
        m_engine.Run();
        ASSERT_TRUE(m_engine.Graph()->soundActive());
        ASSERT_TRUE(m_engine.PrepareNext(next));
        ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, 8000));
        spin(1000);
        position = m_engine.PositionMs();
        starveUs = m_engine.Graph()->longestSoundStarveUs();
        m_engine.Pause();
    });
    MediaGraph *graph = m_engine.Graph();
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->path(), next);
    EXPECT_TRUE(graph->soundActive());
    EXPECT_LE(starveUs, 1000000 / 30) << "the device's ring ran dry across the switch";
    ASSERT_GT(played.size(), 48000 * 4);
    EXPECT_LE(longestSilence(played, 20), 48000 / 30) << "a silence in what was played";
    EXPECT_GT(position, 500);
    EXPECT_LT(position, 2000);
}

// A front three times too slow for the recording does not hold the sound up: the device never
// runs dry, the clock keeps going with the sound, and the front's picture stays near it by
// dropping (within about the keyframe interval, 1 s) instead of falling ever further behind.
// Once the front is fast again, picture and sound agree within a frame.
TEST_F(PlaybackSoundTest, ASlowFrontNeitherStopsTheSoundNorDriftsFromIt)
{
    const QString longer = m_dir.filePath("longer.mp4");
    ASSERT_TRUE(SampleRecordingWriter::writeSmall(longer, 14, 2));
    ASSERT_TRUE(m_engine.Open(longer));
    MediaGraph *graph = m_engine.Graph();
    graph->setDecodeDelayForTest(VideoChannel::Front, 100);
    m_engine.Run();
    ASSERT_TRUE(graph->soundActive());
    spin(6000);  // without dropping, the front's packets back up and stop the sound after about 4 s
    EXPECT_EQ(graph->soundGaps(), 0) << "longest " << graph->longestSoundStarveUs() << " us";
    int64_t position = m_engine.PositionMs();
    int frame = m_front.frameIndex();
    EXPECT_GT(position, 4500);
    ASSERT_GE(frame, 0);
    EXPECT_LT(double(position) - frame * 1000.0 / 30.0, 2000.0) << "front picture " << frame << " at " << position;

    // Fast again: dropping winds down, and then the picture on show is the one due by the sound
    // or the one before it (a timer tick may pass between the two), for half a second on end.
    graph->setDecodeDelayForTest(VideoChannel::Front, 0);
    QElapsedTimer inStep;
    const bool agreed = QTest::qWaitFor(
        [&] {
            position = m_engine.PositionMs();
            frame = m_front.frameIndex();
            if (frame < position * 30 / 1000 - 1)
                inStep.invalidate();
            else if (!inStep.isValid())
                inStep.start();
            return inStep.isValid() && inStep.elapsed() >= 500;
        },
        6000);
    EXPECT_TRUE(agreed) << "front picture " << frame << " at " << position;
    EXPECT_EQ(graph->soundGaps(), 0);
    m_engine.Pause();
}

}  // namespace
