// The clip for sharing, checked by decoding it: which source pictures it shows (their barcodes,
// the front's or the rear inset's), where it starts and ends, the caption band and the faults.
#include "CaptionBand.h"
#include "ClipTexts.h"
#include "FrameBarcode.h"
#include "MediaFile.h"
#include "SampleRecordingWriter.h"
#include "SharedClipWriter.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>

namespace {

const QSize kFront(640, 360);
const QSize kRear(320, 240);
// The inset is a quarter of the width with the rear's aspect, at the lower right of the picture.
const QRect kInset(640 - 160, 360 - 120, 160, 120);
const QRect kPicture(0, 0, 640, 360);

QDateTime at(int hour, int minute, int second)
{
    return QDateTime(QDate(2024, 5, 21), QTime(hour, minute, second));
}

QString makeRecording(const QDir &dir, const QDateTime &start, int seconds, int channels, bool gps = true)
{
    RecordingRecipe recipe;
    recipe.drive.start = start;
    recipe.drive.durationSeconds = seconds;
    recipe.drive.gpsAcquireSeconds = gps ? 0 : seconds;
    recipe.channels = channels;
    recipe.frontSize = kFront;
    recipe.rearSize = kRear;
    recipe.gopSeconds = 2;
    const QString path = dir.filePath(start.toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral("_I0.mp4"));
    QString error;
    EXPECT_TRUE(SampleRecordingWriter::write(path, recipe, &error)) << error.toStdString();
    return path;
}

struct Decoded {
    std::vector<std::optional<FrameCode>> codes;  // per picture, from `area`
    std::vector<double> times;
    QImage first;
    QImage last;
    QSize size;
    bool hasSound = false;
    double soundSeconds = 0;
    int profile = -1;
    int pixelFormat = -1;
};

// Every picture of a clip, its barcode read from `area`.
Decoded decode(const QString &path, const QRect &area)
{
    Decoded out;
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return out;
    avformat_find_stream_info(fmt, nullptr);
    const int video = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int sound = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    out.hasSound = sound >= 0;
    if (sound >= 0)
        out.soundSeconds = double(fmt->streams[sound]->duration) * av_q2d(fmt->streams[sound]->time_base);
    AVStream *st = fmt->streams[video];
    out.profile = st->codecpar->profile;
    out.pixelFormat = st->codecpar->format;
    const LibavHandles::Codec decoder = testsupport::openDecoder(st);
    AVCodecContext *c = decoder.get();
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    SwsContext *sws = nullptr;
    auto take = [&] {
        while (avcodec_receive_frame(c, frame) == 0) {
            QImage image(frame->width, frame->height, QImage::Format_RGB32);
            sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                       frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
            uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
            int stride[4] = {int(image.bytesPerLine()), 0, 0, 0};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
            out.codes.push_back(FrameBarcode::read(image.copy(area)));
            out.times.push_back(double(frame->best_effort_timestamp) * av_q2d(st->time_base));
            if (out.first.isNull())
                out.first = image;
            out.last = image;
            out.size = image.size();
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == video) {
            avcodec_send_packet(c, pkt);
            take();
        }
        av_packet_unref(pkt);
    }
    avcodec_send_packet(c, nullptr);
    take();
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    return out;
}

// The frame numbers read, -1 where no code was read.
std::vector<int> frames(const Decoded &d, int channel)
{
    std::vector<int> out;
    for (const auto &code : d.codes)
        out.push_back(code && code->channel == channel ? code->frame : -1);
    return out;
}

std::vector<int> range(int first, int last)
{
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

class SharedClip : public testing::Test {
protected:
    QTemporaryDir dir;
    QString out() const { return dir.filePath(QStringLiteral("clip.mp4")); }
};

// Marks between key frames (every 2 s here), on them and at the recording's ends: the clip
// shows exactly the source's pictures from the start mark up to the end mark, rear in step.
TEST_F(SharedClip, ShowsExactlyThePicturesBetweenTheMarks)
{
    const QString source = makeRecording(QDir(dir.path()), at(9, 0, 0), 7, 2);
    struct Case {
        double from, to;
        int firstFrame, lastFrame;
    };
    const Case cases[] = {
        {3.5, 6.0, 105, 179},  // from between key frames, to on one
        {0.0, 1.0, 0, 29},     // from the recording's start
        {4.9, 7.0, 147, 209},  // to the recording's end
        {2.0, 2.5, 60, 74},    // from a key frame
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " .. " << c.to);
        const ClipResult result = SharedClipWriter::write(ClipSpan{{{source, c.from, c.to}}}, out(), 1, {});
        ASSERT_TRUE(result.ok()) << result.detail.toStdString();
        const Decoded d = decode(out(), kInset);
        EXPECT_EQ(frames(d, 1), range(c.firstFrame, c.lastFrame));
        EXPECT_EQ(d.size, QSize(640, 360 + 24));
        EXPECT_EQ(d.profile, FF_PROFILE_H264_HIGH);
        EXPECT_EQ(d.pixelFormat, AV_PIX_FMT_YUV420P);
        ASSERT_TRUE(d.hasSound);
        EXPECT_NEAR(d.soundSeconds, c.to - c.from, 0.05);
    }
    // The index comes first, so a browser plays the file while it downloads.
    QFile file(out());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat"));
}

// Two recordings of one drive: the clip runs on from the first's last picture to the second's
// first without a gap in pictures or time.
TEST_F(SharedClip, JoinsRecordingsWithoutAGap)
{
    const QDir folder(dir.path());
    const QString first = makeRecording(folder, at(9, 0, 0), 4, 2);
    const QString second = makeRecording(folder, at(9, 0, 4), 4, 2);
    std::vector<double> fractions;
    ClipProgress progress;
    progress.progress = [&](double f) { fractions.push_back(f); };
    const ClipResult result =
        SharedClipWriter::write(ClipSpan{{{first, 2.5, 4.0}, {second, 0.0, 1.5}}}, out(), 1, progress);
    ASSERT_TRUE(result.ok()) << result.detail.toStdString();
    EXPECT_EQ(result.path, out());
    const Decoded d = decode(out(), kInset);
    std::vector<int> expected = range(75, 119);
    for (int f : range(0, 44))
        expected.push_back(f);
    EXPECT_EQ(frames(d, 1), expected);
    ASSERT_EQ(d.times.size(), expected.size());
    for (size_t i = 1; i < d.times.size(); ++i)
        EXPECT_NEAR(d.times[i] - d.times[i - 1], 1.0 / 30, 0.002) << "picture " << i;
    EXPECT_NEAR(d.soundSeconds, 3.0, 0.05);
    ASSERT_FALSE(fractions.empty());
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
}

// Without a rear camera the whole front picture shows, its own barcode readable at the corner
// where the inset would be.
TEST_F(SharedClip, OneChannelRecordingHasNoInset)
{
    const QString source = makeRecording(QDir(dir.path()), at(9, 0, 0), 3, 1);
    const ClipResult result = SharedClipWriter::write(ClipSpan{{{source, 1.0, 2.0}}}, out(), 1, {});
    ASSERT_TRUE(result.ok()) << result.detail.toStdString();
    EXPECT_EQ(frames(decode(out(), kPicture), 0), range(30, 59));
}

// The caption of a second: the camera's time, then speed and position, or "No GPS" in the
// interface language; and the band under the picture shows it.
TEST_F(SharedClip, CaptionSaysTimeSpeedAndPositionOrNoGps)
{
    const QDir folder(dir.path());
    const QString fixed = makeRecording(folder, at(9, 0, 0), 3, 2, true);
    const QString noFix = makeRecording(folder, at(9, 1, 0), 3, 2, false);
    TelemetryTrack track;
    ASSERT_TRUE(TrackFileLoader::load(fixed, track));
    const QString withFix = CaptionBand::text(at(9, 0, 0), track, 2, 1);
    EXPECT_TRUE(withFix.startsWith(QStringLiteral("2024-05-21 09:00:02"))) << withFix.toStdString();
    EXPECT_TRUE(withFix.contains(QStringLiteral("%1 km/h").arg(track.speedAt(2))));
    EXPECT_TRUE(withFix.contains(QStringLiteral("37.50"))) << withFix.toStdString();
    EXPECT_FALSE(withFix.contains(ClipTexts::text(ClipTexts::NoGps, 1)));

    TelemetryTrack none;
    ASSERT_TRUE(TrackFileLoader::load(noFix, none));
    for (int language : {0, 1}) {
        const QString text = CaptionBand::text(at(9, 1, 0), none, 1, language);
        EXPECT_EQ(text, QStringLiteral("2024-05-21 09:01:01    ") + ClipTexts::text(ClipTexts::NoGps, language));
    }

    // The band: drawn (bright text on black) and different with and without a fix.
    QImage bands[2];
    int i = 0;
    for (const QString &source : {fixed, noFix}) {
        ASSERT_TRUE(SharedClipWriter::write(ClipSpan{{{source, 1.0, 1.5}}}, out(), 1, {}).ok());
        bands[i++] = decode(out(), kPicture).first.copy(0, 360, 640, 24);
    }
    auto bright = [](const QImage &band) {
        int n = 0;
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x)
                n += qGray(band.pixel(x, y)) > 160;
        return n;
    };
    EXPECT_GT(bright(bands[0]), 100);
    EXPECT_GT(bright(bands[1]), 100);
    EXPECT_NE(bands[0], bands[1]);
}

