#pragma once

#include <QElapsedTimer>
#include <QIODevice>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// PCM between the demux thread (writer) and the sound sink (reader, pulling on the UI thread).
// Bounded: write() waits while the ring is full, so sound decoding runs at most the ring's
// length ahead of what was played; reads never wait (an empty ring reads as 0 bytes).
// A ring no device reads (the sound of a recording cued to follow the one playing) can be
// forwarded to the playing ring: what it holds moves there, and later writes go there.
class AudioRing : public QIODevice {
    Q_OBJECT
public:
    explicit AudioRing(qint64 capacityBytes, QObject *parent = nullptr);

    // Demux thread. Waits for room; false when aborted.
    bool writePcm(const char *data, qint64 size);
    // Any thread. Wakes the writer; writes fail until clear().
    void abort();
    // Any thread, with no writer waiting. Empties the ring and clears the abort and the forward.
    void clear();
    // UI thread. From now on this ring's sound goes on in `target` (after what `target` holds):
    // what fits moves at once, the rest with the writer's next write. `target` must outlive
    // the forward (until clear()).
    void forwardTo(AudioRing *target);
    // Any thread. Bytes written since the last clear() (forwarded bytes count where they land).
    qint64 writtenBytes() const;
    // Any thread. The longest time the reader found the ring empty while asking for sound after
    // sound had come (a sound gap), in microseconds, since the last clear() or resetStarve().
    qint64 longestStarveUs() const;
    // Any thread. Sound gaps over the same span: each time the reader found the ring empty after
    // sound had come, counting a gap still open now.
    int starveCount() const;
    void resetStarve();

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    // Copies up to `size` bytes in without waiting; returns how many. m_mutex held.
    qint64 putLocked(const char *data, qint64 size);
    // Takes everything held, in order. m_mutex held.
    std::vector<char> takeAllLocked();

    // -- guarded by m_mutex
    mutable std::mutex m_mutex;
    std::condition_variable m_space;
    std::vector<char> m_buffer;
    qint64 m_readPos = 0;
    qint64 m_fill = 0;
    bool m_aborted = false;
    AudioRing *m_forward = nullptr;
    qint64 m_written = 0;
    qint64 m_starveStartNs = -1;  // the reader found the ring empty since then; -1: it did not
    qint64 m_longestStarveNs = 0;
    int m_starves = 0;  // gaps that ended
    QElapsedTimer m_wall;
};
