/*
 * Feeds a PlaybackEngine recordings that are empty, random, cut short, deleted or bit-damaged, and
 * checks that it refuses them or plays on in a sound state. Two sample recordings are made once
 * for the suite. The small one is also held in memory as the source of damaged copies, while the
 * long one is copied before a test cuts or deletes it, so the shared files stay whole. Each test
 * has its own scratch folder, surfaces and engine.
 */
#include "EngineTestSupport.h"
#include "PlaybackEngine.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace enginetest;

namespace {

class PlaybackBadInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureApp();
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        ASSERT_TRUE(SampleRecordingWriter::writeSmall(s_dir->filePath("small.mp4"), 2, 2));
        ASSERT_TRUE(makeSample(s_dir->filePath("long.mp4"), 8, 2));
        QFile f(s_dir->filePath("small.mp4"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        s_small = new QByteArray(f.readAll());
    }
    // A failed ASSERT in the set-up returns early and can leave either pointer null, which delete
    // accepts.
    static void TearDownTestSuite()
    {
        delete s_dir;
        delete s_small;
        s_dir = nullptr;
        s_small = nullptr;
    }
    void SetUp() override
    {
        m_engine.SetSoundEnabled(false);
        m_engine.AttachWindows(&m_front, &m_rear);
    }
    // The local QFile closes on return, so the bytes are on file before the caller opens the path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_scratch.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Opens, plays a little, seeks and pauses: what a user does with a recording.
    void exercise(const QString &path, int playMs)
    {
        if (!m_engine.Open(path))
            return;
        m_engine.Run();
        spin(playMs);
        m_engine.Seek(int(m_engine.Duration() / 2));
        m_engine.Pause();
        QImage image;
        // The results are ignored because a damaged channel may have no picture to give.
        m_engine.Snapshot(VideoChannel::Front, image);
        m_engine.Snapshot(VideoChannel::Rear, image);
        m_engine.CloseMedia();
        m_engine.AttachWindows(&m_front, &m_rear);
    }

    static QTemporaryDir *s_dir;
    static QByteArray *s_small;
    QTemporaryDir m_scratch;
    TestSink m_front{QSize(300, 200)};
    TestSink m_rear{QSize(160, 120)};
    // Declared last and so destroyed first, while the surfaces it was given pointers to still
    // exist.
    PlaybackEngine m_engine;
};

QTemporaryDir *PlaybackBadInputTest::s_dir = nullptr;
QByteArray *PlaybackBadInputTest::s_small = nullptr;

TEST_F(PlaybackBadInputTest, UnplayableFilesFailToOpen)
{
    QByteArray noise(64 * 1024, '\0');
    // The fixed seed gives the same noise on every run.
    QRandomGenerator rng(7);
    for (char &c : noise)
        c = char(rng.generate() & 0xff);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty.mp4", QByteArray()},
        {"noise.mp4", noise},
        {"text.avi", QByteArray("RIFF not really a movie")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(m_engine.Open(write(c.name, c.bytes)));
        EXPECT_EQ(m_engine.State(), EngineState::NoGraph);
        // Without a graph, Run has nothing to start and still answers Ok.
        EXPECT_EQ(m_engine.Run(), EngineResult::Ok);
        m_engine.AttachWindows(&m_front, &m_rear);
    }
    EXPECT_FALSE(m_engine.Open(m_scratch.filePath("missing.mp4")));
    EXPECT_FALSE(m_engine.Open(m_scratch.path()));  // a folder
}

TEST_F(PlaybackBadInputTest, RecordingCutInTheMiddleFailsOrPlaysWhatIsThere)
{
    const QString path = write("cut.mp4", s_small->left(s_small->size() / 2));
    if (!m_engine.Open(path)) {
        EXPECT_EQ(m_engine.State(), EngineState::NoGraph);  // the index was in the lost half
        return;
    }
    m_engine.SetRate(2.0);
    m_engine.Run();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_engine.PositionMs() == m_engine.Duration(); }, 5000));
    EXPECT_GE(m_front.frameIndex(), 0);
}

TEST_F(PlaybackBadInputTest, FileCutShortWhilePlayingStopsAtTheLastGoodFrame)
{
    // Like a card pulled out: the bytes behind the read position vanish mid-play.
    const QString path = m_scratch.filePath("cut-while-playing.mp4");
    ASSERT_TRUE(QFile::copy(s_dir->filePath("long.mp4"), path));
    ASSERT_TRUE(m_engine.Open(path));
    m_engine.SetRate(2.0);
    m_engine.Run();
    spin(300);
    // Truncates in place, so the file the engine already has open shrinks too; replacing it would
    // leave the old data readable.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 4096), 0);
    // Eight seconds at double speed take about four, well within the limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_engine.PositionMs() == m_engine.Duration(); }, 8000));
    const int last = m_front.frameIndex();
    EXPECT_GT(last, 0);
    spin(100);
    EXPECT_EQ(m_front.frameIndex(), last);
    m_engine.Seek(1000);  // reads fail now; the engine keeps what it has and stays usable
    m_engine.Pause();
    EXPECT_EQ(m_engine.State(), EngineState::Paused);
}

TEST_F(PlaybackBadInputTest, FileDeletedWhilePlayingKeepsPlaying)
{
    const QString path = m_scratch.filePath("deleted.mp4");
    ASSERT_TRUE(QFile::copy(s_dir->filePath("long.mp4"), path));
    ASSERT_TRUE(m_engine.Open(path));
    m_engine.Run();
    spin(200);
    // On POSIX systems this removes only the name: data behind an open descriptor stays readable,
    // unlike after a truncation.
    ASSERT_TRUE(QFile::remove(path));
    spin(500);
    m_engine.Pause();
    EXPECT_GT(m_front.frameIndex(), 0);
    m_engine.CloseMedia();
}

TEST_F(PlaybackBadInputTest, FlippedBytesNeverCrashOrHang)
{
    // With a fixed seed, round i gets the same damage on every run, and raising the round count
    // only adds new cases after the old ones.
    QRandomGenerator rng(20261215);
    // Unset, non-numeric, zero or negative values all fall back to 300.
    const int rounds = qEnvironmentVariableIntValue("NORVANE_FUZZ_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("NORVANE_FUZZ_ROUNDS")
                           : 300;
    int opened = 0;
    for (int i = 0; i < rounds; ++i) {
        QByteArray bytes = *s_small;
        const int flips = 1 + int(rng.bounded(40));
        for (int f = 0; f < flips; ++f) {
            const int at = int(rng.bounded(quint32(bytes.size())));
            // The mask is 1 to 255, never 0, so each flip changes its byte: 0x41 with mask 0x01
            // becomes 0x40.
            bytes[at] = char(bytes[at] ^ char(1 + rng.bounded(255)));
        }
        const QString path = write(QString("fuzz-%1.mp4").arg(i), bytes);
        const bool ok = m_engine.Open(path);
        opened += ok ? 1 : 0;
        if (ok)
            exercise(path, 30);
        // Keeps hundreds of damaged copies from piling up in the scratch folder.
        QFile::remove(path);
    }
    // Most flips land in picture data, so most damaged files still open and play.
    EXPECT_GT(opened, rounds / 2);
}

}  // namespace
