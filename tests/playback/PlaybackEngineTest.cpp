#include "PlaybackEngine.h"
#include "EngineTestSupport.h"
#include "MediaGraph.h"
#include "PlayerRules.h"
#include "RecordingInfo.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>

using namespace enginetest;

namespace {

// The speed a rate's label names: "1/4x" a quarter, "2x" twice.
double labelledSpeed(const QString &label)
{
    const QStringList parts = label.chopped(1).split(QLatin1Char('/'));
    return parts.size() == 2 ? parts[0].toDouble() / parts[1].toDouble() : parts[0].toDouble();
}

// A picture's media time in ms: the sample recordings run at 30 frames a second.
double frameMs(int frame)
{
    return frame * 1000.0 / 30.0;
}

class PlaybackEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureApp();
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        ASSERT_TRUE(makeSample(twoChannel(), 14, 2));
        ASSERT_TRUE(makeSample(oneChannel(), 3, 1));
        ASSERT_TRUE(makeSample(driveFirst(), 3, 2));
        ASSERT_TRUE(makeSample(driveSecond(), 3, 2));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString twoChannel() { return s_dir->filePath("two.mp4"); }
    static QString oneChannel() { return s_dir->filePath("one.mp4"); }
    // Two 3-s recordings played one after the other (each counts its frames from 0).
    static QString driveFirst() { return s_dir->filePath("drive1.mp4"); }
    static QString driveSecond() { return s_dir->filePath("drive2.mp4"); }

    void SetUp() override
    {
        // Silent: these tests are about pictures and time; the sound test covers the device.
        // (Silent, the engine's clock is the steady clock scaled by the rate, nothing else.)
        m_engine.SetSoundEnabled(false);
        m_engine.AttachWindows(&m_front, &m_rear);
        m_wall.start();
    }

    int64_t positionMs() const { return m_engine.PositionMs(); }
    // A seek returns at once and its pictures follow as they are decoded.
    bool frontAndRearShow(int frame, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return m_front.frameIndex() == frame && m_rear.frameIndex() == frame; },
                               timeoutMs);
    }
    // Seeks and waits until both surfaces were handed the seek's own pictures.
    bool seekAndShow(int ms)
    {
        const int front = m_front.presented();
        const int rear = m_rear.presented();
        m_engine.Seek(ms);
        return QTest::qWaitFor([&] { return m_front.presented() > front && m_rear.presented() > rear; }, 5000)
               && frontAndRearShow(frameAtOrAfter(ms));
    }

    // When an engine call took effect, on the test's steady clock: somewhere between the
    // readings just before and just after it, however busy the machine.
    struct Moment {
        int64_t earliestUs;
        int64_t latestUs;
    };
    Moment around(const std::function<void()> &call)
    {
        const int64_t before = m_wall.nsecsElapsed() / 1000;
        call();
        return {before, m_wall.nsecsElapsed() / 1000};
    }
    struct Played {
        Moment run;
        Moment pause;
    };
    // Runs for about `wallMs` and pauses; both surfaces log what they were shown meanwhile.
    Played play(int wallMs)
    {
        m_front.logPresentations(&m_wall);
        m_rear.logPresentations(&m_wall);
        Played played;
        played.run = around([&] { EXPECT_EQ(m_engine.Run(), EngineResult::Ok); });
        spin(wallMs);
        played.pause = around([&] { m_engine.Pause(); });
        m_front.logPresentations(nullptr);
        m_rear.logPresentations(nullptr);
        return played;
    }
    // The engine's clock advanced `speed` times the steady clock between the run and the pause.
    // The bounds come from the calls' moments, not from a window: they hold on a loaded machine
    // (1 ms each side for the whole milliseconds the position counts in).
    void expectClockAt(double speed, int64_t startMs, const Played &played) const
    {
        const double shortest = speed * double(played.pause.earliestUs - played.run.latestUs) / 1000.0;
        const double longest = speed * double(played.pause.latestUs - played.run.earliestUs) / 1000.0;
        EXPECT_GE(double(positionMs()), double(startMs) + shortest - 1.0);
        EXPECT_LE(double(positionMs()), double(startMs) + longest + 1.0);
    }
    // What a surface was shown while playing, by the pictures' own barcodes: frames in order;
    // none before its time at `speed` (a busy machine can delay a picture, never hasten it); and
    // the frames advancing at `speed`. A picture comes up to a timer tick after its time, later
    // on a busy machine: over the second or more played a quarter leaves room for that, and the
    // neighbouring rates still differ by a factor of two.
    void expectPicturesAt(const TestSink &sink, double speed, int64_t startMs, const Played &played) const
    {
        const std::vector<TestSink::Shown> &log = sink.log();
        ASSERT_GE(log.size(), 2u);
        for (size_t i = 0; i < log.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_GE(log[i].frame, 0) << "unreadable picture";
            if (i > 0) {
                ASSERT_GE(log[i].frame, log[i - 1].frame);
            }
            const double clockMs = double(startMs) + speed * double(log[i].us - played.run.earliestUs) / 1000.0;
            ASSERT_LE(frameMs(log[i].frame), clockMs + 1.0) << "frame " << log[i].frame << " shown early";
        }
        const TestSink::Shown &first = log.front();
        const TestSink::Shown &last = log.back();
        ASSERT_GT(last.frame, first.frame);
        ASSERT_GT(last.us, first.us);
        const double pictureSpeed = (frameMs(last.frame) - frameMs(first.frame)) * 1000.0 / double(last.us - first.us);
        EXPECT_NEAR(pictureSpeed, speed, speed / 4) << "frames " << first.frame << ".." << last.frame;
    }

    QElapsedTimer m_wall;

    static QTemporaryDir *s_dir;
    TestSink m_front{QSize(600, 450)};
    TestSink m_rear{QSize(220, 165)};
    PlaybackEngine m_engine;
};

