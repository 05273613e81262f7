// The real-size (uhd) recordings and the generator's size option.
#include "FrameBarcode.h"
#include "MediaFile.h"
#include "ProcessRun.h"
#include "SampleCard.h"
#include "SampleRecordingWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <iterator>
#include <memory>

namespace {

using testsupport::Format;
using testsupport::openMedia;

// Long enough for the encoders' rate control to settle on a GOP, short enough to take seconds.
constexpr int kSeconds = 1;

// One short uhd recording, written once for every case here (4K takes a while to encode).
class UhdRecording : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        s_written = s_dir->isValid() && SampleCard::writeUhdRecording(path(), kSeconds, &s_error);
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    static QString path() { return s_dir->filePath(QStringLiteral("uhd.mp4")); }

    void SetUp() override { ASSERT_TRUE(s_written) << qPrintable(s_error); }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static bool s_written;
    static QString s_error;
};

std::unique_ptr<QTemporaryDir> UhdRecording::s_dir;
bool UhdRecording::s_written = false;
QString UhdRecording::s_error;

// Bytes of every stream's packets.
std::vector<int64_t> streamBytes(AVFormatContext *f)
{
    std::vector<int64_t> bytes(f->nb_streams);
    const LibavHandles::Packet packet(av_packet_alloc());
    while (av_read_frame(f, packet.get()) >= 0) {
        bytes[size_t(packet->stream_index)] += packet->size;
        av_packet_unref(packet.get());
    }
    return bytes;
}

// A 4K camera's streams, in its order: H.265 front (tagged hvc1 so players take it), H.264 rear,
// sound, the metadata text. The bit rates are the cameras' and are really spent: flat painted
// pictures would leave the H.265 stream far below its target.
TEST_F(UhdRecording, HoldsACamerasStreamsAtItsBitRates)
{
    struct Expected {
        AVMediaType type;
        AVCodecID codec;
        int width, height;
        uint32_t tag;
        double minMbits, maxMbits;
    };
    const Expected expected[] = {
        {AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_HEVC, 3840, 2160, MKTAG('h', 'v', 'c', '1'), 16, 24},
        // Constant rate, but the first second may also hold the rate buffer's initial fill
        // (up to 0.9 s at x264's default); over 20 s it comes to 8.2.
        {AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_H264, 1920, 1080, MKTAG('a', 'v', 'c', '1'), 7.6, 8 + 0.9 * 8 / kSeconds},
        {AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_AAC, 0, 0, MKTAG('m', 'p', '4', 'a'), 0.02, 0.1},
        {AVMEDIA_TYPE_SUBTITLE, AV_CODEC_ID_MOV_TEXT, 0, 0, MKTAG('t', 'x', '3', 'g'), 0, 0.1},
    };
    Format f = openMedia(path());
    ASSERT_TRUE(f);
    ASSERT_EQ(f->nb_streams, std::size(expected));
    const std::vector<int64_t> bytes = streamBytes(f.get());
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(testing::Message() << "stream " << i);
        const AVCodecParameters *par = f->streams[i]->codecpar;
        EXPECT_EQ(par->codec_type, expected[i].type);
        EXPECT_EQ(par->codec_id, expected[i].codec);
        EXPECT_EQ(par->width, expected[i].width);
        EXPECT_EQ(par->height, expected[i].height);
        EXPECT_EQ(par->codec_tag, expected[i].tag);
        const double mbits = double(bytes[i]) * 8 / kSeconds / 1e6;
        SCOPED_TRACE(testing::Message() << mbits << " Mbit/s");
        EXPECT_GE(mbits, expected[i].minMbits);
        EXPECT_LE(mbits, expected[i].maxMbits);
    }
    EXPECT_NEAR(f->duration / double(AV_TIME_BASE), kSeconds, 0.12);
}

// The metadata stream carries the drive's lines (a GPS sentence a second, G readings), as the
// plan's first recording says, cut to the recording's length.
TEST_F(UhdRecording, CarriesTheDrivesLines)
{
    SampleRecording plan = SampleCard::recordings(SampleSize::Uhd).front();
    plan.recipe.drive.durationSeconds = kSeconds;
    const SampleDrive drive(plan.recipe.drive);
    const std::vector<SampleLine> &wanted = drive.lines();

    Format f = openMedia(path());
    ASSERT_TRUE(f);
    const int stream = av_find_best_stream(f.get(), AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
    ASSERT_GE(stream, 0);
    std::vector<SampleLine> lines;
    const LibavHandles::Packet packet(av_packet_alloc());
    while (av_read_frame(f.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream && packet->size > 2) {
            const AVRational ms{1, 1000};
            lines.push_back({QByteArray(reinterpret_cast<const char *>(packet->data) + 2, packet->size - 2),
                             av_rescale_q(packet->pts, f->streams[stream]->time_base, ms)});
        }
        av_packet_unref(packet.get());
    }
    ASSERT_EQ(lines.size(), wanted.size());
    int sentences = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].bytes, wanted[i].bytes) << "line " << i;
        EXPECT_EQ(lines[i].ms, wanted[i].ms) << "line " << i;
        sentences += lines[i].bytes.startsWith("$GPRMC");
    }
    EXPECT_EQ(sentences, kSeconds);
}

