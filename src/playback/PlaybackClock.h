#pragma once

#include <QElapsedTimer>

#include <cstdint>

// Media time of a playing recording in microseconds: a steady system clock scaled by the
// rate, which the engine re-anchors to the sound's played position at rate 1.0.
// UI thread only.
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
    bool running() const { return m_running; }
    double rate() const { return m_rate; }

private:
    QElapsedTimer m_timer;
    int64_t m_baseUs = 0;
    double m_rate = 1.0;
    bool m_running = false;
};