QTemporaryDir *PlaybackEngineTest::s_dir = nullptr;

TEST_F(PlaybackEngineTest, OpenCuesFirstPicturesOfBothChannelsFittedToTheSurfaces)
{
    ASSERT_TRUE(m_engine.Open(twoChannel()));
    EXPECT_EQ(m_engine.State(), EngineState::Stopped);
    EXPECT_EQ(m_engine.VideoChannelCount(), 2);
    EXPECT_NEAR(double(m_engine.Duration()), 14000.0, 50.0);
    EXPECT_EQ(m_engine.PositionMs(), 0);
    EXPECT_EQ(m_front.frame().size(), QSize(600, 338));  // 16:9 fitted into the 4:3 surface
    EXPECT_EQ(m_rear.frame().size(), QSize(220, 165));
    EXPECT_EQ(m_front.frameIndex(), 0);
    EXPECT_EQ(m_front.channel(), 0);
    EXPECT_EQ(m_rear.frameIndex(), 0);
    EXPECT_EQ(m_rear.channel(), 1);
}

TEST_F(PlaybackEngineTest, SeekShowsFrameAtOrJustAfterTargetOnBothChannels)
{
    ASSERT_TRUE(m_engine.Open(twoChannel()));
    // Whole seconds land on keyframes; fractions need decoding past one.
    for (int target : {12345, 1000, 5010, 0, 13960}) {
        SCOPED_TRACE(target);
        m_engine.Seek(target);
        EXPECT_EQ(m_engine.PositionMs(), target);
        EXPECT_TRUE(frontAndRearShow(frameAtOrAfter(target)));
        EXPECT_EQ(m_front.frameIndex(), frameAtOrAfter(target));
        EXPECT_EQ(m_rear.frameIndex(), frameAtOrAfter(target));
    }
}

