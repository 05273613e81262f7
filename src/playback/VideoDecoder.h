#pragma once

#include "FrameConverter.h"
#include "FrameQueue.h"
#include "PacketQueue.h"
#include "VideoCodec.h"

#include <QSize>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

struct AVStream;

// One video channel's decode thread: packets in, pictures scaled to the surface's size out.
// Frames before the session's start time (the exact seek target) are decoded but dropped
// without conversion. Frame threading is on inside libavcodec.
class VideoDecoder {
public:
    // Pictures queued ahead while playing: enough to ride out a slow frame.
    static constexpr size_t kPlayingFrameQueue = 4;
    // While paused only the picture on show is kept, so a following seek finds the decoder idle.
    static constexpr size_t kPausedFrameQueue = 1;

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

    // Any thread: settings read by the decode thread for each new picture.
    void setTargetSize(QSize size);
    void setBrightness(int value) { m_brightness = value; }
    void setMirror(bool on) { m_mirror = on; }
    int brightness() const { return m_brightness; }
    bool mirror() const { return m_mirror; }
    // Any thread. Pictures decoded since construction (for statistics and benchmarks).
    int64_t decodedFrames() const { return m_decoded; }

    int width() const { return m_codec.width(); }
    int height() const { return m_codec.height(); }
    // UI thread, while stopped: which decoder runs, e.g. "h264 (vaapi)" (norvane-cli info).
    QString decoderDescription() const { return m_codec.description(); }

private:
    void run(int64_t targetUs);
    bool emitFrame(struct AVFrame *frame, int64_t ptsUs);
    int64_t toUs(int64_t ts) const;

    // -- fixed after open()
    const AVStream *m_stream;
    const int64_t m_startOffsetUs;
    VideoCodec m_codec;
    std::function<void()> m_firstFrame;
    // -- decode thread only while running
    FrameConverter m_converter;
    // -- shared, internally synchronised
    PacketQueue m_packets;
    FrameQueue m_frames;
    std::atomic<uint32_t> m_targetSize{0};  // width << 16 | height
    std::atomic<int> m_brightness{0};
    std::atomic<bool> m_mirror{false};
    std::atomic<int64_t> m_decoded{0};
    // -- UI thread only
    std::thread m_thread;
};
