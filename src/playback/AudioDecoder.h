#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
class AudioRing;

// Decodes the recording's sound and resamples it to 16-bit stereo at a fixed rate into an
// AudioRing. Runs on the demux thread; sound before the session's start time is dropped so
// the first sample written is the one at the seek target.
class AudioDecoder {
public:
    static constexpr int kOutputRate = 48000;
    static constexpr int kOutputChannels = 2;
    static constexpr int kBytesPerFrame = kOutputChannels * 2;

    AudioDecoder(const AVStream *stream, int64_t startOffsetUs);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    // UI thread, before any session. False when the sound cannot be decoded.
    bool open();
    // UI thread, with the demux thread stopped. Flushes for a session starting at `targetUs`.
    void reset(int64_t targetUs);
    // Demux thread. Decodes one packet (null drains) into the ring; false when the ring was aborted.
    bool decode(const AVPacket *packet, AudioRing &ring);
    // Any thread. Media time of the first sample written in this session, or -1 before any.
    int64_t firstSampleUs() const { return m_firstSampleUs; }

private:
    bool writeFrame(AVFrame *frame, AudioRing &ring);

    // -- fixed after open()
    const AVStream *m_stream;
    const int64_t m_startOffsetUs;
    AVCodecContext *m_codec = nullptr;
    // -- demux thread only
    SwrContext *m_swr = nullptr;
    AVFrame *m_frame = nullptr;
    std::vector<uint8_t> m_pcm;
    int64_t m_targetUs = 0;
    int64_t m_nextPtsUs = 0;
    std::atomic<int64_t> m_firstSampleUs{-1};
};