TEST_F(PlaybackEngineTest, ChannelsStayInStepWhilePlaying)
{
    ASSERT_TRUE(m_engine.Open(twoChannel()));
    const Played played = play(2000);
    EXPECT_EQ(m_engine.State(), EngineState::Paused);
    expectClockAt(1.0, 0, played);
    expectPicturesAt(m_front, 1.0, 0, played);
    expectPicturesAt(m_rear, 1.0, 0, played);
    EXPECT_LE(std::abs(m_front.frameIndex() - m_rear.frameIndex()), 1);
    EXPECT_EQ(m_front.channel(), 0);
    EXPECT_EQ(m_rear.channel(), 1);

    // Nothing moves while paused.
    const int64_t ms = positionMs();
    const int front = m_front.presented();
    spin(100);
    EXPECT_EQ(positionMs(), ms);
    EXPECT_EQ(m_front.presented(), front);
}

// A machine too slow for the recording, made by slowing the decoders down (each packet takes
// `frontMs` or `rearMs` longer). The pictures each surface shows come in the order of the
// recording, never one twice, and the engine drops to keep up.
struct SlowDown {
    int frontMs;
    int rearMs;
};

// What a surface was shown: strictly increasing frames (none out of order, none repeated).
void expectStrictlyInOrder(const TestSink &sink)
{
    const std::vector<TestSink::Shown> &log = sink.log();
    for (size_t i = 1; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(log[i].frame, 0) << "unreadable picture";
        ASSERT_GT(log[i].frame, log[i - 1].frame) << "shown out of order or twice";
    }
}

// Only the front is too slow: the rear leaves pictures undecoded first, so that the front has
// the machine; the front drops (leaves packets undecoded) only once the rear does.
TEST_F(PlaybackEngineTest, ASlowFrontMakesTheRearDropFirstAndPicturesStayInOrder)
{
    ASSERT_TRUE(m_engine.Open(twoChannel()));
    MediaGraph *graph = m_engine.Graph();
    graph->setDecodeDelayForTest(VideoChannel::Front, 50);  // 20 pictures a second for 30
    m_front.logPresentations(&m_wall);
    m_rear.logPresentations(&m_wall);
    ASSERT_EQ(m_engine.Run(), EngineResult::Ok);
    bool frontBeforeRear = false;
    (void)QTest::qWaitFor(
        [&] {
            // Polled between the engine's own events: the order the channels began to skip in.
            if (graph->skippedPackets(VideoChannel::Front) > 0 && graph->skippedPackets(VideoChannel::Rear) == 0)
                frontBeforeRear = true;
            return false;
        },
        3000);
    m_engine.Pause();
    m_front.logPresentations(nullptr);
    m_rear.logPresentations(nullptr);
    EXPECT_FALSE(frontBeforeRear);
    EXPECT_GT(graph->skippedPackets(VideoChannel::Rear), 0);
    expectStrictlyInOrder(m_front);
    expectStrictlyInOrder(m_rear);
    // The rear, though fast itself, gave way: it showed fewer pictures than the slow front.
    EXPECT_LT(m_rear.log().size(), m_front.log().size());
}

// While both channels are far too slow the pictures keep up with the clock, within about the
// keyframe interval (1 s in these recordings), rather than falling further behind; once the
// decoders are fast again, picture and clock agree within a frame.
TEST_F(PlaybackEngineTest, AfterASlowDownPictureAndClockAgreeWithinAFrame)
{
    ASSERT_TRUE(m_engine.Open(twoChannel()));
    MediaGraph *graph = m_engine.Graph();
    for (const SlowDown slow : {SlowDown{100, 100}, SlowDown{0, 0}}) {
        SCOPED_TRACE(slow.frontMs);
        graph->setDecodeDelayForTest(VideoChannel::Front, slow.frontMs);
        graph->setDecodeDelayForTest(VideoChannel::Rear, slow.rearMs);
        m_front.logPresentations(&m_wall);
        m_rear.logPresentations(&m_wall);
        ASSERT_EQ(m_engine.Run(), EngineResult::Ok);
        if (slow.frontMs > 0) {
            spin(5000);  // three times too slow: without dropping the pictures would be 3.3 s behind
            const double behindMs = double(positionMs()) - frameMs(m_front.frameIndex());
            EXPECT_LT(behindMs, 2000.0) << "at " << positionMs() << " ms";
            EXPECT_LT(double(positionMs()) - frameMs(m_rear.frameIndex()), 2000.0);
        } else {
            // Dropping winds down; then each picture on show is the one due or the one before it
            // (a timer tick may pass between the two), and stays so for half a second.
            QElapsedTimer inStep;
            const bool agreed = QTest::qWaitFor(
                [&] {
                    const int64_t due = positionMs() * 30 / 1000;
                    const bool agree = m_front.frameIndex() >= due - 1 && m_rear.frameIndex() >= due - 1;
                    if (!agree)
                        inStep.invalidate();
                    else if (!inStep.isValid())
                        inStep.start();
                    return inStep.isValid() && inStep.elapsed() >= 500;
                },
                8000);
            EXPECT_TRUE(agreed) << "front " << m_front.frameIndex() << " rear " << m_rear.frameIndex() << " at "
                                << positionMs() << " ms";
        }
        m_engine.Pause();
        m_front.logPresentations(nullptr);
        m_rear.logPresentations(nullptr);
        expectStrictlyInOrder(m_front);
        expectStrictlyInOrder(m_rear);
    }
}