// Faults: nothing is left at the clip's path, and the error says which fault it was.
TEST_F(SharedClip, FaultsLeaveNoClip)
{
    const QDir folder(dir.path());
    const QString first = makeRecording(folder, at(9, 0, 0), 4, 2);
    const QString second = makeRecording(folder, at(9, 0, 4), 4, 2);
    const ClipSpan span{{{first, 0.0, 4.0}, {second, 0.0, 4.0}}};

    // A recording removed while the first is being exported.
    {
        const QString copy = folder.filePath(QStringLiteral("240521_090004_I0.copy"));
        ASSERT_TRUE(QFile::copy(second, copy));
        ClipProgress progress;
        progress.progress = [&](double f) {
            if (f > 0.2)
                QFile::remove(second);
        };
        const ClipResult result = SharedClipWriter::write(span, out(), 1, progress);
        EXPECT_EQ(result.error, ClipError::SourceChanged);
        EXPECT_FALSE(QFile::exists(out()));
        ASSERT_TRUE(QFile::rename(copy, second));
    }
    // The recording being read is removed under the export.
    {
        const QString copy = folder.filePath(QStringLiteral("240521_090000_I0.copy"));
        ASSERT_TRUE(QFile::copy(first, copy));
        ClipProgress progress;
        progress.progress = [&](double f) {
            if (f > 0.1)
                QFile::remove(first);
        };
        const ClipResult result = SharedClipWriter::write(span, out(), 1, progress);
        EXPECT_EQ(result.error, ClipError::SourceChanged);
        EXPECT_FALSE(QFile::exists(out()));
        ASSERT_TRUE(QFile::rename(copy, first));
    }
    // Cancel halfway.
    {
        std::atomic<bool> cancel{false};
        ClipProgress progress;
        progress.cancel = &cancel;
        progress.progress = [&](double f) {
            if (f > 0.3)
                cancel = true;
        };
        EXPECT_EQ(SharedClipWriter::write(span, out(), 1, progress).error, ClipError::Cancelled);
        EXPECT_FALSE(QFile::exists(out()));
    }
    // A recording that is not a media file, and a destination that cannot be created.
    {
        const QString broken = folder.filePath(QStringLiteral("240521_090008_I0.mp4"));
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a recording");
        f.close();
        EXPECT_EQ(SharedClipWriter::write(ClipSpan{{{first, 0, 4}, {broken, 0, 4}}}, out(), 1, {}).error,
                  ClipError::CannotRead);
        EXPECT_FALSE(QFile::exists(out()));
        const QString nowhere = folder.filePath(QStringLiteral("missing/clip.mp4"));
        EXPECT_EQ(SharedClipWriter::write(span, nowhere, 1, {}).error, ClipError::CannotWrite);
    }
    // The sources are untouched and still export.
    EXPECT_TRUE(SharedClipWriter::write(span, out(), 1, {}).ok());
}

}  // namespace

