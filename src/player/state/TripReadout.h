#pragma once

#include <QString>

class PlayerViewPort;
class TelemetryTrack;
class TextTables;

// The player window's read-outs of the recording: the time and its tip, the title, the speed,
// the distance, the average and top speed, and the speedometer's frame; and beside them the
// drive's figures (distance, average and top speed) while a drive plays on from one recording
// into the next. The drive's earlier recordings are counted as playback passes through them
// (their tracks are already built then); a recording opened otherwise starts a drive afresh.
// UI thread only.
class TripReadout {
public:
    TripReadout(PlayerViewPort &view, const TextTables &texts);

    // Nothing open: blank time and title, the speeds and the distance at rest.
    void reset();
    // A recording opened: its name and length at second 0. It continues the drive when the last
    // one played out into it (playedOut with `nextFollows`), else it starts a drive.
    void opened(const QString &title, int durationSeconds);
    // The recording open played to its end; `nextFollows`: the next to open continues its drive.
    void playedOut(const TelemetryTrack &track, int durationSeconds, bool nextFollows);
    // Its track was read: where the satellites told the camera clock's error, the time's tip says it.
    void trackRead(const TelemetryTrack &track);
    // The whole recording's distance (when known), average and top speed; and the drive's up
    // to this recording's end, when earlier recordings of the drive played before it.
    void showStatistics(const TelemetryTrack &track);
    // The drive's figures before the open recording: recordings, metres, seconds, top speed.
    struct Drive {
        int recordings = 0;
        double meters = 0;
        double speedSeconds = 0;  // the sum of average speed (km/h) times seconds
        int seconds = 0;
        int maxKmh = 0;
    };
    const Drive &driveBefore() const { return m_driveBefore; }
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
    int m_durationSeconds = 0;  // of the open recording, as last shown
    Drive m_driveBefore;
    Drive m_playedOut;  // the recording that played out, to join the drive at the next opening
    bool m_nextFollows = false;
};