// Every rate of the player's table, slowest to fastest, plays at the speed its label names.
TEST_F(PlaybackEngineTest, EveryRateOfThePlayersTablePlaysAtItsLabel)
{
    ASSERT_TRUE(m_engine.Open(twoChannel()));
    for (int index = 0; index < PlayerRules::kRateCount; ++index) {
        const QString label = PlayerRules::rateLabel(index);
        SCOPED_TRACE(label.toStdString());
        const double speed = labelledSpeed(label);
        ASSERT_TRUE(seekAndShow(0));
        m_engine.SetRate(PlayerRules::rateFactor(index));
        // A second and a half, but no more than 9 s of the 14-s recording.
        const Played played = play(int(std::min(1500.0, 9000.0 / speed)));
        EXPECT_DOUBLE_EQ(m_engine.Rate(), speed);
        expectClockAt(speed, 0, played);
        expectPicturesAt(m_front, speed, 0, played);
        expectPicturesAt(m_rear, speed, 0, played);
    }
}

TEST_F(PlaybackEngineTest, RunAtTheEndRestartsAtZero)
{
    ASSERT_TRUE(m_engine.Open(twoChannel()));
    const int64_t duration = m_engine.Duration();
    m_engine.Seek(int(duration) + 5000);  // past the end clamps to the end
    EXPECT_EQ(m_engine.PositionMs(), duration);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_front.frameIndex() >= 14 * 30 - 2; }, 5000));  // the last picture stays
    m_front.logPresentations(&m_wall);
    const Moment run = around([&] { ASSERT_EQ(m_engine.Run(), EngineResult::Ok); });
    const int64_t ms = positionMs();
    EXPECT_LE(double(ms), double(m_wall.nsecsElapsed() / 1000 - run.earliestUs) / 1000.0 + 1.0);
    // The pictures start again too: none is later than the clock counted from 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_front.log().empty(); }, 5000));
    m_engine.Pause();
    m_front.logPresentations(nullptr);
    for (const TestSink::Shown &shown : m_front.log()) {
        EXPECT_GE(shown.frame, 0);
        EXPECT_LE(frameMs(shown.frame), double(shown.us - run.earliestUs) / 1000.0 + 1.0) << shown.frame;
    }
}

TEST_F(PlaybackEngineTest, PlayingToTheEndHoldsTheLastPictureAtTheDuration)
{
    ASSERT_TRUE(m_engine.Open(oneChannel()));
    m_engine.SetRate(2.0);
    m_engine.Run();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_engine.PositionMs() == m_engine.Duration(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_front.frameIndex() == 3 * 30 - 1; }, 5000));
    EXPECT_EQ(m_engine.State(), EngineState::Running);  // the player's timer notices the end, not the engine
}

