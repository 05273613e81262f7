/*
 * Media time is a base position plus the timer's elapsed time scaled by the rate; while paused it
 * is the base alone.
 */
#include "PlaybackClock.h"

void PlaybackClock::set(int64_t us)
{
    std::lock_guard lock(m_mutex);
    m_baseUs = us;
    if (m_running)
        m_timer.start();
}

void PlaybackClock::start(double rate)
{
    std::lock_guard lock(m_mutex);
    // Taken before m_rate changes, or the time already elapsed would be rescaled and the clock
    // would jump.
    m_baseUs = nowLocked();
    m_rate = rate;
    m_running = true;
    m_timer.start();
}

void PlaybackClock::pause()
{
    std::lock_guard lock(m_mutex);
    m_baseUs = nowLocked();
    m_running = false;
}

void PlaybackClock::syncTo(int64_t us)
{
    std::lock_guard lock(m_mutex);
    m_baseUs = us;
    m_timer.start();
}

int64_t PlaybackClock::now() const
{
    std::lock_guard lock(m_mutex);
    return nowLocked();
}

bool PlaybackClock::running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

double PlaybackClock::rate() const
{
    std::lock_guard lock(m_mutex);
    return m_rate;
}

int64_t PlaybackClock::nowLocked() const
{
    if (!m_running)
        return m_baseUs;
    // Nanoseconds to microseconds, then scaled: 2,000,000 ns at rate 0.5 add 1000 us.
    return m_baseUs + int64_t(double(m_timer.nsecsElapsed()) / 1000.0 * m_rate);
}
