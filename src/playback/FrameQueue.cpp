/*
 * A bounded queue of pictures in which one condition variable serves both sides: the decoder
 * waiting for room and the presenter waiting for a picture. Its wait conditions look at the frame
 * count, the capacity and the abort and end flags, all under the mutex. Abort ends the waits on
 * both sides, and reset() makes the queue usable again.
 */
#include "FrameQueue.h"

// A capacity of 0 would count as full even when empty and block the decoder for good, so it
// becomes 1.
FrameQueue::FrameQueue(size_t capacity) : m_capacity(capacity ? capacity : 1)
{
}

void FrameQueue::setCapacity(size_t capacity)
{
    std::lock_guard lock(m_mutex);
    m_capacity = capacity ? capacity : 1;
    m_changed.notify_all();
}

// With a capacity of 8 the decoder stops at 8 frames and goes on at 4; with 1 it waits until the
// queue is empty, as 1 / 2 is 0.
bool FrameQueue::waitForRoomLocked(std::unique_lock<std::mutex> &lock)
{
    // A full queue waits until half of it is shown, so the decoder works in short bursts with
    // warm caches instead of waking for every picture.
    if (m_frames.size() >= m_capacity)
        m_changed.wait(lock, [&] { return m_aborted || m_frames.size() <= m_capacity / 2; });
    return !m_aborted;
}

bool FrameQueue::waitForRoom()
{
    std::unique_lock lock(m_mutex);
    return waitForRoomLocked(lock);
}

bool FrameQueue::push(VideoFrame frame)
{
    std::unique_lock lock(m_mutex);
    if (!waitForRoomLocked(lock))
        return false;
    m_frames.push_back(std::move(frame));
    if (m_frames.size() == 1)
        m_changed.notify_all();  // only an empty queue has a presenter waiting for it
    return true;
}

void FrameQueue::markEnd()
{
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

bool FrameQueue::peek(VideoFrame &frame) const
{
    std::lock_guard lock(m_mutex);
    if (m_frames.empty())
        return false;
    frame = m_frames.front();
    return true;
}

bool FrameQueue::pop(VideoFrame &frame)
{
    std::lock_guard lock(m_mutex);
    if (m_frames.empty())
        return false;
    frame = std::move(m_frames.front());
    m_frames.pop_front();
    // Above half the decoder's wait would not end anyway, so waking it is pointless.
    if (m_frames.size() <= m_capacity / 2)
        m_changed.notify_all();
    return true;
}

bool FrameQueue::waitForFrame(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return m_aborted || m_ended || !m_frames.empty(); });
    return !m_frames.empty();
}

bool FrameQueue::ended() const
{
    std::lock_guard lock(m_mutex);
    // Frames queued before the end mark are still to be shown, so the end counts only once they
    // are gone.
    return m_ended && m_frames.empty();
}

void FrameQueue::abort()
{
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    m_changed.notify_all();
}

void FrameQueue::reset()
{
    std::lock_guard lock(m_mutex);
    m_frames.clear();
    m_ended = false;
    m_aborted = false;
}