// Drawing the caption needs a QGuiApplication.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {
// One camera's file of a two-file camera.
QString makeCameraFile(const QDir &dir, const QDateTime &start, int seconds, bool rear)
{
    RecordingRecipe recipe;
    recipe.drive.start = start;
    recipe.drive.durationSeconds = seconds;
    recipe.frontSize = kFront;
    recipe.rearSize = kRear;
    recipe.gopSeconds = 2;
    QString error;
    const QString path = SampleRecordingWriter::writeCameraFile(dir.path(), recipe, rear, &error);
    EXPECT_FALSE(path.isEmpty()) << error.toStdString();
    return path;
}
}  // namespace

// A camera that writes the front and the rear to a file each: the inset shows the rear's own
// file in step with the front, also where the rear started a second after its front.
TEST_F(SharedClip, APairsRearFileIsTheInset)
{
    const QDir folder(dir.path());
    const QString front1 = makeCameraFile(folder, at(9, 0, 0), 4, false);
    const QString rear1 = makeCameraFile(folder, at(9, 0, 0), 4, true);
    const QString front2 = makeCameraFile(folder, at(9, 0, 4), 4, false);
    const QString rear2 = makeCameraFile(folder, at(9, 0, 5), 4, true);
    ClipPiece first(front1, 2.5, 4.0);
    first.rear = rear1;
    ClipPiece second(front2, 0.0, 3.0);
    second.rear = rear2;
    second.rearOffsetSeconds = 1;
    const ClipResult result = SharedClipWriter::write(ClipSpan{{first, second}}, out(), 1, {});
    ASSERT_TRUE(result.ok()) << result.detail.toStdString();
    const std::vector<int> inset = frames(decode(out(), kInset), 1);
    ASSERT_EQ(inset.size(), 45u + 90u);
    // The first pair: the rear's 2.5..4 s.
    EXPECT_EQ(std::vector<int>(inset.begin(), inset.begin() + 45), range(75, 119));
    // The second: from the front's 1 s on, the rear's own pictures from its start.
    EXPECT_EQ(std::vector<int>(inset.begin() + 75, inset.end()), range(0, 59));
}
