#pragma once

#include "EngineResult.h"
#include "EngineState.h"
#include "RecordingFiles.h"
#include "VideoChannel.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class MediaGraph;
class VideoSink;

// Plays one recording into two video surfaces (VideoChannel::Front = the first video stream,
// Rear = the second) and the sound device. Every method is called on the UI thread; the engine runs
// its own threads inside its graph.
// A next recording can be cued while one plays (PrepareNext): a second graph opens it on a
// helper thread and decodes its first pictures unseen; when the playing one has shown its last
// picture and its clock reaches its end, the second graph plays on at once with the same sound
// device, and the first is dropped. Any command of the user's (open, close, seek, pause, stop,
// rate) cancels the cue.
// A recording whose cameras write a file each is opened as its two files (RecordingFiles): the
// rear file plays as channel Rear on the front's clock; without it the front plays alone.
class PlaybackEngine {
public:
    PlaybackEngine();
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine &) = delete;
    PlaybackEngine &operator=(const PlaybackEngine &) = delete;

    // UI thread. Stores the surfaces and creates an empty graph (Created) if none.
    void AttachWindows(VideoSink *window1, VideoSink *window2);
    // UI thread. Opens and cues the recording (first pictures shown, Stopped). False when no
    // surfaces are attached, the front path is empty, or its file is not a playable recording.
    bool Open(const RecordingFiles &files);
    // UI thread. Closes the recording and drops the graph; surfaces stay attached.
    void CloseMedia();

    // UI thread. Control; without a graph each does nothing (and Run and Stop return Ok).
    EngineResult Run();         // from Paused or Stopped; restarts at 0 when at the end; rate limited to 1/8..8
    void Pause();               // any state -> Paused
    EngineResult Stop();        // from Running or Paused -> Stopped
    void StopWhenReady();       // cue: first pictures shown, Stopped
    void SetRate(double rate);  // pauses, stores the rate and runs again if it was running
    void Seek(int ms);          // exact: both channels show the frame at or just after ms
    // While the position bar is dragged: both channels show the picture at ms, the front's key
    // frame at or before it unless `exact`, without the UI thread waiting for a decode (requests
    // are coalesced). Playing or paused rests meanwhile; Seek ends it and plays on as it was.
    void Scrub(int ms, bool exact);
    int64_t PositionMs() const;
    int64_t Duration();  // ms, cached
    int VideoChannelCount() const;
    void SetBrightness(VideoChannel channel, int value);  // value -150..150
    void SetMirror(VideoChannel channel, bool on);        // flip horizontally
    void RepaintVideo();                                  // rescale the current pictures to the surfaces
    // UI thread. The channel's current picture at the video's own size, 32-bit, top-down.
    // False, image untouched, when there is no recording or the channel has no picture.
    bool Snapshot(VideoChannel channel, QImage &image);

    // UI thread. Cues `path` to follow the open recording at its end (see above). False, nothing
    // cued, without an open recording. The cue's file is opened after this returns; a file that
    // cannot be played leaves the engine as it was (NextCued() turns false).
    bool PrepareNext(const RecordingFiles &files);
    // UI thread. Drops the cue, if any.
    void CancelNext();
    // UI thread. A next recording is cued and not known to be unplayable.
    bool NextCued() const;
    // UI thread. The cue's first pictures are decoded (or on their way): it can take over.
    bool NextReady() const;
    // UI thread. Called on the UI thread right after the cued recording took over (the engine
    // now holds and plays it).
    void SetNextStartedCallback(std::function<void()> callback) { m_nextStarted = std::move(callback); }

    // UI thread. The graph's state; NoGraph without one.
    EngineState State() const;
    double Rate() const;
    bool WindowsAttached() const { return m_windowsAttached; }
    MediaGraph *Graph() const { return m_graph.get(); }

    // UI thread. Sound output on/off (the full-screen engine plays silently), and its volume 0..1.
    void SetSoundEnabled(bool on);
    void SetVolume(double volume);

private:
    void makeGraph();
    // The playing graph reached its end: the cue takes over when it is ready.
    bool followOn(int64_t pastEndUs);

    bool m_windowsAttached = false;
    VideoSink *m_window1 = nullptr;
    VideoSink *m_window2 = nullptr;
    bool m_soundEnabled = true;
    double m_volume = 1.0;
    std::unique_ptr<MediaGraph> m_graph;
    std::unique_ptr<MediaGraph> m_next;  // the cued recording, or null
    std::function<void()> m_nextStarted;
};
