#pragma once

#include "PlayerIds.h"
#include "ReportBuilder.h"

#include <QString>

#include <optional>

class PlayerClockPort;
class PlayerEnginePort;
class PlayerViewPort;
class TelemetryTrack;
class TextTables;

// The capture and print commands' own work, which the controller starts once it has paused the
// player: the capture's JPEG files with their EXIF records and its messages; the report
// sequence (the report map, then the frames on timer 9, the map's picture on timer 7, the page
// through ReportBuilder and its preview); and the busy time after either (timer 14), in which
// the player ignores both and a few other commands. Talks to windows and timers through the
// player's ports. UI thread only.
class CaptureAndPrint {
public:
    using enum PlayerIds::Timer;

    // What the player shows when the command comes.
    struct Moment {
        QString recording;  // the open recording file
        int second = 0;     // the second on show
        int videoChannels = 0;
        QString memo;  // as stored
    };

    CaptureAndPrint(PlayerViewPort &view, PlayerClockPort &clock, PlayerEnginePort &mainEngine,
                    const TextTables &texts);

    bool busy() const { return m_busy; }
    // Busy, cleared by timer 14 after `clearAfterMs` when it is above 0.
    void setBusy(bool busy, int clearAfterMs = 0);

    // Front and rear pictures into the capture folder; an unwritable folder or file is told.
    void capture(const Moment &moment, const TelemetryTrack &track);
    void setCaptureFolder(const QString &folder) { m_captureFolder = folder; }
    const QString &captureFolder() const { return m_captureFolder; }

    // Starts the report of the moment: the map prepared at its position, the wait box, timer 9.
    // The player is enabled again once the page is written.
    void print(const Moment &moment, const TelemetryTrack &track);
    // Where the report's files go (the private temporary folder, with a trailing '/').
    void setReportFolder(const QString &folder) { m_reportFolder = folder; }
    int printSecond() const { return m_printSecond; }

    // Timers 9, 7 and 14; false for any other.
    bool onTimer(int id);

private:
    void reportPictures();  // timer 9
    void finishReport();    // timer 7, after the report map's picture

    PlayerViewPort &m_view;
    PlayerClockPort &m_clock;
    PlayerEnginePort &m_main;
    const TextTables &m_texts;
    bool m_busy = false;
    QString m_captureFolder;
    QString m_reportFolder;
    int m_printSecond = 0;
    std::optional<ReportBuilder> m_report;  // the report under way
};
