// bench-export [--samples DIR] [--copy-only]
// The clip export on a 60 s span across two HD recordings (1920x1080 + 1280x720 H.264, AAC,
// metadata) made in a temporary folder, or in DIR (kept and reused by later runs):
//   share_speed  seconds of the span per wall second of SharedClipWriter::write
//   share_ratio  its wall time against a minimal libav pipeline doing the same decode, scale,
//                overlay and x264 encode with the same settings (no sound, no caption)
//   copy_ratio   OriginalClipWriter::write's wall time against a minimal in-process libav remux of
//                the same packets (the best of five runs each; both read from the page cache)
//   peak_rss_mb  the highest resident memory of the exports
// Each measurement is one function returning its figures, so another writer's can join them.
#include "ClipSpan.h"
#include "OriginalClipWriter.h"
#include "SampleRecordingWriter.h"
#include "SharedClipWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kSeconds = 40;  // each recording; the span takes the last 30 s of one, the first 30 of the next

double peakRssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return double(line.mid(6).trimmed().split(' ').first().toLongLong()) / 1024.0;
    return -1;
}

// Starts a new peak: the recordings' making and earlier measurements do not count.
void resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

QString makeRecording(const QDir &dir, const QDateTime &start)
{
    const QString path = dir.filePath(start.toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral("_I0.mp4"));
    if (QFile::exists(path))
        return path;
    RecordingRecipe recipe;
    recipe.drive.start = start;
    recipe.drive.durationSeconds = kSeconds;
    recipe.frontSize = QSize(1920, 1080);
    recipe.rearSize = QSize(1280, 720);
    recipe.frontBitrate = 8'000'000;
    recipe.rearBitrate = 4'000'000;
    recipe.gopSeconds = 1;
    QString error;
    std::printf("writing %s ...\n", qPrintable(path));
    std::fflush(stdout);
    const QString part = path + QStringLiteral(".part");
    if (!SampleRecordingWriter::write(part, recipe, &error) || !QFile::rename(part, path)) {
        std::fprintf(stderr, "bench-export: %s\n", qPrintable(error));
        return {};
    }
    return path;
}

struct Measure {
    double wallSeconds = 0;
    double peakRssMb = 0;
    bool ok = false;
};

template <typename Work>
Measure measure(Work work)
{
    resetPeakRss();
    QElapsedTimer timer;
    timer.start();
    Measure m;
    m.ok = work();
    m.wallSeconds = double(timer.nsecsElapsed()) / 1e9;
    m.peakRssMb = peakRssMb();
    return m;
}

