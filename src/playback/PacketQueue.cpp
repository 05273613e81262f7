/*
 * Passes packets between threads through a deque guarded by one mutex, with a single condition
 * variable serving both the wait for room and the wait for data. An abort makes push() and pop()
 * fail until reset() clears it.
 */
#include "PacketQueue.h"

extern "C" {
#include <libavcodec/packet.h>
}

// A capacity of 0 becomes 1, since otherwise push() would never find room.
PacketQueue::PacketQueue(size_t capacity) : m_capacity(capacity ? capacity : 1)
{
}

PacketQueue::~PacketQueue()
{
    std::lock_guard lock(m_mutex);
    clearLocked();
}

bool PacketQueue::push(AVPacket *packet)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_aborted || m_packets.size() < m_capacity; });
    if (m_aborted) {
        av_packet_free(&packet);
        return false;
    }
    m_packets.push_back(packet);
    m_changed.notify_all();
    return true;
}

bool PacketQueue::pop(AVPacket *&packet)
{
    std::unique_lock lock(m_mutex);
    // An abort wins over packets still queued: they stay here until reset() or the destructor
    // frees them.
    m_changed.wait(lock, [&] { return m_aborted || !m_packets.empty(); });
    if (m_aborted)
        return false;
    packet = m_packets.front();
    m_packets.pop_front();
    m_changed.notify_all();
    return true;
}

void PacketQueue::abort()
{
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    m_changed.notify_all();
}

void PacketQueue::reset()
{
    std::lock_guard lock(m_mutex);
    clearLocked();
    m_aborted = false;
}

size_t PacketQueue::size() const
{
    std::lock_guard lock(m_mutex);
    return m_packets.size();
}

void PacketQueue::clearLocked()
{
    for (AVPacket *p : m_packets)
        av_packet_free(&p);
    m_packets.clear();
}
