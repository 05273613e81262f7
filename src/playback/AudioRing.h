#pragma once

#include <QIODevice>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// PCM between the demux thread (writer) and the sound sink (reader, pulling on the UI thread).
// Bounded: write() waits while the ring is full, so sound decoding runs at most the ring's
// length ahead of what was played; reads never wait (an empty ring reads as 0 bytes).
class AudioRing : public QIODevice {
    Q_OBJECT
public:
    explicit AudioRing(qint64 capacityBytes, QObject *parent = nullptr);

    // Demux thread. Waits for room; false when aborted.
    bool writePcm(const char *data, qint64 size);
    // Any thread. Wakes the writer; writes fail until clear().
    void abort();
    // Any thread, with no writer waiting. Empties the ring and clears the abort.
    void clear();

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    // -- guarded by m_mutex
    mutable std::mutex m_mutex;
    std::condition_variable m_space;
    std::vector<char> m_buffer;
    qint64 m_readPos = 0;
    qint64 m_fill = 0;
    bool m_aborted = false;
};
