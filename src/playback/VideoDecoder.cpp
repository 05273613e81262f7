#include "VideoDecoder.h"

#include "PlaybackClock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <thread>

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

int VideoDecoder::threadsForMachine()
{
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores + 1, 2, 16);
}

bool VideoDecoder::open()
{
    const AVRational rate = m_stream->avg_frame_rate.num > 0 ? m_stream->avg_frame_rate : m_stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        m_frameUs = std::clamp<int64_t>(av_rescale(1000000, rate.den, rate.num), 1000, 1000000);
    return m_codec.open(m_stream, threadsForMachine()) && m_codec.width() > 0 && m_codec.height() > 0;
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
    m_dropping = Dropping::None;
    m_lateUs = 0;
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

int64_t VideoDecoder::lateness(int64_t ptsUs)
{
    if (!m_clock || !m_clock->running()) {
        m_lateUs = 0;
        return INT64_MIN;
    }
    const int64_t late = m_clock->now() - ptsUs;
    m_lateUs = late;
    return late;
}

bool VideoDecoder::dropPacket(const AVPacket &packet)
{
    const Dropping level = m_dropping;
    // Frames nothing refers to are left to the codec to skip; switching this back is safe at any packet.
    m_codec.setSkipUnreferenced(level != Dropping::None);
    if (packet.flags & AV_PKT_FLAG_KEY) {
        m_awaitKey = false;
        return false;
    }
    if (level == Dropping::KeyframesOnly)
        m_awaitKey = true;
    if (!m_awaitKey)
        return false;
    ++m_skipped;
    if (packet.pts != AV_NOPTS_VALUE)
        lateness(toUs(packet.pts));
    return true;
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
    m_lastQueuedPts = ptsUs;
    return m_frames.push(std::move(out));
}

void VideoDecoder::run(int64_t targetUs)
{
    AVFrame *frame = av_frame_alloc();
    AVFrame *held = av_frame_alloc();     // last dropped picture, shown if the target lies past the end
    AVFrame *waiting = av_frame_alloc();  // a decoded picture waiting to see whether a newer one is ready
    if (!frame || !held || !waiting) {
        av_frame_free(&frame);
        av_frame_free(&held);
        av_frame_free(&waiting);
        m_frames.markEnd();
        return;
    }
    int64_t heldPts = 0;
    int64_t waitingPts = 0;
    bool reachedTarget = false;
    m_awaitKey = false;
    m_lastQueuedPts = INT64_MIN;
    m_codec.setSkipUnreferenced(false);  // a new session decodes every picture up to its target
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
        // Dropping applies once the session's first picture is out: the pictures up to the target
        // all serve to decode it.
        if (!eof && reachedTarget && dropPacket(*packet)) {
            av_packet_free(&packet);
            continue;
        }
        if (const int64_t delayUs = m_testDelayUs; delayUs > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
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
            int64_t pts = ts == AV_NOPTS_VALUE ? lastPts + m_frameUs : toUs(ts);
            lastPts = pts;
            if (!reachedTarget && pts < targetUs) {
                av_frame_unref(held);
                av_frame_move_ref(held, frame);
                heldPts = pts;
                continue;
            }
            if (!reachedTarget) {
                // The session's first picture: on show at once.
                reachedTarget = true;
                running = emitFrame(frame, pts);
                av_frame_unref(frame);
                if (!running)
                    break;
                if (m_firstFrame)
                    m_firstFrame();
                continue;
            }
            // Never out of order: a picture at or before one already on its way is not shown.
            if (pts <= m_lastQueuedPts || (waiting->buf[0] && pts <= waitingPts)) {
                ++m_late;
                av_frame_unref(frame);
                continue;
            }
            // A picture waits until the decoder has nothing newer ready (frame threads hand
            // several over at once after a stall). When the newer one is due already, the
            // presenter would skip the waiting one: it is dropped before its conversion.
            const bool newerDue = lateness(pts) >= 0;
            if (waiting->buf[0]) {
                if (newerDue)
                    ++m_late;
                else
                    running = emitFrame(waiting, waitingPts);
                av_frame_unref(waiting);
                if (!running) {
                    av_frame_unref(frame);
                    break;
                }
            }
            av_frame_move_ref(waiting, frame);
            waitingPts = pts;
        }
        if (running && waiting->buf[0])
            running = emitFrame(waiting, waitingPts);
        av_frame_unref(waiting);
        if (eof)
            break;
    }
    if (running && !reachedTarget && held->width > 0 && emitFrame(held, heldPts) && m_firstFrame)
        m_firstFrame();
    av_frame_free(&frame);
    av_frame_free(&held);
    av_frame_free(&waiting);
    m_frames.markEnd();
}
