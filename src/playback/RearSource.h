#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>

struct AVFormatContext;
struct AVStream;
class PacketQueue;

// The rear camera's file of a recording whose cameras write a file each: its first video stream,
// read by a demux thread of its own into the rear channel's packet queue, its time stamps placed
// on the front file's clock. Opened, aligned, started and stopped by the graph (UI thread, or its
// opener while nothing else runs); the demux thread only reads the file and pushes packets.
class RearSource {
public:
    RearSource() = default;
    ~RearSource();
    RearSource(const RearSource &) = delete;
    RearSource &operator=(const RearSource &) = delete;

    // Opens `path` and finds its first video stream; false when it is no playable rear file.
    bool open(const QString &path);
    const AVStream *stream() const;

    // Places the rear on the front's clock: by the two files' own start times (creation_time)
    // where both have one and it agrees with the names' offset within a second, else by the
    // names' offset `namedOffsetMs` (rear start minus front start).
    void align(const AVFormatContext *front, int namedOffsetMs);
    // The same rule for any two open files (clip export): the rear's start minus the front's, in
    // microseconds.
    static int64_t alignedOffsetUs(const AVFormatContext *front, const AVFormatContext *rear, int namedOffsetMs);
    // The rear's start on the front's clock, in microseconds.
    int64_t offsetUs() const { return m_offsetUs; }
    // What the rear decoder subtracts from a time stamp (microseconds) to get the front's clock.
    int64_t decoderOffsetUs() const { return m_startUs - m_offsetUs; }
    // Where the rear's last picture ends on the front's clock (0 when its length is unknown).
    int64_t endUs() const { return m_durationUs > 0 ? m_offsetUs + m_durationUs : 0; }

    // Seeks to the key frame at or before `targetUs` (front clock) and starts the demux thread
    // feeding `queue` (null packet at the end), with `keyFrameOnly` (a drag of the position bar)
    // just that key frame. The queue must outlive stop().
    void start(int64_t targetUs, PacketQueue &queue, bool keyFrameOnly = false);
    // Joins the demux thread; the caller aborts the queue first, so a waiting push returns.
    void stop();
    // The demux thread handed on the whole file (cleared by start()).
    bool done() const { return m_done; }

private:
    void demuxLoop(PacketQueue *queue, bool keyFrameOnly);

    // -- set by open() and align(); read by the demux thread while it runs
    AVFormatContext *m_format = nullptr;
    int m_stream = -1;
    int64_t m_startUs = 0;     // the file's own time 0
    int64_t m_durationUs = 0;  // its length
    int64_t m_offsetUs = 0;
    bool m_started = false;  // a session ran before: the next one seeks even to the start
    // -- shared with the demux thread
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::thread m_demux;
};
