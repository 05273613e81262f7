#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// The longest pause between turns of the UI thread's event loop while armed (a zero-interval
// timer notes each turn). UI thread only.
class GapMonitor : public QObject {
public:
    GapMonitor()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0 && now - m_last > m_max) {
                m_max = now - m_last;
                m_maxAt = now;
            }
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = -1;
        m_max = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double maxMs() const { return double(m_max) / 1e6; }
    double maxEndedAtMs() const { return double(m_maxAt) / 1e6; }  // since start()
    // The longest gap since the last call, then counting afresh.
    double phase()
    {
        const double ms = maxMs();
        m_overall = std::max(m_overall, ms);
        m_max = 0;
        return ms;
    }
    double overallMs() const { return std::max(m_overall, maxMs()); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_max = 0;
    qint64 m_maxAt = 0;
    double m_overall = 0;
};
