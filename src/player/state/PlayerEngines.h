#pragma once

#include "RecordingFiles.h"
#include "VideoChannel.h"

#include <QString>

#include <functional>

class PlayerEnginePort;
class PlayerViewPort;

// The engines that show the open recording: the main one, and the full-screen window's, which
// opens the same file only when full screen is first asked for (a second decoder set costs as
// much as the first and is rarely needed). They keep what the player set (rate, output level,
// brightness, mirroring) and give it to an engine as it opens. The engine on show holds the
// position: the full-screen one while its window shows.
// The next recording of a drive can be cued in the main engine to play on at the end without a
// pause (never while full screen shows: its engine opens the next file as before). UI thread
// only; the cue's own threads are the engine's.
class PlayerEngines {
public:
    // `fullScreen` may be null (no full-screen window).
    PlayerEngines(PlayerEnginePort &main, PlayerEnginePort *fullScreen, PlayerViewPort &view);

    PlayerEnginePort &main() { return m_main; }
    // Null without a full-screen window.
    PlayerEnginePort *fullScreen() { return m_full; }
    // The full-screen window exists and shows.
    bool fullScreenShown() const;

    // The recording in the main engine, with the settings; the full-screen engine is closed.
    bool open(const RecordingFiles &files);
    // The main engine's recording in the full-screen engine, unless it holds it already.
    void openFullScreen(const RecordingFiles &files);
    // Hides full screen, stops and closes its engine.
    void closeFullScreen();
    void close();

    // The engine on show takes the position over from the one that played before (after a
    // full-screen switch) and is returned, to be run.
    PlayerEnginePort &handOver();
    void pause();
    void seek(int second);
    // The engine on show shows the picture at `second` while the position bar is dragged (the
    // other takes the seek at its end).
    void scrub(int second, bool exact);
    // Of the engine on show; never negative.
    int positionMs() const;

    // Cues the recording to follow the main engine's; false, nothing cued, while full screen
    // shows or when the engine refuses.
    bool prepareNext(const RecordingFiles &files);
    void cancelNext();
    bool nextCued() const;
    // Runs after a cued recording took over in the main engine (already given the settings).
    void setNextStartedHandler(std::function<void()> handler) { m_nextStarted = std::move(handler); }

    void setRate(double factor);
    // 0..65535; 0 is silent.
    void setOutputLevel(int level);
    int outputLevel() const { return m_outputLevel; }
    // The engine's brightness value, for every channel the recording has.
    void setBrightness(int value);
    void setMirror(VideoChannel channel, bool on);

private:
    void applySettings(PlayerEnginePort &engine);

    PlayerEnginePort &m_main;
    PlayerEnginePort *m_full;
    PlayerViewPort &m_view;
    bool m_fullOpen = false;    // the full-screen engine holds the open recording
    bool m_fullActive = false;  // the full-screen engine was the one last run
    int m_channels = 0;         // video channels of the open recording
    double m_rate = 1.0;
    int m_outputLevel = 0;
    int m_brightness = 0;
    bool m_mirror[2] = {false, false};
    std::function<void()> m_nextStarted;
};
