#pragma once

#include <QElapsedTimer>

#include <cstdint>
#include <mutex>

// Media time of a playing recording in microseconds: a steady system clock scaled by the
// rate, which the engine re-anchors to the sound's played position at rate 1.0.
// Set on the UI thread; read from any thread (the decode threads judge their lateness by it).
class PlaybackClock {
public:
    // Freezes the clock at `us` (after a seek or open).
    void set(int64_t us);
    // Starts or resumes at `rate` from the current time.
    void start(double rate);
    // Freezes at the current time.
    void pause();
    // Re-anchors a running clock to `us` (the sound's position) without changing its rate.
    void syncTo(int64_t us);
    int64_t now() const;
    bool running() const;
    double rate() const;

private:
    int64_t nowLocked() const;

    // -- guarded by m_mutex
    mutable std::mutex m_mutex;
    QElapsedTimer m_timer;
    int64_t m_baseUs = 0;
    double m_rate = 1.0;
    bool m_running = false;
};
