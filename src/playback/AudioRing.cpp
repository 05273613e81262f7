#include "AudioRing.h"

#include <algorithm>
#include <cstring>

AudioRing::AudioRing(qint64 capacityBytes, QObject *parent)
    : QIODevice(parent), m_buffer(size_t(std::max<qint64>(capacityBytes, 4096)))
{
    open(QIODevice::ReadOnly);
}

bool AudioRing::writePcm(const char *data, qint64 size)
{
    const qint64 cap = qint64(m_buffer.size());
    while (size > 0) {
        std::unique_lock lock(m_mutex);
        m_space.wait(lock, [&] { return m_aborted || m_fill < cap; });
        if (m_aborted)
            return false;
        const qint64 writePos = (m_readPos + m_fill) % cap;
        const qint64 chunk = std::min({size, cap - m_fill, cap - writePos});
        std::memcpy(m_buffer.data() + writePos, data, size_t(chunk));
        m_fill += chunk;
        data += chunk;
        size -= chunk;
    }
    return true;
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
    return done;
}

qint64 AudioRing::writeData(const char *, qint64)
{
    return -1;  // the ring is filled through writePcm only
}

qint64 AudioRing::bytesAvailable() const
{
    std::lock_guard lock(m_mutex);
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
}
