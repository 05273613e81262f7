#include "PlaybackClock.h"

void PlaybackClock::set(int64_t us)
{
    m_baseUs = us;
    if (m_running)
        m_timer.start();
}

void PlaybackClock::start(double rate)
{
    m_baseUs = now();
    m_rate = rate;
    m_running = true;
    m_timer.start();
}

void PlaybackClock::pause()
{
    m_baseUs = now();
    m_running = false;
}

void PlaybackClock::syncTo(int64_t us)
{
    m_baseUs = us;
    m_timer.start();
}

int64_t PlaybackClock::now() const
{
    if (!m_running)
        return m_baseUs;
    return m_baseUs + int64_t(double(m_timer.nsecsElapsed()) / 1000.0 * m_rate);
}