TEST_F(PlaybackEngineTest, StateTable)
{
    ASSERT_TRUE(m_engine.Open(twoChannel()));
    EXPECT_EQ(m_engine.Stop(), EngineResult::WrongState);  // state 2
    EXPECT_EQ(m_engine.State(), EngineState::Stopped);
    EXPECT_EQ(m_engine.Run(), EngineResult::Ok);
    EXPECT_EQ(m_engine.Run(), EngineResult::WrongState);  // state 0
    EXPECT_EQ(m_engine.State(), EngineState::Running);

    // A rate above the limit while running: paused, then running again at 8.0.
    m_engine.SetRate(16.0);
    EXPECT_EQ(m_engine.State(), EngineState::Running);
    EXPECT_DOUBLE_EQ(m_engine.Rate(), 8.0);

    EXPECT_EQ(m_engine.Stop(), EngineResult::Ok);
    EXPECT_EQ(m_engine.State(), EngineState::Stopped);
    // A rate while stopped is stored and leaves the graph paused; the next Run applies it.
    m_engine.SetRate(1.5);
    EXPECT_EQ(m_engine.State(), EngineState::Paused);
    EXPECT_DOUBLE_EQ(m_engine.Rate(), 1.5);
    EXPECT_EQ(m_engine.Run(), EngineResult::Ok);
    EXPECT_DOUBLE_EQ(m_engine.Rate(), 1.5);
    m_engine.Pause();
    m_engine.Pause();  // any state
    EXPECT_EQ(m_engine.State(), EngineState::Paused);
    EXPECT_EQ(m_engine.Stop(), EngineResult::Ok);

    // Run applies the stored rate within 1/8..8 (a rate that is no number plays at 1).
    const std::pair<double, double> limits[] = {{0.125, 0.125},     {0.01, 0.125},
                                                {0.0, 0.125},       {-2.0, 0.125},
                                                {8.0, 8.0},         {std::numeric_limits<double>::infinity(), 8.0},
                                                {std::nan(""), 1.0}};
    for (auto [rate, applied] : limits) {
        m_engine.SetRate(rate);
        m_engine.Run();
        EXPECT_DOUBLE_EQ(m_engine.Rate(), applied) << rate;
        m_engine.Pause();
    }

    m_engine.Seek(12345);
    EXPECT_EQ(m_engine.PositionMs(), 12345);
}

TEST_F(PlaybackEngineTest, DurationIsCachedFromTheFirstAnswer)
{
    ASSERT_TRUE(m_engine.Open(oneChannel()));
    const int64_t first = m_engine.Duration();
    EXPECT_NEAR(double(first), 3000.0, 50.0);
    EXPECT_EQ(m_engine.Duration(), first);
    EXPECT_EQ(m_engine.VideoChannelCount(), 1);
}

TEST_F(PlaybackEngineTest, SnapshotGivesTheShownPictureAtTheVideoSize)
{
    ASSERT_TRUE(m_engine.Open(twoChannel()));
    m_engine.Seek(2000);
    QImage front;
    QImage rear;
    ASSERT_TRUE(m_engine.Snapshot(VideoChannel::Front, front));
    ASSERT_TRUE(m_engine.Snapshot(VideoChannel::Rear, rear));
    EXPECT_EQ(front.size(), QSize(640, 360));
    EXPECT_EQ(rear.size(), QSize(320, 240));
    EXPECT_EQ(front.depth(), 32);
    ASSERT_TRUE(FrameBarcode::read(front));
    EXPECT_EQ(FrameBarcode::read(front)->frame, 60);
    EXPECT_EQ(FrameBarcode::read(rear)->channel, 1);
}

TEST_F(PlaybackEngineTest, SnapshotOfAMissingChannelReturnsZeroAndLeavesTheImage)
{
    ASSERT_TRUE(m_engine.Open(oneChannel()));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_FALSE(m_engine.Snapshot(VideoChannel::Rear, image));
    EXPECT_EQ(image.size(), QSize(4, 4));
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(m_rear.presented(), 0);
}

