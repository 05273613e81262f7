#include "SampleCard.h"
#include "DeviceSettingsFiles.h"
#include "FrameBarcode.h"
#include "MediaFile.h"
#include "SampleRecordingWriter.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>

namespace {

const QString kCard = QStringLiteral(NORVANE_BINARY_DIR "/testdata/card");

using testsupport::Format;
using testsupport::openMedia;

using Codec = LibavHandles::Codec;
using testsupport::openDecoder;

struct DecodedFrame {
    int index = 0;  // from the frame's time stamp, at 30 frames a second
    QImage image;
};

// Decodes video stream `stream` of a file and returns the pictures of frames first..last
// (decode order = presentation order: the sample files have no B-frames).
std::vector<DecodedFrame> decodeFrames(const QString &path, int stream, int first, int last)
{
    std::vector<DecodedFrame> out;
    Format f = openMedia(path);
    if (!f)
        return out;
    const AVStream *st = f->streams[stream];
    int index = 0;
    testsupport::decodePictures(f.get(), stream, [&](const AVFrame &frame, const QImage &image) {
        if (index >= first && index <= last) {
            const int64_t pts = frame.best_effort_timestamp - (st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time);
            out.push_back(
                {int(av_rescale_q_rnd(pts, st->time_base, AVRational{1, 30}, AVRounding(AV_ROUND_NEAR_INF))), image});
        }
        return ++index <= last;
    });
    return out;
}

// Root mean square of the first `seconds` of a file's sound (planar float decoders: AAC, MP3).
double soundLevel(const QString &path, double seconds)
{
    Format f = openMedia(path);
    if (!f)
        return -1;
    const int stream = av_find_best_stream(f.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0)
        return -1;
    AVStream *st = f->streams[stream];
    const Codec codec = openDecoder(st);
    if (!codec)
        return -1;
    AVCodecContext *c = codec.get();
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    double sum = 0;
    long count = 0;
    const long wanted = long(seconds * st->codecpar->sample_rate);
    while (count < wanted && av_read_frame(f.get(), pkt) >= 0) {
        if (pkt->stream_index == stream && avcodec_send_packet(c, pkt) >= 0) {
            while (avcodec_receive_frame(c, frame) == 0) {
                if (frame->format != AV_SAMPLE_FMT_FLTP)
                    continue;
                const float *data = reinterpret_cast<const float *>(frame->data[0]);
                for (int i = 0; i < frame->nb_samples; ++i, ++count)
                    sum += double(data[i]) * data[i];
            }
        }
        av_packet_unref(pkt);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    return count ? std::sqrt(sum / double(count)) : -1;
}

TEST(SampleCard, PlanCoversLayoutsKindsAndFolders)
{
    const auto all = SampleCard::recordings();
    EXPECT_GE(all.size(), 12u);
    QSet<int> kinds;
    QSet<QString> folders;
    int layoutA = 0, layoutB = 0, layoutC = 0, avi = 0, oneChannel = 0, binary = 0;
    for (const SampleRecording &r : all) {
        const QString name = QFileInfo(r.relativePath).fileName();
        kinds.insert(int(r.kind));
        folders.insert(QFileInfo(r.relativePath).path());
        if (name.size() == 20 && name.startsWith('H'))
            ++layoutA;
        else if (name.size() == 20)
            ++layoutB;
        else if (name.size() == 22)
            ++layoutC;
        avi += r.avi;
        oneChannel += r.channels == 1;
        binary += r.binaryGRecords;
    }
    EXPECT_EQ(kinds.size(), 3);
    EXPECT_GT(layoutA, 0);
    EXPECT_GT(layoutB, 0);
    EXPECT_GT(layoutC, 0);
    EXPECT_EQ(avi, 1);
    EXPECT_GT(oneChannel, 0);
    EXPECT_EQ(binary, 1);
    for (const char *folder : {".", "EVENT", "DCIM/100REC", "BACKUP/2024/0521"})
        EXPECT_TRUE(folders.contains(QString::fromLatin1(folder))) << folder;
}

// Each file holds what the plan says: video streams in channel order with their sizes and
// codecs, sound, the metadata stream (MP4 only), and the planned length.
TEST(SampleCard, FilesHoldThePlannedStreams)
{
    ASSERT_TRUE(SampleCard::isComplete(kCard, SampleSize::Sd));
    for (const SampleRecording &r : SampleCard::recordings()) {
        SCOPED_TRACE(qPrintable(r.relativePath));
        Format f = openMedia(QDir(kCard).filePath(r.relativePath));
        ASSERT_TRUE(f);
        std::vector<AVCodecParameters *> video, audio, meta;
        for (unsigned i = 0; i < f->nb_streams; ++i) {
            AVCodecParameters *p = f->streams[i]->codecpar;
            (p->codec_type == AVMEDIA_TYPE_VIDEO   ? video
             : p->codec_type == AVMEDIA_TYPE_AUDIO ? audio
                                                   : meta)
                .push_back(p);
        }
        ASSERT_EQ(int(video.size()), r.channels);
        EXPECT_EQ(QSize(video[0]->width, video[0]->height), r.frontSize);
        if (r.channels == 2) {
            EXPECT_EQ(QSize(video[1]->width, video[1]->height), r.rearSize);
        }
        for (AVCodecParameters *v : video)
            EXPECT_EQ(v->codec_id, r.avi ? AV_CODEC_ID_MPEG4 : AV_CODEC_ID_H264);
        ASSERT_EQ(audio.size(), 1u);
        EXPECT_EQ(audio[0]->codec_id, r.avi ? AV_CODEC_ID_MP3 : AV_CODEC_ID_AAC);
        if (r.hasMetadata) {
            ASSERT_EQ(meta.size(), 1u);
            EXPECT_EQ(meta[0]->codec_id, AV_CODEC_ID_MOV_TEXT);
        } else {
            EXPECT_TRUE(meta.empty());
        }
        EXPECT_NEAR(f->duration / 1000.0, r.durationSeconds * 1000.0, 120.0);
    }
}

// The card carries the camera's settings file in its Korean form, as cameras leave it.
TEST(SampleCard, HoldsTheCameraSettingsFile)
{
    ASSERT_TRUE(SampleCard::isComplete(kCard, SampleSize::Sd));
    QFile file(QDir(kCard).filePath(QStringLiteral("SYSTEM/Setting.cfg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(DeviceSettingsFiles::detectKind(file.readAll()), DeviceSettingsFiles::Korean);
}

// The barcode survives H.264 and MPEG-4 compression: decoded frames name their channel and index,
// and each frame's time stamp says the same index.
TEST(SampleCard, DecodedFramesCarryTheirBarcode)
{
    const auto all = SampleCard::recordings();
    for (const SampleRecording &r : all) {
        if (r.relativePath != all.front().relativePath && !r.avi)
            continue;
        for (int channel = 0; channel < r.channels; ++channel) {
            SCOPED_TRACE(testing::Message() << qPrintable(r.relativePath) << " channel " << channel);
            const auto frames = decodeFrames(QDir(kCard).filePath(r.relativePath), channel, 25, 95);
            ASSERT_EQ(frames.size(), 71u);
            for (size_t i = 0; i < frames.size(); ++i) {
                const QImage small = frames[i].image.scaled(220, 165, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                const auto code = FrameBarcode::read(small);
                ASSERT_TRUE(code.has_value()) << "frame " << 25 + i;
                EXPECT_EQ(code->channel, channel);
                EXPECT_EQ(code->frame, int(25 + i));
                // Shown at its own time: the n-th picture has time stamp n / 30 s.
                EXPECT_EQ(frames[i].index, int(25 + i));
            }
        }
    }
}

// Playback tests listen for sound: every recording has some, driving or parked, MP4 or AVI.
TEST(SampleCard, SoundIsAudible)
{
    for (const SampleRecording &r : SampleCard::recordings()) {
        if (!(r.avi || r.kind == SampleKind::Parking
              || r.relativePath == SampleCard::recordings().front().relativePath))
            continue;
        SCOPED_TRACE(qPrintable(r.relativePath));
        const double level = soundLevel(QDir(kCard).filePath(r.relativePath), 3.0);
        EXPECT_GT(level, 0.02);
        EXPECT_LT(level, 0.7);
    }
}

// The drive is plausible: it starts near the given point, stops and moves, loses the fix now
// and then; event recordings carry an impact, parking ones stand still.
TEST(SampleCard, RouteAndGReadingsArePlausible)
{
    int stoppedSeconds = 0, movingSeconds = 0, noFix = 0;
    for (const SampleRecording &r : SampleCard::recordings()) {
        SCOPED_TRACE(qPrintable(r.relativePath));
        const auto route = SampleCard::route(r);
        ASSERT_EQ(int(route.size()), r.durationSeconds);
        double lastLat = 0, lastLon = 0;
        for (const RoutePoint &p : route) {
            if (!p.valid) {
                ++noFix;
                EXPECT_EQ(p.latitude, 0.0);
                lastLat = lastLon = 0;
                continue;
            }
            EXPECT_NEAR(p.latitude, 37.5016902, 0.01);
            EXPECT_NEAR(p.longitude, 126.789332, 0.01);
            EXPECT_LT(p.speedKmh, 70.0);
            if (r.kind == SampleKind::Parking) {
                EXPECT_EQ(p.speedKnots, 0.0);
            }
            (p.speedKmh < 1 ? stoppedSeconds : movingSeconds)++;
            if (lastLat != 0) {
                // At most ~20 m/s between two seconds in a row.
                EXPECT_LT(std::hypot((p.latitude - lastLat) * 111320, (p.longitude - lastLon) * 88300), 25.0);
            }
            lastLat = p.latitude;
            lastLon = p.longitude;
        }
        // Largest G text value in the file: an impact is far above normal driving.
        int peak = 0;
        for (const SampleLine &line : SampleCard::metadataLines(r)) {
            if (line.bytes.startsWith("x ")) {
                for (int pos : {3, 16, 29})
                    peak = std::max(peak, line.bytes.mid(pos, 3).toInt());
            } else if (line.bytes.startsWith('M')) {
                for (int i = 1; i <= 3; ++i)
                    peak = std::max(peak, std::abs(int(int8_t(line.bytes.at(i)))) * 64 / 37);
            }
        }
        if (r.hasMetadata) {
            EXPECT_EQ(peak > 100, r.kind == SampleKind::Event) << "peak " << peak;
        }
    }
    EXPECT_GT(stoppedSeconds, 60);
    EXPECT_GT(movingSeconds, 300);
    EXPECT_GT(noFix, 3);
}

TEST(SampleCard, GpsSentencesAreWellFormed)
{
    const SampleRecording r = SampleCard::recordings().front();
    int sentences = 0;
    for (const SampleLine &line : SampleCard::metadataLines(r)) {
        if (!line.bytes.startsWith("$GPRMC"))
            continue;
        ++sentences;
        EXPECT_TRUE(line.bytes.endsWith("\r\n"));
        const QByteArray body = line.bytes.mid(1, line.bytes.indexOf('*') - 1);
        quint8 sum = 0;
        for (char c : body)
            sum ^= quint8(c);
        EXPECT_EQ(line.bytes.mid(line.bytes.indexOf('*') + 1, 2).toInt(nullptr, 16), sum);
        EXPECT_EQ(body.count(','), 12);
        EXPECT_EQ(line.ms % 1000, 50);
    }
    EXPECT_EQ(sentences, r.durationSeconds);
    // The first seconds of the day have no fix yet: status V with empty fields.
    EXPECT_TRUE(SampleCard::metadataLines(r).at(1).bytes.startsWith("$GPRMC,000000.000,V,,,,,,,210524,,,N*"));
}

// Same input, same bytes; and a complete card is left alone.
TEST(SampleCard, OutputIsDeterministicAndKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray digests[2];
    for (int run = 0; run < 2; ++run) {
        const QString path = dir.filePath(QStringLiteral("run%1.mp4").arg(run));
        QString error;
        ASSERT_TRUE(SampleRecordingWriter::writeSmall(path, 3, 2, &error)) << qPrintable(error);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        digests[run] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    EXPECT_EQ(digests[0], digests[1]);

    const QFileInfo first(QDir(kCard).filePath(SampleCard::recordings().front().relativePath));
    const QDateTime written = first.lastModified();
    QString error;
    ASSERT_TRUE(SampleCard::write(kCard, SampleSize::Sd, &error)) << qPrintable(error);
    EXPECT_EQ(QFileInfo(first.filePath()).lastModified(), written);
    EXPECT_FALSE(SampleCard::isComplete(kCard, SampleSize::Hd));
    EXPECT_FALSE(SampleCard::isComplete(kCard, SampleSize::Uhd));
}

}  // namespace
