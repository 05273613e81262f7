#pragma once

#include <QString>

#include <cstdint>

struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// One video stream's decoder: H.264 and HEVC on the machine's VA-API device when it has one,
// everything else (and every hardware failure) in software. The hardware is tried at open();
// when it cannot open, or later fails on a packet or a picture, the stream goes on in software
// from the next key frame. Pictures come out in system memory either way.
//
// Environment: NORVANE_DECODER=software never tries the hardware; NORVANE_VAAPI_DEVICE names
// the DRM render node (default /dev/dri/renderD128).
//
// open() on the owner's thread; send/receive/flush on one thread at a time (the decode thread
// while it runs). The size is fixed by open() and may be read from any thread; hardware() and
// description() change at a switch, so read them while no decode runs.
class VideoCodec {
public:
    // Stand-ins for a machine with a device, so the paths only a GPU takes can be tested here.
    struct TestHooks {
        // The "hardware" decoder opens without a device (libavcodec decodes in software) but is
        // handled, described and failed as the hardware one.
        bool pretendDevice = false;
        bool failHardwareOpen = false;
        // With pretendDevice: the device's format is asked for all the same. libavcodec, having
        // no device, refuses it as it refuses a stream the device cannot decode.
        bool hwaccelWithoutDevice = false;
        // The hardware decoder reports an error on this packet / picture (counted from 0 since
        // open); -1 never.
        int failHardwareSendAt = -1;
        int failHardwareReceiveAt = -1;
    };
    // Before open(); the next opens take them.
    static void setTestHooks(const TestHooks &hooks);

    VideoCodec() = default;
    ~VideoCodec();
    VideoCodec(const VideoCodec &) = delete;
    VideoCodec &operator=(const VideoCodec &) = delete;

    // Opens the decoder of `stream` (kept; it outlives this); `threads` > 0 asks for that many
    // frame and slice threads in software. False when the stream cannot be decoded at all.
    bool open(const AVStream *stream, int threads);
    bool isOpen() const { return m_context != nullptr; }

    // avcodec_send_packet / avcodec_receive_frame, with the hardware's failures turned into a
    // switch to software (the failing call then reports nothing to do rather than an error).
    int send(const AVPacket *packet);
    int receive(AVFrame *frame);
    // Drops what the decoder holds, for a new session (the demuxer starts it at a key frame).
    void flush();
    // Leaves pictures no other picture refers to undecoded from the next packet on (a channel
    // behind the clock); off decodes every picture again. The decode thread, like send().
    void setSkipUnreferenced(bool on);

    // The stream's size, as opened.
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool hardware() const { return m_hardware; }
    // "h264 (vaapi)" or "hevc (software, 2 threads)"; "none" when not open.
    QString description() const { return m_description; }

private:
    bool openHardware();
    bool openSoftware();
    void switchToSoftware();
    void describe();

    const AVStream *m_stream = nullptr;
    TestHooks m_hooks;
    int m_threads = 0;
    AVCodecContext *m_context = nullptr;
    AVFrame *m_hwFrame = nullptr;  // a picture still on the device, before its transfer
    bool m_hardware = false;
    int m_skipUntilKey = 0;  // packets still to drop before a key frame after a switch
    int64_t m_hwPackets = 0;
    int64_t m_hwPictures = 0;
    int m_width = 0;
    int m_height = 0;
    QString m_description = QStringLiteral("none");
};