TEST_F(PlaybackEngineTest, BrightnessOffsetsLumaAndMirrorFlipsHorizontally)
{
    ASSERT_TRUE(m_engine.Open(oneChannel()));
    m_engine.Seek(1000);
    QImage plain;
    ASSERT_TRUE(m_engine.Snapshot(VideoChannel::Front, plain));
    const QImage shownPlain = m_front.frame();

    m_engine.SetBrightness(VideoChannel::Front, 150);
    QImage bright;
    m_engine.Snapshot(VideoChannel::Front, bright);
    // A mid-grey pixel from the road scene moves up by the offset, colour difference kept.
    int raised = 0;
    int checked = 0;
    for (int y = 0; y < plain.height(); y += 17) {
        for (int x = 0; x < plain.width(); x += 13) {
            const QColor a = plain.pixelColor(x, y);
            const QColor b = bright.pixelColor(x, y);
            if (a.red() > 20 && a.red() < 150 && a.green() < 150 && a.blue() < 150) {
                ++checked;
                if (b.red() - a.red() == 100 && b.green() - a.green() == 100 && b.blue() - a.blue() == 100)
                    ++raised;
            }
        }
    }
    ASSERT_GT(checked, 20);
    EXPECT_EQ(raised, checked);
    EXPECT_NE(m_front.frame(), shownPlain);  // the surface updated while paused

    m_engine.SetBrightness(VideoChannel::Front, 0);
    m_engine.SetMirror(VideoChannel::Front, true);
    QImage mirrored;
    m_engine.Snapshot(VideoChannel::Front, mirrored);
    EXPECT_EQ(mirrored, plain.mirrored(true, false));
    EXPECT_EQ(m_front.frame(), shownPlain.mirrored(true, false));
    EXPECT_FALSE(FrameBarcode::read(mirrored));  // the markers are now on the right

    m_engine.SetMirror(VideoChannel::Front, false);
    QImage back;
    m_engine.Snapshot(VideoChannel::Front, back);
    EXPECT_EQ(back, plain);
}

TEST_F(PlaybackEngineTest, SettingsChangedWhileASeekDecodesApplyToItsPicture)
{
    ASSERT_TRUE(m_engine.Open(oneChannel()));
    m_engine.Seek(1000);
    QImage plain;
    ASSERT_TRUE(m_engine.Snapshot(VideoChannel::Front, plain));
    // The next seek's picture may be converted before or after the change: either way it shows
    // mirrored.
    m_engine.Seek(2000);
    m_engine.SetMirror(VideoChannel::Front, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_front.presented() > 0 && !FrameBarcode::read(m_front.frame()); }, 5000));
    m_engine.SetMirror(VideoChannel::Front, false);
    EXPECT_EQ(m_front.frameIndex(), 60);
}

TEST_F(PlaybackEngineTest, RepaintFitsTheCurrentPictureToAResizedSurface)
{
    ASSERT_TRUE(m_engine.Open(twoChannel()));
    m_engine.Seek(3000);
    ASSERT_TRUE(frontAndRearShow(90));
    m_rear.resize(QSize(660, 495));
    m_engine.RepaintVideo();
    EXPECT_EQ(m_rear.frame().size(), QSize(660, 495));
    EXPECT_EQ(m_rear.frameIndex(), 90);
    // Playing on, new pictures arrive at the new size.
    m_engine.Run();
    spin(300);
    m_engine.Pause();
    EXPECT_EQ(m_rear.frame().size(), QSize(660, 495));
}

TEST_F(PlaybackEngineTest, OperationsWithoutGraphOrWindows)
{
    PlaybackEngine bare;
    EXPECT_EQ(bare.State(), EngineState::NoGraph);
    EXPECT_FALSE(bare.Open(twoChannel()));  // no surfaces attached
    EXPECT_EQ(bare.Run(), EngineResult::Ok);
    bare.Seek(1000);
    EXPECT_EQ(bare.PositionMs(), 0);
    EXPECT_EQ(bare.Duration(), 0);
    EXPECT_EQ(bare.VideoChannelCount(), 0);
    QImage untouched;
    EXPECT_FALSE(bare.Snapshot(VideoChannel::Front, untouched));  // nothing was captured
    EXPECT_TRUE(untouched.isNull());

    // Attached but nothing open: an empty graph in state 3 refuses Run and Stop.
    EXPECT_EQ(m_engine.State(), EngineState::Created);
    EXPECT_EQ(m_engine.Run(), EngineResult::WrongState);
    EXPECT_EQ(m_engine.Stop(), EngineResult::WrongState);
    EXPECT_FALSE(m_engine.Open(QString()));
    ASSERT_TRUE(m_engine.Open(oneChannel()));
}

