/*
 * A circular byte buffer under one mutex, where m_readPos and m_fill alone describe what is held.
 * The writer sleeps on m_space until a read frees room, a forward is set or the ring is aborted.
 * The reader takes what is there and also times the gaps in which it found nothing. Once a forward
 * is set, the writer carries any leftover bytes to the target ring and then writes there directly.
 */
#include "AudioRing.h"

#include <algorithm>
#include <cstring>

AudioRing::AudioRing(qint64 capacityBytes, QObject *parent)
    : QIODevice(parent), m_buffer(size_t(std::max<qint64>(capacityBytes, 4096)))
{
    // QIODevice refuses reads until it is opened; writePcm() does not go through the device
    // interface, so read-only is enough.
    open(QIODevice::ReadOnly);
    m_wall.start();
}

bool AudioRing::writePcm(const char *data, qint64 size)
{
    const qint64 cap = qint64(m_buffer.size());
    while (size > 0) {
        std::unique_lock lock(m_mutex);
        // Abort is tested before the forward and the free space, so an aborted ring accepts
        // nothing even when it has room.
        m_space.wait(lock, [&] { return m_aborted || m_forward || m_fill < cap; });
        if (m_aborted)
            return false;
        if (m_forward) {
            // What is still held goes first, so the sound stays in order; then this write.
            AudioRing *target = m_forward;
            const std::vector<char> held = takeAllLocked();
            // The target's write may wait for a long time; holding this mutex meanwhile would
            // block abort() and the counters of this ring.
            lock.unlock();
            if (!held.empty() && !target->writePcm(held.data(), qint64(held.size())))
                return false;
            return target->writePcm(data, size);
        }
        const qint64 chunk = putLocked(data, size);
        data += chunk;
        size -= chunk;
    }
    return true;
}

qint64 AudioRing::putLocked(const char *data, qint64 size)
{
    const qint64 cap = qint64(m_buffer.size());
    qint64 done = 0;
    while (done < size && m_fill < cap) {
        // With a capacity of 4096, m_readPos 3000 and m_fill 1000, writing starts at 4000. A
        // 300-byte write then copies 96 bytes to the end of the buffer and the other 204 from its
        // start.
        const qint64 writePos = (m_readPos + m_fill) % cap;
        const qint64 chunk = std::min({size - done, cap - m_fill, cap - writePos});
        std::memcpy(m_buffer.data() + writePos, data + done, size_t(chunk));
        m_fill += chunk;
        done += chunk;
    }
    m_written += done;
    return done;
}

std::vector<char> AudioRing::takeAllLocked()
{
    const qint64 cap = qint64(m_buffer.size());
    std::vector<char> out(static_cast<size_t>(m_fill));
    qint64 done = 0;
    while (m_fill > 0) {
        const qint64 chunk = std::min(m_fill, cap - m_readPos);
        std::memcpy(out.data() + done, m_buffer.data() + m_readPos, size_t(chunk));
        m_readPos = (m_readPos + chunk) % cap;
        m_fill -= chunk;
        done += chunk;
    }
    // The ring is empty here, so the position is free to move; starting at 0 lets the next bytes
    // go in without wrapping.
    m_readPos = 0;
    return out;
}

void AudioRing::forwardTo(AudioRing *target)
{
    if (!target || target == this)
        return;
    std::lock_guard lock(m_mutex);
    std::vector<char> held = takeAllLocked();
    qint64 moved = 0;
    {
        // Both mutexes are held here, this ring's first, so the writer cannot slip newer sound in
        // between the moved bytes.
        std::lock_guard targetLock(target->m_mutex);
        moved = target->putLocked(held.data(), qint64(held.size()));
    }
    // What did not fit waits here for the writer, which sends it on before anything newer.
    if (moved < qint64(held.size()))
        putLocked(held.data() + moved, qint64(held.size()) - moved);
    m_forward = target;
    // A writer asleep on a full ring has to wake to notice the forward, since this ring may have
    // no reader to make room.
    m_space.notify_all();
}

qint64 AudioRing::writtenBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

qint64 AudioRing::longestStarveUs() const
{
    std::lock_guard lock(m_mutex);
    return m_longestStarveNs / 1000;
}

int AudioRing::starveCount() const
{
    std::lock_guard lock(m_mutex);
    // An open gap is not yet in m_starves, which goes up when sound returns. The longest time, by
    // contrast, covers ended gaps alone.
    return m_starves + (m_starveStartNs >= 0 ? 1 : 0);
}

void AudioRing::resetStarve()
{
    std::lock_guard lock(m_mutex);
    m_longestStarveNs = 0;
    m_starveStartNs = -1;
    m_starves = 0;
}

qint64 AudioRing::readData(char *data, qint64 maxSize)
{
    std::lock_guard lock(m_mutex);
    const qint64 cap = qint64(m_buffer.size());
    qint64 done = 0;
    while (done < maxSize && m_fill > 0) {
        const qint64 chunk = std::min({maxSize - done, m_fill, cap - m_readPos});
        std::memcpy(data + done, m_buffer.data() + m_readPos, size_t(chunk));
        m_readPos = (m_readPos + chunk) % cap;
        m_fill -= chunk;
        done += chunk;
    }
    if (done > 0)
        m_space.notify_all();
    // Empty reads before the first sound are the normal start-up and do not count as gaps.
    if (m_written > 0) {
        const qint64 now = m_wall.nsecsElapsed();
        // A gap opens at the first read that gets nothing and closes at the next that gets
        // something: empty at 5 ms and filled at 25 ms gives 20 ms. A short read that returns some
        // bytes opens none.
        if (done == 0 && maxSize > 0 && m_starveStartNs < 0) {
            m_starveStartNs = now;
        } else if (done > 0 && m_starveStartNs >= 0) {
            m_longestStarveNs = std::max(m_longestStarveNs, now - m_starveStartNs);
            m_starveStartNs = -1;
            ++m_starves;
        }
    }
    return done;
}

qint64 AudioRing::writeData(const char *, qint64)
{
    return -1;  // the ring is filled through writePcm only
}

qint64 AudioRing::bytesAvailable() const
{
    std::lock_guard lock(m_mutex);
    // The base class adds the bytes QIODevice has already pulled into its own read buffer.
    return m_fill + QIODevice::bytesAvailable();
}

void AudioRing::abort()
{
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    m_space.notify_all();
}

void AudioRing::clear()
{
    std::lock_guard lock(m_mutex);
    m_readPos = 0;
    m_fill = 0;
    m_aborted = false;
    m_forward = nullptr;
    m_written = 0;
    m_starveStartNs = -1;
    m_longestStarveNs = 0;
    m_starves = 0;
}
