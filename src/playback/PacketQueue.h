#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

struct AVPacket;

// Compressed packets from the demux thread to one decode thread. Bounded: when it holds
// `capacity` packets, push() waits until the decoder takes one (or the queue is aborted).
// A null packet marks the end of the stream. Owns the packets it holds.
class PacketQueue {
public:
    explicit PacketQueue(size_t capacity);
    ~PacketQueue();

    // Demux thread. Takes ownership of `packet` (null = end of stream). Returns false, and
    // frees the packet, when the queue was aborted while waiting.
    bool push(AVPacket *packet);
    // Decode thread. Waits for a packet; sets `packet` (null = end of stream) and returns true,
    // or returns false once aborted. The caller owns the packet.
    bool pop(AVPacket *&packet);
    // Any thread. Wakes every waiter; push/pop fail until reset().
    void abort();
    // Any thread, with no thread waiting. Frees the held packets and clears the abort.
    void reset();
    size_t size() const;

private:
    void clearLocked();

    const size_t m_capacity;
    // -- guarded by m_mutex
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<AVPacket *> m_packets;
    bool m_aborted = false;
};