// The baseline: per piece one demuxer, a decoder for each camera (same threads as the writer),
// the rear scaled to the inset and copied over the front's lower right, libx264 with the same
// settings, an MP4 muxer. Nothing else.
bool baseline(const ClipSpan &span, const QString &outPath)
{
    AVFormatContext *out = nullptr;
    avformat_alloc_output_context2(&out, nullptr, "mp4", QFile::encodeName(outPath).constData());
    const AVCodec *x264 = avcodec_find_encoder_by_name("libx264");
    AVCodecContext *enc = avcodec_alloc_context3(x264);
    enc->width = 1920;
    enc->height = 1080;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = AVRational{1, 90000};
    enc->framerate = AVRational{30, 1};
    enc->gop_size = 60;
    enc->thread_count = 0;
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "preset", "veryfast", 0);
    av_dict_set(&opts, "crf", "23", 0);
    av_dict_set(&opts, "profile", "high", 0);
    if (avcodec_open2(enc, x264, &opts) < 0)
        return false;
    av_dict_free(&opts);
    AVStream *vst = avformat_new_stream(out, nullptr);
    avcodec_parameters_from_context(vst->codecpar, enc);
    vst->time_base = enc->time_base;
    if (avio_open(&out->pb, QFile::encodeName(outPath).constData(), AVIO_FLAG_WRITE) < 0)
        return false;
    av_dict_set(&opts, "movflags", "+faststart", 0);
    if (avformat_write_header(out, &opts) < 0)
        return false;
    av_dict_free(&opts);

    AVFrame *picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = 1920;
    picture->height = 1080;
    av_frame_get_buffer(picture, 0);
    uint8_t *inset[4];
    int insetStride[4];
    av_image_alloc(inset, insetStride, 480, 270, AV_PIX_FMT_YUV420P, 32);
    SwsContext *sws = nullptr;
    AVPacket *pkt = av_packet_alloc();
    AVPacket *outPkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    int64_t pts = 0;
    auto drain = [&] {
        while (avcodec_receive_packet(enc, outPkt) == 0) {
            outPkt->stream_index = 0;
            av_packet_rescale_ts(outPkt, enc->time_base, vst->time_base);
            av_interleaved_write_frame(out, outPkt);
        }
    };
    for (const ClipPiece &piece : span.pieces) {
        AVFormatContext *in = nullptr;
        avformat_open_input(&in, QFile::encodeName(piece.path).constData(), nullptr, nullptr);
        avformat_find_stream_info(in, nullptr);
        AVCodecContext *dec[2] = {};
        int streams[2] = {-1, -1};
        int n = 0;
        for (unsigned i = 0; i < in->nb_streams && n < 2; ++i) {
            if (in->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
                continue;
            const AVCodec *codec = avcodec_find_decoder(in->streams[i]->codecpar->codec_id);
            dec[n] = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(dec[n], in->streams[i]->codecpar);
            dec[n]->pkt_timebase = in->streams[i]->time_base;
            dec[n]->thread_count = QThread::idealThreadCount();
            dec[n]->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
            avcodec_open2(dec[n], codec, nullptr);
            streams[n++] = int(i);
        }
        for (unsigned i = 0; i < in->nb_streams; ++i)
            if (int(i) != streams[0] && int(i) != streams[1])
                in->streams[i]->discard = AVDISCARD_ALL;
        const AVRational tb = in->streams[streams[0]]->time_base;
        if (piece.from > 0)
            av_seek_frame(in, streams[0], int64_t(piece.from / av_q2d(tb)), AVSEEK_FLAG_BACKWARD);
        bool done = false;
        while (!done && av_read_frame(in, pkt) >= 0) {
            if (pkt->stream_index != streams[0] && pkt->stream_index != streams[1]) {
                av_packet_unref(pkt);
                continue;
            }
            const int c = pkt->stream_index == streams[0] ? 0 : 1;
            avcodec_send_packet(dec[c], pkt);
            av_packet_unref(pkt);
            while (!done && avcodec_receive_frame(dec[c], frame) == 0) {
                const double t = double(frame->best_effort_timestamp) * av_q2d(tb);
                if (c == 1) {
                    sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), 480, 270,
                                               AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
                    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, inset, insetStride);
                } else if (t >= piece.to - 0.005) {
                    done = true;
                } else if (t >= piece.from - 0.005) {
                    av_frame_make_writable(picture);
                    av_image_copy(picture->data, picture->linesize, const_cast<const uint8_t **>(frame->data),
                                  frame->linesize, AV_PIX_FMT_YUV420P, 1920, 1080);
                    for (int p = 0; p < 3; ++p) {
                        const int s = p ? 1 : 0;
                        for (int y = 0; y < (270 >> s); ++y)
                            std::copy_n(inset[p] + y * insetStride[p], 480 >> s,
                                        picture->data[p] + ((810 >> s) + y) * picture->linesize[p] + (1440 >> s));
                    }
                    picture->pts = pts;
                    pts += 3000;
                    avcodec_send_frame(enc, picture);
                    drain();
                }
                av_frame_unref(frame);
            }
        }
        for (AVCodecContext *d : dec)
            avcodec_free_context(&d);
        avformat_close_input(&in);
    }
    avcodec_send_frame(enc, nullptr);
    drain();
    av_write_trailer(out);
    avio_closep(&out->pb);
    avformat_free_context(out);
    avcodec_free_context(&enc);
    sws_freeContext(sws);
    av_freep(&inset[0]);
    av_frame_free(&picture);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    av_packet_free(&outPkt);
    return true;
}

