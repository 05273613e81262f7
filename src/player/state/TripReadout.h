#pragma once

#include <QString>

class PlayerViewPort;
class TelemetryTrack;
class TextTables;

// The player window's read-outs of the recording: the time and its tip, the title, the speed,
// the distance, the average and top speed, and the speedometer's frame. UI thread only.
class TripReadout {
public:
    TripReadout(PlayerViewPort &view, const TextTables &texts);

    // Nothing open: blank time and title, the speeds and the distance at rest.
    void reset();
    // A recording opened: its name and length at second 0.
    void opened(const QString &title, int durationSeconds);
    // Its track was read: where the satellites told the camera clock's error, the time's tip says it.
    void trackRead(const TelemetryTrack &track);
    // The whole recording's distance (when known), average and top speed.
    void showStatistics(const TelemetryTrack &track);
    void showTime(int second, int durationSeconds);
    // The moment playing: time, speed and speedometer.
    void showMoment(const TelemetryTrack &track, int second, int durationSeconds);
    // Stopped: time 0, the speed and the speedometer at rest.
    void stopped(int durationSeconds);

    int gaugeFrame() const { return m_gaugeFrame; }

private:
    void showGaugeFrame(int frame);

    PlayerViewPort &m_view;
    const TextTables &m_texts;
    int m_gaugeFrame = 0;
};
