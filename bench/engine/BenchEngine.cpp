// bench-engine [--sample FILE] [--uhd-sample FILE] [--only memory|decode|seek|open|metadata|uhd]
// Figures of the playback engine against minimal libav pipelines doing the same work in the
// same process, on a two-channel HD recording (1920x1080 + 1280x720 H.264, AAC, metadata) like
// `norvane-samplegen --hd` makes. It writes one into a temporary folder, or into FILE when
// --sample names a file that does not exist yet (reused by later runs). The uhd part plays a 4K
// recording (3840x2160 HEVC 20 Mbit/s + 1920x1080 H.264 + sound) in real time, made the same way
// (--uhd-sample). --only runs one part, for profiling it alone.
#include "AudioOutput.h"
#include "FrameConverter.h"
#include "MediaGraph.h"
#include "MetadataReader.h"
#include "PlaybackEngine.h"
#include "SampleCard.h"
#include "VideoDecoder.h"
#include "VideoSink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <vector>

namespace {

class BenchSink : public VideoSink {
public:
    explicit BenchSink(QSize size) : m_size(size) {}
    QSize surfaceSize() const override { return m_size; }
    void presentFrame(const QImage &) override { ++presented; }
    int presented = 0;

private:
    QSize m_size;
};

const QSize kFrontSurface(600, 450);
const QSize kRearSurface(220, 165);

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double nowMs()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return double(t.nsecsElapsed()) / 1e6;
}

// Lets the engine run as it would under a real event loop (no polling that would add CPU).
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

qint64 procIo(const char *key)
{
    QFile f("/proc/self/io");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().toLongLong();
    return -1;
}

double procStatusMb(const char *key)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return double(line.mid(qstrlen(key) + 1).trimmed().split(' ').first().toLongLong()) / 1024.0;
    return -1;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// The baseline: libavformat + one libavcodec decoder per video stream (same threading as the
// engine) + swscale to the surface sizes, nothing else. With `fitted`, each picture is scaled to
// the size it takes in its surface, with the filter the engine picks for that size.
struct Baseline {
    bool fitted = false;
    AVFormatContext *fmt = nullptr;
    std::vector<int> streams;
    std::vector<AVCodecContext *> codecs;
    std::vector<SwsContext *> sws;
    std::vector<std::deque<AVPacket *>> pending;
    std::vector<QSize> sizes{kFrontSurface, kRearSurface};
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    std::vector<uint8_t> rgb = std::vector<uint8_t>(size_t(600 * 450 * 4));

