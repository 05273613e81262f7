// The choice between the VA-API device and software, and the fall back to software on every
// kind of hardware failure. This machine has no device: a missing or bogus device node is real
// here, the device itself is stood in for by VideoCodec::TestHooks (a "hardware" decoder that
// opens without one), so the switch mid-stream runs on a real recording.
#include "VideoCodec.h"
#include "EngineTestSupport.h"
#include "ProcessRun.h"
#include "VideoDecoder.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

namespace {
constexpr int kFrames = 120;  // 4 s at 30 fps, a key frame every second

// A test recording: one camera, 4 s, barcoded.
struct Recording {
    QString codec;
    QString path;
    std::vector<int> keys;  // packet indexes of the key frames

    // As a VideoDecoder opens it: with the machine's threads.
    QString software() const
    {
        return QStringLiteral("%1 (software, %2 threads)").arg(codec).arg(VideoDecoder::threadsForMachine());
    }
    QString hardware() const { return QStringLiteral("%1 (vaapi)").arg(codec); }
    // The first key frame at or after packet `index`.
    int keyAtOrAfter(int index) const
    {
        for (int key : keys) {
            if (key >= index)
                return key;
        }
        return kFrames;
    }
};

// Sets (or, with null, removes) an environment variable for one scope.
class EnvironmentValue {
public:
    EnvironmentValue(const char *name, const char *value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvironmentValue()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

// What one channel gave for a whole recording.
struct Played {
    bool opened = false;
    std::string openedAs;     // the description right after open
    std::string finishedAs;   // and after the last picture
    std::vector<int> frames;  // barcode of each picture, in the order they came
    bool ptsMatch = true;     // every picture's time is its barcode's
};

class VideoCodecTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        enginetest::ensureApp();
        s_dir = new QTemporaryDir;
        s_h264.codec = QStringLiteral("h264");
        s_h264.path = s_dir->filePath(QStringLiteral("front.mp4"));
        ASSERT_TRUE(enginetest::makeSample(s_h264.path, kFrames / 30, 1, false));
        readKeys(s_h264);
        // The same pictures in HEVC, whose decoder (unlike H.264's) shows pictures it lacks
        // the references of.
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        ASSERT_FALSE(ffmpeg.isEmpty()) << "ffmpeg not installed";
        s_hevc.codec = QStringLiteral("hevc");
        s_hevc.path = s_dir->filePath(QStringLiteral("hevc.mp4"));
        const testsupport::ProcessRun r = testsupport::runProcess(
            ffmpeg,
            {"-v", "error", "-y", "-i", s_h264.path, "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
             "keyint=30:min-keyint=30:scenecut=0:bframes=0:open-gop=0:log-level=error", "-tag:v", "hvc1", s_hevc.path});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        readKeys(s_hevc);
    }
    static void readKeys(Recording &recording)
    {
        AVFormatContext *format = openFormat(recording.path);
        ASSERT_NE(format, nullptr);
        AVPacket *packet = av_packet_alloc();
        for (int index = 0; av_read_frame(format, packet) >= 0; av_packet_unref(packet)) {
            if (packet->stream_index != 0)
                continue;
            if (packet->flags & AV_PKT_FLAG_KEY)
                recording.keys.push_back(index);
            ++index;
        }
        av_packet_free(&packet);
        avformat_close_input(&format);
        ASSERT_EQ(recording.keys, (std::vector<int>{0, 30, 60, 90}));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void TearDown() override { VideoCodec::setTestHooks({}); }

    static AVFormatContext *openFormat(const QString &path)
    {
        AVFormatContext *format = nullptr;
        if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
            return nullptr;
        if (avformat_find_stream_info(format, nullptr) < 0)
            avformat_close_input(&format);
        return format;
    }

    // Plays the recording through one channel's decode thread, as the engine does.
    static Played play(const Recording &recording, const VideoCodec::TestHooks &hooks)
    {
        VideoCodec::setTestHooks(hooks);
        Played result;
        AVFormatContext *format = openFormat(recording.path);
        if (!format)
            return result;
        {
            VideoDecoder decoder(format->streams[0], 0);
            result.opened = decoder.open();
            result.openedAs = decoder.decoderDescription().toStdString();
            if (result.opened) {
                decoder.setTargetSize(QSize(decoder.width(), decoder.height()));
                decoder.start(0);
                std::thread demuxer([&] {
                    AVPacket *packet = av_packet_alloc();
                    while (packet && av_read_frame(format, packet) >= 0) {
                        if (packet->stream_index != 0) {
                            av_packet_unref(packet);
                            continue;
                        }
                        if (!decoder.packets().push(packet))
                            return;
                        packet = av_packet_alloc();
                    }
                    av_packet_free(&packet);
                    decoder.packets().push(nullptr);
                });
                for (;;) {
                    VideoFrame frame;
                    if (decoder.frames().waitForFrame(std::chrono::milliseconds(100)) && decoder.frames().pop(frame)) {
                        const auto code = FrameBarcode::read(frame.image);
                        const int index = code ? code->frame : -1;
                        result.frames.push_back(index);
                        if (int((frame.ptsUs * 30 + 500000) / 1000000) != index)
                            result.ptsMatch = false;
                    } else if (decoder.frames().ended()) {
                        break;
                    }
                }
                demuxer.join();
                decoder.stop();
                result.finishedAs = decoder.decoderDescription().toStdString();
            }
        }
        avformat_close_input(&format);
        return result;
    }

    // 0, 1, ... `last`, then `resume`, ... to the recording's end.
    static std::vector<int> framesWithGap(int last, int resume)
    {
        std::vector<int> out;
        for (int i = 0; i < kFrames; ++i) {
            if (i <= last || i >= resume)
                out.push_back(i);
        }
        return out;
    }

    static QTemporaryDir *s_dir;
    static Recording s_h264;
    static Recording s_hevc;
};

QTemporaryDir *VideoCodecTest::s_dir = nullptr;
Recording VideoCodecTest::s_h264;
Recording VideoCodecTest::s_hevc;

std::vector<int> allFrames()
{
    std::vector<int> out;
    for (int i = 0; i < kFrames; ++i)
        out.push_back(i);
    return out;
}
}  // namespace

// Where the hardware cannot open (no node, a node that is not a device, the variable forcing
// software, the open failing), the channel plays every picture in software. With
// a device (stood in for), it is used unless the variable says software.
TEST_F(VideoCodecTest, OpensInSoftwareWheneverTheHardwareCannotBeUsed)
{
    QTemporaryDir dir;
    const QString bogus = dir.filePath(QStringLiteral("renderD128"));
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a device");
    file.close();

    VideoCodec::TestHooks device;
    device.pretendDevice = true;
    VideoCodec::TestHooks failing = device;
    failing.failHardwareOpen = true;
    struct Case {
        const char *name;
        QByteArray node;      // NORVANE_VAAPI_DEVICE
        const char *decoder;  // NORVANE_DECODER, null: unset
        VideoCodec::TestHooks hooks;
        bool hardware;  // expected
    };
    const std::vector<Case> cases = {
        {"no device node", "/nonexistent/renderD128", nullptr, {}, false},
        {"a file that is no device", QFile::encodeName(bogus), nullptr, {}, false},
        {"not a device either", "/dev/null", nullptr, {}, false},
        {"a device", "/nonexistent/renderD128", nullptr, device, true},
        {"a device, software forced", "/nonexistent/renderD128", "software", device, false},
        {"a device, forced in capitals", "/nonexistent/renderD128", " SOFTWARE ", device, false},
        {"a device, any other value", "/nonexistent/renderD128", "auto", device, true},
        {"a device failing to open", "/nonexistent/renderD128", nullptr, failing, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const EnvironmentValue node("NORVANE_VAAPI_DEVICE", c.node.constData());
        const EnvironmentValue forced("NORVANE_DECODER", c.decoder);
        const Played played = play(s_h264, c.hooks);
        const std::string expected = (c.hardware ? s_h264.hardware() : s_h264.software()).toStdString();
        ASSERT_TRUE(played.opened);
        EXPECT_EQ(played.openedAs, expected);
        EXPECT_EQ(played.finishedAs, expected);
        EXPECT_EQ(played.frames, allFrames());
        EXPECT_TRUE(played.ptsMatch);
    }
}

// A hardware failure mid-stream (on a packet, on a picture, at a key frame, the hwaccel refusing
// the stream) moves the channel to software: it goes on from the next key frame (at once when
// the failure is on one) with the right pictures in order, to the end.
TEST_F(VideoCodecTest, HardwareFailureMidStreamGoesOnInSoftwareFromTheNextKeyFrame)
{
    const EnvironmentValue forced("NORVANE_DECODER", nullptr);
    for (const Recording *recording : {&s_h264, &s_hevc}) {
        SCOPED_TRACE(recording->codec.toStdString());
        struct Case {
            const char *name;
            int sendAt, receiveAt;
            bool refused;  // libavcodec refuses the device's format (get_format finds none)
            std::vector<int> expected;
        };
        const std::vector<Case> cases = {
            {"a packet between key frames", 40, -1, false, framesWithGap(39, recording->keyAtOrAfter(40))},
            {"a key frame's packet", 60, -1, false, framesWithGap(59, 60)},
            {"the first packet", 0, -1, false, allFrames()},
            {"the last packet", kFrames - 1, -1, false, framesWithGap(kFrames - 2, kFrames)},
            {"a picture between key frames", -1, 45, false, framesWithGap(44, recording->keyAtOrAfter(46))},
            {"a key frame's picture", -1, 30, false, framesWithGap(29, recording->keyAtOrAfter(31))},
            {"the stream refused at its first picture", -1, -1, true, allFrames()},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            VideoCodec::TestHooks hooks;
            hooks.pretendDevice = true;
            hooks.failHardwareSendAt = c.sendAt;
            hooks.failHardwareReceiveAt = c.receiveAt;
            hooks.hwaccelWithoutDevice = c.refused;
            const Played played = play(*recording, hooks);
            ASSERT_TRUE(played.opened);
            EXPECT_EQ(played.openedAs, recording->hardware().toStdString());
            EXPECT_EQ(played.finishedAs, recording->software().toStdString());
            EXPECT_EQ(played.frames, c.expected);
            EXPECT_TRUE(played.ptsMatch);
        }
    }
}

// The description names the threads the opened context really runs: none asked is one.
TEST_F(VideoCodecTest, DescriptionGivesTheThreadsOfTheOpenedDecoder)
{
    const EnvironmentValue forced("NORVANE_DECODER", "software");
    AVFormatContext *format = openFormat(s_h264.path);
    ASSERT_NE(format, nullptr);
    const std::vector<std::pair<int, QString>> cases = {
        {0, QStringLiteral("h264 (software, 1 thread)")},
        {1, QStringLiteral("h264 (software, 1 thread)")},
        {2, QStringLiteral("h264 (software, 2 threads)")},
        {3, QStringLiteral("h264 (software, 3 threads)")},
    };
    for (const auto &[threads, expected] : cases) {
        VideoCodec codec;
        EXPECT_EQ(codec.description().toStdString(), "none");
        ASSERT_TRUE(codec.open(format->streams[0], threads));
        EXPECT_EQ(codec.description().toStdString(), expected.toStdString()) << threads;
        EXPECT_FALSE(codec.hardware());
        EXPECT_EQ(codec.width(), 640);
    }
    avformat_close_input(&format);
}

// The device is asked only for H.264 and HEVC: other codecs decode in software even with one.
TEST_F(VideoCodecTest, OnlyH264AndHevcGoToTheDevice)
{
    const EnvironmentValue forced("NORVANE_DECODER", nullptr);
    RecordingRecipe recipe;
    recipe.drive.start = QDateTime(QDate(2024, 5, 21), QTime(9, 0, 0));
    recipe.drive.durationSeconds = 1;
    recipe.channels = 1;
    recipe.sound = false;
    recipe.avi = true;
    const QString avi = s_dir->filePath(QStringLiteral("front.avi"));
    ASSERT_TRUE(SampleRecordingWriter::write(avi, recipe));
    VideoCodec::TestHooks hooks;
    hooks.pretendDevice = true;
    VideoCodec::setTestHooks(hooks);
    for (const auto &[path, expected] :
         {std::pair{avi, QStringLiteral("mpeg4 (software, 2 threads)")}, std::pair{s_h264.path, s_h264.hardware()},
          std::pair{s_hevc.path, s_hevc.hardware()}}) {
        AVFormatContext *format = openFormat(path);
        ASSERT_NE(format, nullptr);
        VideoCodec codec;
        EXPECT_TRUE(codec.open(format->streams[0], 2));
        EXPECT_EQ(codec.description().toStdString(), expected.toStdString());
        avformat_close_input(&format);
    }
}