TEST_F(PlaybackEngineTest, ReopeningReplacesTheRecordingAndCloseKeepsTheWindows)
{
    ASSERT_TRUE(m_engine.Open(twoChannel()));
    m_engine.Run();
    spin(200);
    ASSERT_TRUE(m_engine.Open(oneChannel()));
    EXPECT_EQ(m_engine.VideoChannelCount(), 1);
    EXPECT_EQ(m_engine.State(), EngineState::Stopped);
    EXPECT_EQ(m_front.frameIndex(), 0);
    m_engine.CloseMedia();
    EXPECT_EQ(m_engine.State(), EngineState::NoGraph);
    EXPECT_TRUE(m_engine.WindowsAttached());
    EXPECT_TRUE(m_engine.Open(twoChannel()));
}

TEST_F(PlaybackEngineTest, RecordingInfoDescribesTheStreams)
{
    const RecordingInfo two = RecordingInfo::probe(twoChannel());
    ASSERT_TRUE(two.ok);
    ASSERT_EQ(two.channels.size(), 2u);
    EXPECT_EQ(two.channels[0].size, QSize(640, 360));
    EXPECT_EQ(two.channels[1].size, QSize(320, 240));
    EXPECT_EQ(two.channels[0].codec, "h264");
    EXPECT_TRUE(two.hasSound);
    EXPECT_EQ(two.soundCodec, "aac");
    EXPECT_TRUE(two.hasMetadataStream);
    EXPECT_NEAR(double(two.durationMs), 14000.0, 50.0);
    EXPECT_EQ(RecordingInfo::probe(oneChannel()).channels.size(), 1u);
    EXPECT_FALSE(RecordingInfo::probe(s_dir->filePath("none.mp4")).ok);
}

// ---- a next recording cued to follow the one playing ----------------------------------------------

// The frames a surface showed across the end of one 3-s recording into the next: the first's
// frames up to its last (89), then the next's from 0, each exactly once and in order.
void expectFramesRunOnAcrossTheEnd(const TestSink &sink, int framesIntoNext)
{
    const std::vector<TestSink::Shown> &log = sink.log();
    std::vector<int> frames;
    for (const TestSink::Shown &shown : log)
        frames.push_back(shown.frame);
    const auto wrap = std::adjacent_find(frames.begin(), frames.end(), [](int a, int b) { return b < a; });
    ASSERT_NE(wrap, frames.end()) << "the next recording never showed";
    const size_t last = size_t(wrap - frames.begin());
    EXPECT_EQ(frames[last], 3 * 30 - 1) << "the first recording's last picture";
    EXPECT_EQ(frames[last + 1], 0) << "the next recording's first picture";
    // Around the switch (half a second either side) every picture shows once, in order.
    const size_t from = last >= 15 ? last - 15 : 0;
    const size_t to = std::min(frames.size(), last + 1 + size_t(framesIntoNext));
    for (size_t i = from + 1; i < to; ++i) {
        if (i == last + 1)
            continue;
        EXPECT_EQ(frames[i], frames[i - 1] + 1) << "at " << i << " after frame " << frames[i - 1];
    }
}