    bool open(const QString &path, bool probe = true)
    {
        if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
            return false;
        if (probe && avformat_find_stream_info(fmt, nullptr) < 0)
            return false;
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            if (fmt->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
                continue;
            const AVCodec *codec = avcodec_find_decoder(fmt->streams[i]->codecpar->codec_id);
            AVCodecContext *c = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(c, fmt->streams[i]->codecpar);
            c->pkt_timebase = fmt->streams[i]->time_base;
            c->thread_count = VideoDecoder::threadsForMachine();
            c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
            avcodec_open2(c, codec, nullptr);
            streams.push_back(int(i));
            codecs.push_back(c);
            sws.push_back(nullptr);
        }
        pending.resize(codecs.size());
        return !streams.empty();
    }
    ~Baseline()
    {
        dropPending();
        for (auto *c : codecs)
            avcodec_free_context(&c);
        for (auto *s : sws)
            sws_freeContext(s);
        av_packet_free(&pkt);
        av_frame_free(&frame);
        avformat_close_input(&fmt);
    }
    int channelOf(int streamIndex) const
    {
        for (size_t c = 0; c < streams.size(); ++c)
            if (streams[c] == streamIndex)
                return int(c);
        return -1;
    }
    void scale(size_t c, const AVFrame *f)
    {
        QSize s = sizes[std::min(c, sizes.size() - 1)];
        int flags = SWS_BILINEAR;
        if (fitted) {
            s = FrameConverter::fittedSize(f, s);
            if (s.width() * 2 <= f->width && s.height() * 2 <= f->height)
                flags = SWS_AREA;
        }
        sws[c] = sws_getCachedContext(sws[c], f->width, f->height, AVPixelFormat(f->format), s.width(), s.height(),
                                      AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr);
        uint8_t *dst[4] = {rgb.data(), nullptr, nullptr, nullptr};
        int stride[4] = {s.width() * 4, 0, 0, 0};
        sws_scale(sws[c], f->data, f->linesize, 0, f->height, dst, stride);
    }
    double ptsMs(size_t c, const AVFrame *f) const
    {
        return double(f->best_effort_timestamp) * av_q2d(fmt->streams[streams[c]]->time_base) * 1000.0;
    }
    // Decodes and scales from the current position until each channel has `frames` pictures
    // (or, with targetMs >= 0, until each has one picture at or after the target, scaling only that).
    // Packets go to the decoders in file order; those read past a finished channel's count wait
    // for the next call, so the streams stay whole.
    void decode(int64_t frames, double targetMs = -1)
    {
        decodeCounts(std::vector<int64_t>(codecs.size(), frames), targetMs);
    }
    // The same with a count of its own for each channel.
    void decodeCounts(const std::vector<int64_t> &counts, double targetMs = -1)
    {
        std::vector<int64_t> done(codecs.size(), 0);
        auto wants = [&](size_t c) { return done[c] < (c < counts.size() ? counts[c] : 0); };
        auto feed = [&](size_t c, const AVPacket *p) {
            avcodec_send_packet(codecs[c], p);
            while (avcodec_receive_frame(codecs[c], frame) >= 0) {
                if (wants(c) && (targetMs < 0 || ptsMs(c, frame) >= targetMs - 0.01)) {
                    scale(c, frame);
                    ++done[c];
                }
                av_frame_unref(frame);
            }
        };
        auto finished = [&] {
            for (size_t c = 0; c < codecs.size(); ++c)
                if (wants(c))
                    return false;
            return true;
        };
        for (size_t c = 0; c < codecs.size(); ++c) {
            while (wants(c) && !pending[c].empty()) {
                AVPacket *p = pending[c].front();
                pending[c].pop_front();
                feed(c, p);
                av_packet_free(&p);
            }
        }
        while (!finished() && av_read_frame(fmt, pkt) >= 0) {
            const int c = channelOf(pkt->stream_index);
            if (c >= 0 && wants(size_t(c))) {
                feed(size_t(c), pkt);
            } else if (c >= 0) {
                AVPacket *p = av_packet_alloc();
                av_packet_move_ref(p, pkt);
                pending[size_t(c)].push_back(p);
            }
            av_packet_unref(pkt);
        }
    }
    void dropPending()
    {
        for (auto &q : pending)
            for (AVPacket *p : q)
                av_packet_free(&p);
        for (auto &q : pending)
            q.clear();
    }
    void seekTo(double ms)
    {
        const int64_t ts = int64_t(ms * 1000.0);
        avformat_seek_file(fmt, -1, INT64_MIN, ts, ts, AVSEEK_FLAG_BACKWARD);
        dropPending();
        for (auto *c : codecs)
            avcodec_flush_buffers(c);
        decode(1, ms);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    QStringList args = app.arguments().mid(1);
    QString sample;
    const int sampleAt = int(args.indexOf("--sample"));
    if (sampleAt >= 0 && sampleAt + 1 < args.size())
        sample = args[sampleAt + 1];
    const int onlyAt = int(args.indexOf("--only"));
    const QString only = onlyAt >= 0 && onlyAt + 1 < args.size() ? args[onlyAt + 1] : QString();
    auto wanted = [&](const char *part) { return only.isEmpty() || only == QLatin1String(part); };
    const int uhdAt = int(args.indexOf("--uhd-sample"));
    QTemporaryDir dir;
    QString uhdSample = uhdAt >= 0 && uhdAt + 1 < args.size() ? args[uhdAt + 1] : dir.filePath("uhd.mp4");
    if (sample.isEmpty())
        sample = dir.filePath("hd.mp4");
    if (only != QLatin1String("uhd") && !QFileInfo::exists(sample)) {
        std::printf("writing a 30 s HD sample (1920x1080 + 1280x720) ...\n");
        std::fflush(stdout);
        QString error;
        if (!SampleCard::writeHdRecording(sample, 30, &error)) {
            std::fprintf(stderr, "bench-engine: %s\n", error.toUtf8().constData());
            return 1;
        }
    }
    const qint64 fileSize = QFileInfo(sample).size();
    std::printf("sample: %s (%.1f MB)\n", sample.toUtf8().constData(), double(fileSize) / 1e6);

    BenchSink front(kFrontSurface);
    BenchSink rear(kRearSurface);

    // -- Peak memory while playing 20 s (measured first, the peak counter reset after the encoder).
    double peakRssMb = 0;
    if (wanted("memory")) {
        QFile clear("/proc/self/clear_refs");
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");  // resets the peak resident size
        clear.close();
        PlaybackEngine engine;
        engine.SetSoundEnabled(false);
        engine.AttachWindows(&front, &rear);
        if (!engine.Open(sample))
            return 1;
        engine.Run();
        spin(20000);
        engine.Pause();
        peakRssMb = procStatusMb("VmHWM:");
        std::printf("memory: peak RSS %.1f MB playing 20 s (%lld ms reached)\n", peakRssMb,
                    (long long)engine.PositionMs());
    }

    // -- Decode throughput: the engine playing at its fastest rate (2.0) vs the baseline decoding
    // and scaling the same frames. They take turns in short slices over the same stretch of the
    // recording, so a drift in this machine's speed falls on both alike.
    double decodeRatio = 0;
    if (wanted("decode")) {
        PlaybackEngine engine;
        engine.SetSoundEnabled(false);
        engine.AttachWindows(&front, &rear);
        engine.Open(sample);
        engine.SetRate(2.0);
        Baseline base;
        base.open(sample);
        double engineCpu = 0;
        double baseCpu = 0;
        int64_t frames = 0;
        constexpr int kSlices = 8;
        constexpr int kSliceMs = 1500;
        for (int slice = 0; slice < kSlices; ++slice) {
            const double cpu0 = cpuSeconds();
            const int64_t frames0 = engine.Graph()->decodedFrames();
            engine.Run();
            spin(kSliceMs);
            engine.Pause();
            const int64_t sliceFrames = engine.Graph()->decodedFrames() - frames0;
            engineCpu += cpuSeconds() - cpu0;
            frames += sliceFrames;
            const double b0 = cpuSeconds();
            base.decode(sliceFrames / 2);
            baseCpu += cpuSeconds() - b0;
        }
        engine.CloseMedia();
        decodeRatio = engineCpu / std::max(baseCpu, 1e-6);
        std::printf("decode: engine %.2f CPU-s, baseline %.2f CPU-s for %lld frames (%.1f fps at rate 2): ratio %.3f\n",
                    engineCpu, baseCpu, (long long)frames, double(frames) * 1000.0 / (kSlices * kSliceMs), decodeRatio);
    }

    // -- Exact seek to fractional targets, timed to both pictures on show. Engine and baseline take
    // turns on the same targets so both see the same machine, and each seek starts from rest, as
    // a user's would.
    double seekMedian = 0;
    double seekRatio = 0;
    if (wanted("seek")) {
        QRandomGenerator rng(4242);
        std::vector<int> targets;
        for (int i = 0; i < 60; ++i)
            targets.push_back(int(rng.bounded(28000)) + 500);
        PlaybackEngine engine;
        engine.SetSoundEnabled(false);
        engine.AttachWindows(&front, &rear);
        engine.Open(sample);
        Baseline base;
        base.open(sample);
        std::vector<double> times;
        std::vector<double> baseTimes;
        for (int t : targets) {
            spin(30);
            const int shownFront = front.presented;
            const int shownRear = rear.presented;
            double s = nowMs();
            engine.Seek(t);  // returns at once; the pictures follow through the event loop
            while (front.presented == shownFront || rear.presented == shownRear)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            times.push_back(nowMs() - s);
            spin(30);
            s = nowMs();
            base.seekTo(t);
            baseTimes.push_back(nowMs() - s);
        }
        engine.CloseMedia();
        seekMedian = percentile(times, 0.5);
        seekRatio = seekMedian / std::max(percentile(baseTimes, 0.5), 1e-6);
        std::printf("seek: engine median %.1f ms p95 %.1f ms, baseline median %.1f ms p95 %.1f ms: ratio %.3f\n",
                    seekMedian, percentile(times, 0.95), percentile(baseTimes, 0.5), percentile(baseTimes, 0.95),
                    seekRatio);
    }

    // -- Open to the first pictures of both channels.
    double openRatio = 0;
    if (wanted("open")) {
        std::vector<double> engineTimes;
        std::vector<double> baseTimes;
        for (int i = 0; i < 15; ++i) {  // taking turns; the median rides out this machine's drift
            {
                PlaybackEngine engine;
                engine.SetSoundEnabled(false);
                engine.AttachWindows(&front, &rear);
                const double s = nowMs();
                engine.Open(sample);
                engineTimes.push_back(nowMs() - s);
            }
            {
                const double s = nowMs();
                Baseline base;
                base.open(sample);
                base.decode(1);
                baseTimes.push_back(nowMs() - s);
            }
        }
        openRatio = percentile(engineTimes, 0.5) / std::max(percentile(baseTimes, 0.5), 1e-6);
        std::printf("open: engine median %.1f ms, baseline median %.1f ms: ratio %.3f\n", percentile(engineTimes, 0.5),
                    percentile(baseTimes, 0.5), openRatio);
    }

    // -- Metadata read: bytes touched and time vs a full pass over every packet.
    double metaShare = 0;
    double metaTimeRatio = 0;
    if (wanted("metadata")) {
        std::vector<double> metaTimes;
        std::vector<double> fullTimes;
        qint64 bytes = 0;
        size_t lines = 0;
        for (int i = 0; i < 5; ++i) {
            const qint64 r0 = procIo("rchar:");
            double s = nowMs();
            bool ok = false;
            lines = MetadataReader::readAll(sample, &ok).size();
            metaTimes.push_back(nowMs() - s);
            bytes = procIo("rchar:") - r0;

            s = nowMs();
            AVFormatContext *fmt = nullptr;
            if (avformat_open_input(&fmt, QFile::encodeName(sample).constData(), nullptr, nullptr) == 0) {
                AVPacket *pkt = av_packet_alloc();
                while (av_read_frame(fmt, pkt) >= 0)
                    av_packet_unref(pkt);
                av_packet_free(&pkt);
                avformat_close_input(&fmt);
            }
            fullTimes.push_back(nowMs() - s);
        }
        metaShare = double(bytes) / double(std::max<qint64>(fileSize, 1));
        metaTimeRatio = percentile(metaTimes, 0.5) / std::max(percentile(fullTimes, 0.5), 1e-6);
        std::printf("metadata: %zu lines, %lld bytes read of %lld (%.4f), %.2f ms vs full pass %.2f ms: ratio %.3f\n",
                    lines, (long long)bytes, (long long)fileSize, metaShare, percentile(metaTimes, 0.5),
                    percentile(fullTimes, 0.5), metaTimeRatio);
    }

    // -- 4K in real time: the engine plays 20 s of a 3840x2160 HEVC + 1920x1080 H.264 recording
    // with sound at 1x into the player's two windows (sound to the default device: the null sink
    // here). Pictures shown / pictures due per channel, the sound's gaps, and the engine's CPU
    // time against the baseline decoding and scaling the pictures the engine decoded, with the
    // same threads, to the same sizes.
    double uhdFront = 0;
    double uhdRear = 0;
    int uhdGaps = -1;
    double uhdCpuRatio = 0;
    if (wanted("uhd")) {
        constexpr int kPlayMs = 20000;
        if (!QFileInfo::exists(uhdSample)) {
            std::printf("writing a 22 s 4K sample (3840x2160 HEVC + 1920x1080) ...\n");
            std::fflush(stdout);
            QString error;
            if (!SampleCard::writeUhdRecording(uhdSample, kPlayMs / 1000 + 2, &error)) {
                std::fprintf(stderr, "bench-engine: %s\n", error.toUtf8().constData());
                return 1;
            }
        }
        BenchSink uhdFrontSink(kFrontSurface);
        BenchSink uhdRearSink(kRearSurface);
        PlaybackEngine engine;
        engine.SetSoundEnabled(true);
        engine.AttachWindows(&uhdFrontSink, &uhdRearSink);
        if (!engine.Open(uhdSample))
            return 1;
        MediaGraph &graph = *engine.Graph();
        const double frameMs = 1000.0 / 30.0;
        const int front0 = uhdFrontSink.presented;
        const int rear0 = uhdRearSink.presented;
        const int64_t decodedFront0 = graph.decodedFrames(VideoChannel::Front);
        const int64_t decodedRear0 = graph.decodedFrames(VideoChannel::Rear);
        const double cpu0 = cpuSeconds();
        const double wall0 = nowMs();
        engine.Run();
        spin(kPlayMs);
        const int64_t playedMs = engine.PositionMs();
        const bool sound = graph.soundActive();
        uhdGaps = sound ? graph.soundGaps() : -1;
        const double longestGapMs = double(graph.longestSoundStarveUs()) / 1000.0;
        engine.Pause();
        const double engineCpu = cpuSeconds() - cpu0;
        const double wallMs = nowMs() - wall0;
        // Due: the pictures from the one on show at the start to the one due at the pause.
        const double due = std::max(1.0, std::floor(double(playedMs) / frameMs));
        uhdFront = double(uhdFrontSink.presented - front0) / due;
        uhdRear = double(uhdRearSink.presented - rear0) / due;
        const int64_t decodedFront = graph.decodedFrames(VideoChannel::Front) - decodedFront0;
        const int64_t decodedRear = graph.decodedFrames(VideoChannel::Rear) - decodedRear0;
        const int64_t lateFront = graph.lateFrames(VideoChannel::Front);
        const int64_t skippedFront = graph.skippedPackets(VideoChannel::Front);
        const int64_t lateRear = graph.lateFrames(VideoChannel::Rear);
        const int64_t skippedRear = graph.skippedPackets(VideoChannel::Rear);
        engine.CloseMedia();
        Baseline base;
        base.fitted = true;
        base.open(uhdSample);
        const double b0 = cpuSeconds();
        base.decodeCounts({decodedFront + 1, decodedRear + 1});  // and the cued pictures
        const double baseCpu = cpuSeconds() - b0;
        uhdCpuRatio = engineCpu / std::max(baseCpu, 1e-6);
        std::printf(
            "uhd: %lld ms played in %.0f ms (%s), %d threads a decoder; front %d shown of %.0f due (%.3f), "
            "%lld decoded, %lld late, %lld skipped; rear %d shown (%.3f), %lld decoded, %lld late, %lld skipped\n",
            (long long)playedMs, wallMs, sound ? "with sound" : "NO SOUND DEVICE", VideoDecoder::threadsForMachine(),
            uhdFrontSink.presented - front0, due, uhdFront, (long long)decodedFront, (long long)lateFront,
            (long long)skippedFront, uhdRearSink.presented - rear0, uhdRear, (long long)decodedRear,
            (long long)lateRear, (long long)skippedRear);
        std::printf("uhd: sound gaps %d (longest %.1f ms); engine %.2f CPU-s, baseline %.2f CPU-s: ratio %.3f\n",
                    uhdGaps, longestGapMs, engineCpu, baseCpu, uhdCpuRatio);
        if (skippedFront + skippedRear > 0)
            std::printf("uhd: the engine fell behind and skipped to keyframes, which cost more than the average "
                        "picture the baseline decodes: measure on an idle machine\n");
    }

    std::printf("RESULT decode_cpu_ratio=%.3f seek_median_ms=%.1f seek_ratio=%.3f open_ratio=%.3f "
                "meta_bytes_share=%.4f meta_time_ratio=%.3f peak_rss_mb=%.1f uhd_realtime=%.3f uhd_rear_realtime=%.3f "
                "uhd_sound_gaps=%d uhd_cpu_ratio=%.3f\n",
                decodeRatio, seekMedian, seekRatio, openRatio, metaShare, metaTimeRatio, peakRssMb, uhdFront, uhdRear,
                uhdGaps, uhdCpuRatio);
    return 0;
}