// The noise leaves the barcode readable: every picture of both cameras names its channel and
// number, in order.
TEST_F(UhdRecording, PicturesCarryTheirBarcode)
{
    Format f = openMedia(path());
    ASSERT_TRUE(f);
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(testing::Message() << "channel " << channel);
        ASSERT_EQ(av_seek_frame(f.get(), -1, 0, AVSEEK_FLAG_BACKWARD), 0);
        int index = 0;
        testsupport::decodePictures(f.get(), channel, [&](const AVFrame &, const QImage &image) {
            const auto code =
                FrameBarcode::read(image.scaled(220, 165, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            EXPECT_TRUE(code.has_value()) << "picture " << index;
            if (code) {
                EXPECT_EQ(code->channel, channel);
                EXPECT_EQ(code->frame, index);
            }
            ++index;
            return true;
        });
        EXPECT_EQ(index, kSeconds * 30);
    }
}

// The uhd card is a few recordings of one drive, two channels each, in the normal card's layout.
TEST(UhdCard, IsAShortDriveInTheCardsLayout)
{
    const auto all = SampleCard::recordings(SampleSize::Uhd);
    ASSERT_GE(all.size(), 2u);
    ASSERT_LE(all.size(), 4u);
    const QStringList normalFolders = [] {
        QStringList folders;
        for (const SampleRecording &r : SampleCard::recordings())
            folders << QFileInfo(r.relativePath).path();
        return folders;
    }();
    for (size_t i = 0; i < all.size(); ++i) {
        const SampleRecording &r = all[i];
        SCOPED_TRACE(qPrintable(r.relativePath));
        EXPECT_EQ(r.channels, 2);
        EXPECT_TRUE(r.frontHevc);
        EXPECT_EQ(r.frontSize, QSize(3840, 2160));
        EXPECT_EQ(r.rearSize, QSize(1920, 1080));
        EXPECT_TRUE(r.hasSound);
        EXPECT_TRUE(r.hasMetadata);
        EXPECT_TRUE(normalFolders.contains(QFileInfo(r.relativePath).path()));
        EXPECT_GE(r.durationSeconds, 10);
        // One drive: each recording starts where the one before ended.
        if (i > 0) {
            EXPECT_EQ(all[i - 1].start.addSecs(all[i - 1].durationSeconds), r.start);
        }
    }
}

// Without the encoder the recording cannot be made: a clear error, no file, no crash.
TEST(UhdCard, MissingEncoderIsAnErrorNotACrash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RecordingRecipe recipe = SampleCard::recordings(SampleSize::Uhd).front().recipe;
    recipe.drive.durationSeconds = 1;
    recipe.frontEncoder = "libx265-not-in-this-build";
    const QString path = dir.filePath(QStringLiteral("x.mp4"));
    QString error;
    EXPECT_FALSE(SampleRecordingWriter::write(path, recipe, &error));
    EXPECT_TRUE(error.contains(QLatin1String("libx265-not-in-this-build"))) << qPrintable(error);
    EXPECT_FALSE(QFile::exists(path));
}

// The command's size options: a size it does not know, or two that contradict, are usage errors.
TEST(SampleGenCommand, RejectsUnknownOrContradictorySizes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("card"));
    const QStringList cases[] = {
        {out, QStringLiteral("--size"), QStringLiteral("4k")},
        {out, QStringLiteral("--size=")},
        {out, QStringLiteral("--size")},
        {out, QStringLiteral("--hd"), QStringLiteral("--size"), QStringLiteral("uhd")},
        {out, QStringLiteral("--size=sd"), QStringLiteral("--size=hd")},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(qPrintable(args.join(QLatin1Char(' '))));
        const auto run = testsupport::runProcess(QStringLiteral(NORVANE_SAMPLEGEN_PATH), args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errText().contains(QLatin1String("--size sd|hd|uhd"))) << qPrintable(run.errText());
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

}  // namespace