// The copy's baseline: per piece one demuxer seeking to the key frame at or before the start,
// every stream copied as it comes, times shifted by the pieces before, up to the end mark.
bool remuxBaseline(const ClipSpan &span, const QString &outPath)
{
    AVFormatContext *out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", QFile::encodeName(outPath).constData()) < 0)
        return false;
    AVPacket *pkt = av_packet_alloc();
    bool ok = true;
    int64_t offsetUs = 0;
    for (size_t p = 0; ok && p < span.pieces.size(); ++p) {
        const ClipPiece &piece = span.pieces[p];
        AVFormatContext *in = nullptr;
        if (avformat_open_input(&in, QFile::encodeName(piece.path).constData(), nullptr, nullptr) < 0)
            return false;
        // MP4 headers hold every stream's parameters: no probing, as the writer does.
        if (p == 0) {
            for (unsigned i = 0; i < in->nb_streams; ++i) {
                AVStream *st = avformat_new_stream(out, nullptr);
                avcodec_parameters_copy(st->codecpar, in->streams[i]->codecpar);
                st->codecpar->codec_tag = 0;
                st->time_base = in->streams[i]->time_base;
            }
            if (avio_open(&out->pb, QFile::encodeName(outPath).constData(), AVIO_FLAG_WRITE) < 0
                || avformat_write_header(out, nullptr) < 0)
                ok = false;
        }
        const int64_t fromUs = int64_t(piece.from * 1e6);
        const int64_t toUs = int64_t(piece.to * 1e6);
        av_seek_frame(in, -1, fromUs, AVSEEK_FLAG_BACKWARD);
        while (ok && av_read_frame(in, pkt) >= 0) {
            const AVRational tb = in->streams[pkt->stream_index]->time_base;
            const int64_t atUs = av_rescale_q(pkt->pts, tb, AVRational{1, 1000000});
            if (atUs >= toUs) {
                av_packet_unref(pkt);
                continue;
            }
            const int64_t shift = av_rescale_q(offsetUs - fromUs, AVRational{1, 1000000}, tb);
            pkt->pts += shift;
            pkt->dts += shift;
            av_packet_rescale_ts(pkt, tb, out->streams[pkt->stream_index]->time_base);
            ok = av_write_frame(out, pkt) >= 0;
            av_packet_unref(pkt);
        }
        offsetUs += toUs - fromUs;
        avformat_close_input(&in);
    }
    if (ok)
        ok = av_write_trailer(out) >= 0;
    av_packet_free(&pkt);
    avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

// The best of `runs` measurements: a copy takes a fraction of a second, so one run is mostly noise.
// `out` is removed before each run, untimed: truncating the last run's file costs as much as a
// good part of the copy.
template <typename Work>
Measure bestOf(int runs, const QString &out, Work work)
{
    QFile::remove(out);
    Measure best = measure(work);
    for (int i = 1; i < runs && best.ok; ++i) {
        QFile::remove(out);
        const Measure m = measure(work);
        best.ok = m.ok;
        if (m.wallSeconds < best.wallSeconds)
            best.wallSeconds = m.wallSeconds;
        best.peakRssMb = std::max(best.peakRssMb, m.peakRssMb);
    }
    return best;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    QTemporaryDir temp;
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--samples")));
    const QString folder = at > 0 && at + 1 < args.size() ? args[at + 1] : temp.path();
    QDir().mkpath(folder);
    const QDir dir(folder);
    const QDateTime start(QDate(2024, 5, 21), QTime(9, 0, 0));
    const QString first = makeRecording(dir, start);
    const QString second = makeRecording(dir, start.addSecs(kSeconds));
    if (first.isEmpty() || second.isEmpty())
        return 1;
    const ClipSpan span{{{first, 10.0, double(kSeconds)}, {second, 0.0, 30.0}}};
    const QString out = temp.filePath(QStringLiteral("out.mp4"));

    const Measure remux = bestOf(5, out, [&] { return remuxBaseline(span, out); });
    std::printf("remux:    %.3f s, peak %.0f MB\n", remux.wallSeconds, remux.peakRssMb);
    const Measure copy = bestOf(5, out, [&] { return OriginalClipWriter::write(span, out, {}).ok(); });
    std::printf("copy:     %.3f s, peak %.0f MB\n", copy.wallSeconds, copy.peakRssMb);
    if (args.contains(QStringLiteral("--copy-only"))) {
        std::printf("RESULT copy_ratio=%.3f peak_rss_mb=%.0f\n", copy.wallSeconds / remux.wallSeconds, copy.peakRssMb);
        return remux.ok && copy.ok ? 0 : 1;
    }
    const Measure base = measure([&] { return baseline(span, out); });
    std::printf("baseline: %.2f s, peak %.0f MB\n", base.wallSeconds, base.peakRssMb);
    const Measure share = measure([&] { return SharedClipWriter::write(span, out, 1, {}).ok(); });
    std::printf("share:    %.2f s, peak %.0f MB\n", share.wallSeconds, share.peakRssMb);
    std::fflush(stdout);
    if (!remux.ok || !copy.ok || !base.ok || !share.ok) {
        std::fprintf(stderr, "bench-export: an export failed\n");
        return 1;
    }
    const double peak = std::max(copy.peakRssMb, share.peakRssMb);
    std::printf("RESULT copy_ratio=%.3f share_speed=%.2f share_ratio=%.3f peak_rss_mb=%.0f\n",
                copy.wallSeconds / remux.wallSeconds, span.seconds() / share.wallSeconds,
                share.wallSeconds / base.wallSeconds, peak);
    return 0;
}