TEST_F(PlaybackEngineTest, ACuedRecordingPlaysOnFromItsFirstPictureWithoutARepeatOrASkip)
{
    ASSERT_TRUE(m_engine.Open(driveFirst()));
    int started = 0;
    m_engine.SetNextStartedCallback([&] { ++started; });
    ASSERT_TRUE(seekAndShow(1500));
    ASSERT_TRUE(m_engine.PrepareNext(driveSecond()));
    EXPECT_TRUE(m_engine.NextCued());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine.NextReady(); }, 5000));
    // Cued unseen: the surfaces still show the first recording's picture.
    EXPECT_EQ(m_front.frameIndex(), frameAtOrAfter(1500));
    EXPECT_EQ(m_rear.frameIndex(), frameAtOrAfter(1500));
    m_front.logPresentations(&m_wall);
    m_rear.logPresentations(&m_wall);
    ASSERT_EQ(m_engine.Run(), EngineResult::Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started == 1 && m_front.frameIndex() >= 15; }, 8000));
    m_engine.Pause();
    m_front.logPresentations(nullptr);
    m_rear.logPresentations(nullptr);
    expectFramesRunOnAcrossTheEnd(m_front, 15);
    expectFramesRunOnAcrossTheEnd(m_rear, 15);
    // The engine holds the next recording now, at its own time.
    ASSERT_TRUE(m_engine.Graph());
    EXPECT_EQ(m_engine.Graph()->path(), driveSecond());
    EXPECT_FALSE(m_engine.NextCued());
    EXPECT_NEAR(double(m_engine.Duration()), 3000.0, 50.0);
    EXPECT_GE(m_engine.PositionMs(), frameMs(15) - 1);
    EXPECT_LT(m_engine.PositionMs(), 3000);
}

// The user's commands cancel a cue, also while its file is still being opened; the recording
// playing then ends as without a cue (its last picture held at the duration).
TEST_F(PlaybackEngineTest, AnyCommandCancelsTheCueAndTheRecordingEndsAsWithoutOne)
{
    const std::vector<std::pair<const char *, std::function<void(PlaybackEngine &)>>> commands = {
        {"seek", [](PlaybackEngine &e) { e.Seek(2000); }},
        {"pause", [](PlaybackEngine &e) { e.Pause(); }},
        {"stop", [](PlaybackEngine &e) { e.Stop(); }},
        {"rate", [](PlaybackEngine &e) { e.SetRate(2.0); }},
    };
    for (const bool waitForCue : {false, true}) {
        for (const auto &[name, command] : commands) {
            SCOPED_TRACE(std::string(name) + (waitForCue ? " after the cue was ready" : " while the cue opens"));
            ASSERT_TRUE(m_engine.Open(driveFirst()));
            ASSERT_TRUE(seekAndShow(2000));
            ASSERT_TRUE(m_engine.PrepareNext(driveSecond()));
            if (waitForCue) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine.NextReady(); }, 5000));
            }
            command(m_engine);
            EXPECT_FALSE(m_engine.NextCued());
            EXPECT_FALSE(m_engine.NextReady());
            m_engine.SetRate(1.0);
            m_engine.Run();
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine.PositionMs() == m_engine.Duration(); }, 5000));
            spin(200);
            EXPECT_EQ(m_engine.Graph()->path(), driveFirst());
            EXPECT_EQ(m_front.frameIndex(), 3 * 30 - 1);
            EXPECT_EQ(m_engine.State(), EngineState::Running);
        }
    }
}

// A cue whose file cannot be played changes nothing: the recording playing ends as without one.
TEST_F(PlaybackEngineTest, AnUnplayableCueLeavesTheRecordingPlayingToItsEnd)
{
    const QString broken = s_dir->filePath("broken.mp4");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a recording at all");
    }
    for (const QString &cue : {broken, s_dir->filePath("missing.mp4")}) {
        SCOPED_TRACE(cue.toStdString());
        ASSERT_TRUE(m_engine.Open(driveFirst()));
        ASSERT_TRUE(seekAndShow(2500));
        ASSERT_TRUE(m_engine.PrepareNext(cue));
        m_engine.Run();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_engine.NextCued(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine.PositionMs() == m_engine.Duration(); }, 5000));
        spin(100);
        EXPECT_EQ(m_engine.Graph()->path(), driveFirst());
        EXPECT_EQ(m_front.frameIndex(), 3 * 30 - 1);
    }
    // Nothing is cued without an open recording.
    m_engine.CloseMedia();
    EXPECT_FALSE(m_engine.PrepareNext(driveSecond()));
    EXPECT_FALSE(m_engine.NextCued());
}

}  // namespace
