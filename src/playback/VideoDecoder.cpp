#include "VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace {
// About two seconds of 30 fps video: covers coarse interleaving without reading far ahead of
// the picture after a cue or seek. The demuxer waits when the decoder falls that far behind.
constexpr size_t kPacketQueueCapacity = 60;

void freeFrame(const AVFrame *f)
{
    auto *frame = const_cast<AVFrame *>(f);
    av_frame_free(&frame);
}
}  // namespace

VideoDecoder::VideoDecoder(const AVStream *stream, int64_t startOffsetUs)
    : m_stream(stream), m_startOffsetUs(startOffsetUs), m_packets(kPacketQueueCapacity), m_frames(kPlayingFrameQueue)
{
}

VideoDecoder::~VideoDecoder()
{
    stop();
}

bool VideoDecoder::open()
{
    return m_codec.open(m_stream, 2) && m_codec.width() > 0 && m_codec.height() > 0;
}

void VideoDecoder::setTargetSize(QSize size)
{
    const uint32_t w = uint32_t(std::clamp(size.width(), 0, 0xffff));
    const uint32_t h = uint32_t(std::clamp(size.height(), 0, 0xffff));
    m_targetSize = (w << 16) | h;
}

void VideoDecoder::start(int64_t targetUs)
{
    stop();
    m_thread = std::thread([this, targetUs] { run(targetUs); });
}

void VideoDecoder::stop()
{
    m_packets.abort();
    m_frames.abort();
    if (m_thread.joinable())
        m_thread.join();
    m_packets.reset();
    m_frames.reset();
    m_codec.flush();
}

int64_t VideoDecoder::toUs(int64_t ts) const
{
    return av_rescale_q(ts, m_stream->time_base, AVRational{1, 1000000}) - m_startOffsetUs;
}

bool VideoDecoder::emitFrame(AVFrame *frame, int64_t ptsUs)
{
    const uint32_t packed = m_targetSize;
    const QSize size(int(packed >> 16), int(packed & 0xffff));
    VideoFrame out;
    out.ptsUs = ptsUs;
    out.brightness = m_brightness;
    out.mirror = m_mirror;
    out.image = m_converter.convert(frame, size, out.brightness, out.mirror);
    if (out.image.isNull())
        return true;  // an unconvertible picture is skipped, not fatal
    AVFrame *keep = av_frame_clone(frame);
    if (!keep)
        return true;
    out.full = std::shared_ptr<const AVFrame>(keep, freeFrame);
    return m_frames.push(std::move(out));
}

void VideoDecoder::run(int64_t targetUs)
{
    AVFrame *frame = av_frame_alloc();
    AVFrame *held = av_frame_alloc();  // last dropped picture, shown if the target lies past the end
    if (!frame || !held) {
        av_frame_free(&frame);
        av_frame_free(&held);
        m_frames.markEnd();
        return;
    }
    int64_t heldPts = 0;
    bool reachedTarget = false;
    int64_t lastPts = -1;
    bool running = true;
    while (running) {
        // Decode no further than the queue can take: a paused channel then rests right after
        // the picture on show, leaving the processor to the channel still seeking.
        if (reachedTarget && !m_frames.waitForRoom())
            break;
        AVPacket *packet = nullptr;
        if (!m_packets.pop(packet)) {
            running = false;
            break;
        }
        const bool eof = packet == nullptr;
        int rc = m_codec.send(packet);
        av_packet_free(&packet);
        if (rc < 0 && rc != AVERROR(EAGAIN) && !eof)
            continue;  // a damaged packet: skip it, the next keyframe recovers
        for (;;) {
            rc = m_codec.receive(frame);
            if (rc < 0)
                break;
            ++m_decoded;
            int64_t ts = frame->best_effort_timestamp;
            int64_t pts = ts == AV_NOPTS_VALUE ? lastPts + 33333 : toUs(ts);
            lastPts = pts;
            if (!reachedTarget && pts < targetUs) {
                av_frame_unref(held);
                av_frame_move_ref(held, frame);
                heldPts = pts;
                continue;
            }
            const bool first = !reachedTarget;
            reachedTarget = true;
            if (!emitFrame(frame, pts)) {
                running = false;
                av_frame_unref(frame);
                break;
            }
            av_frame_unref(frame);
            if (first && m_firstFrame)
                m_firstFrame();
        }
        if (eof)
            break;
    }
    if (running && !reachedTarget && held->width > 0 && emitFrame(held, heldPts) && m_firstFrame)
        m_firstFrame();
    av_frame_free(&frame);
    av_frame_free(&held);
    m_frames.markEnd();
}
