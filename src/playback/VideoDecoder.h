#pragma once

#include "FrameConverter.h"
#include "FrameQueue.h"
#include "PacketQueue.h"
#include "VideoCodec.h"

#include <QSize>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

struct AVPacket;
struct AVStream;
class PlaybackClock;

// One video channel's decode thread: packets in, pictures scaled to the surface's size out.
// Frames before the session's start time (the exact seek target) are decoded but dropped
// without conversion. Frame and slice threading are on inside libavcodec.
// Behind the clock (a machine too slow for the recording), it converts only the pictures that
// can still be shown, and it decodes less at the level of dropping the graph asks for. Pictures
// leave it in presentation order, never one at or before a picture already queued.
class VideoDecoder {
public:
    // How much a channel that falls behind leaves undecoded, least first. Leaving KeyframesOnly,
    // decoding resumes at the next keyframe, so no picture is made from a missing reference.
    enum class Dropping { None, NonReference, KeyframesOnly };

    // Pictures queued ahead while playing: enough to ride out a slow frame.
    static constexpr size_t kPlayingFrameQueue = 4;
    // While paused only the picture on show is kept, so a following seek finds the decoder idle.
    static constexpr size_t kPausedFrameQueue = 1;

    // Decoding threads for this machine: one more than its cores, so that a thread waiting on
    // memory or on another picture's rows leaves no core idle.
    static int threadsForMachine();

    // Fixed after construction: the stream, and the recording's start offset in microseconds.
    VideoDecoder(const AVStream *stream, int64_t startOffsetUs);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    // UI thread. Opens the codec; false when the stream cannot be decoded.
    bool open();
    // UI thread. Starts the decode thread for a new session beginning at `targetUs`.
    void start(int64_t targetUs);
    // UI thread. Stops the thread, drops queued packets and frames, flushes the codec.
    void stop();

    PacketQueue &packets() { return m_packets; }
    FrameQueue &frames() { return m_frames; }

    // UI thread, before start(). Called on the decode thread once a session's first picture is
    // queued, so the owner can show it without waiting.
    void setFirstFrameCallback(std::function<void()> callback) { m_firstFrame = std::move(callback); }

    // UI thread, before start(): the clock the pictures are shown by (the graph's). While it
    // runs, a picture is dropped unconverted when a newer one is decoded and due already.
    void setClock(const PlaybackClock *clock) { m_clock = clock; }
    // Any thread. The decode thread follows it from its next packet; start() resets it to None.
    void setDropping(Dropping level) { m_dropping = level; }
    Dropping dropping() const { return m_dropping; }
    // Any thread. How far the channel's decoding lags the running clock, in microseconds
    // (negative: ahead), as of its last picture or skipped packet; 0 while the clock stands.
    int64_t lateUs() const { return m_lateUs; }
    // Any thread. Since construction: pictures decoded but dropped unconverted because they came
    // too late (or out of order), and packets left undecoded at a dropping level.
    int64_t lateFrames() const { return m_late; }
    int64_t skippedPackets() const { return m_skipped; }
    // Any thread. Makes each packet's decoding take at least this long more: tests play on a
    // machine too slow for the recording this way.
    void setDecodeDelayForTest(std::chrono::microseconds delay) { m_testDelayUs = delay.count(); }

    // Any thread: settings read by the decode thread for each new picture.
    void setTargetSize(QSize size);
    void setBrightness(int value) { m_brightness = value; }
    void setMirror(bool on) { m_mirror = on; }
    int brightness() const { return m_brightness; }
    bool mirror() const { return m_mirror; }
    // Any thread. Pictures decoded since construction (for statistics and benchmarks).
    int64_t decodedFrames() const { return m_decoded; }

    // One picture's time at the stream's frame rate, in microseconds.
    int64_t frameUs() const { return m_frameUs; }
    int width() const { return m_codec.width(); }
    int height() const { return m_codec.height(); }
    // UI thread, while stopped: which decoder runs, e.g. "h264 (vaapi)" (norvane-cli info).
    QString decoderDescription() const { return m_codec.description(); }

private:
    void run(int64_t targetUs);
    bool emitFrame(struct AVFrame *frame, int64_t ptsUs);
    int64_t toUs(int64_t ts) const;
    // Decode thread. True when the packet is to be left undecoded at the current dropping level;
    // sets the codec's own skipping for the rest.
    bool dropPacket(const AVPacket &packet);
    // Decode thread. How late a picture (or skipped packet) at `ptsUs` is against the running
    // clock (negative: early), noted for lateUs(); INT64_MIN while the clock stands.
    int64_t lateness(int64_t ptsUs);

    // -- fixed after open()
    const AVStream *m_stream;
    const int64_t m_startOffsetUs;
    VideoCodec m_codec;
    std::function<void()> m_firstFrame;
    const PlaybackClock *m_clock = nullptr;
    int64_t m_frameUs = 33333;  // one picture's time at the stream's frame rate
    // -- decode thread only while running
    FrameConverter m_converter;
    bool m_awaitKey = false;  // non-key packets are skipped until the next keyframe
    int64_t m_lastQueuedPts = INT64_MIN;
    // -- shared, internally synchronised
    PacketQueue m_packets;
    FrameQueue m_frames;
    std::atomic<uint32_t> m_targetSize{0};  // width << 16 | height
    std::atomic<int> m_brightness{0};
    std::atomic<bool> m_mirror{false};
    std::atomic<int64_t> m_decoded{0};
    std::atomic<Dropping> m_dropping{Dropping::None};
    std::atomic<int64_t> m_lateUs{0};
    std::atomic<int64_t> m_late{0};
    std::atomic<int64_t> m_skipped{0};
    std::atomic<int64_t> m_testDelayUs{0};
    // -- UI thread only
    std::thread m_thread;
};
