#pragma once

#include "EngineResult.h"
#include "EngineState.h"
#include "FrameConverter.h"
#include "PlaybackClock.h"
#include "RecordingFiles.h"
#include "VideoChannel.h"
#include "VideoFrame.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct AVFormatContext;
struct AVStream;
class AudioDecoder;
class AudioOutput;
class AudioRing;
class RearSource;
class VideoDecoder;
class VideoSink;

// One open recording and the threads playing it: a demux thread feeding one decode thread per
// video channel (and decoding sound into the sound device's ring), bounded queues between
// them, and presentation of each channel's pictures on the UI thread at their time.
// Every public method is called on the UI thread (the thread that created the graph).
// A graph can also be cued quietly to follow another (prepare, takeOver): its file is opened on
// a helper thread of its own, its first pictures are decoded but not shown, and at the other's
// end it plays on with that graph's sound device.
// A recording whose cameras write a file each has its rear file read by a RearSource of its own
// into channel 1, on the front's clock; the sound and the track are the front's.
class MediaGraph : public QObject {
    Q_OBJECT
public:
    MediaGraph(VideoSink *window1, VideoSink *window2, QObject *parent = nullptr);
    ~MediaGraph() override;

    // UI thread. Opens the recording and cues it (first pictures shown, Stopped). False when the
    // front file cannot be played: missing, unreadable, or with no or more than two video streams.
    // A rear file is taken only beside a one-stream front; one that cannot be played leaves the
    // front playing alone.
    bool build(const RecordingFiles &files);
    // UI thread. Stops the threads and closes the file; Stopped.
    void teardown();

    // UI thread. Cues `path` to follow another graph without showing anything: the file is
    // opened on a helper thread, then (back on the UI thread) its first pictures are decoded
    // and held. `rate` is the playing graph's; with `soundFollows` its sound is decoded ahead
    // and goes on in the playing graph's sound device at takeOver.
    void prepare(const RecordingFiles &files, double rate, bool soundFollows);
    // UI thread. The cued pictures are on their way (takeOver may be called).
    bool prepared() const { return m_prepared; }
    // UI thread. The cued file could not be played.
    bool prepareFailed() const { return m_prepareFailed; }
    // UI thread. `previous` played to its end `pastEndUs` ago: this prepared graph shows its
    // pictures and runs from there, taking over previous's sound device when its sound follows.
    void takeOver(MediaGraph &previous, int64_t pastEndUs);
    // UI thread. Called from the presenter (UI thread) once the graph, running, has shown every
    // picture and its clock reached the duration; true when the callee took over (the graph
    // then does nothing more). Called again on each tick until it returns true.
    void setEndCallback(std::function<bool(int64_t pastEndUs)> callback) { m_atEnd = std::move(callback); }
    // UI thread. The longest sound gap (the device found no sound) since the session's start,
    // in microseconds; 0 without sound.
    int64_t longestSoundStarveUs() const;
    // UI thread. Sound gaps since the session's start (AudioRing::starveCount); 0 without sound.
    int soundGaps() const;

    // UI thread. Control operations; results as documented on PlaybackEngine.
    EngineResult run();
    void pause();
    EngineResult stop();
    void stopWhenReady();
    void setRate(double rate);
    // Returns at once: the position is the target, and the pictures at or just after it appear
    // as soon as they are decoded (snapshot and stopWhenReady wait for them).
    void seek(int ms);
    // UI thread. While the position bar is dragged: shows the pictures at `ms` without the UI
    // thread waiting for a decode. Not `exact`: the front's key frame at or before ms on every
    // channel (the same moment on the rear); `exact`: the pictures at or just after ms. The
    // presenter rests meanwhile, the state (running or paused) kept; seek() ends the scrub and
    // plays on from its target as it was (its restart, too, off the UI thread), and so do run(),
    // snapshot() and stopWhenReady() (those waiting for it).
    void scrub(int ms, bool exact);
    bool scrubbing() const { return m_scrubbing; }
    int64_t positionMs() const;
    int64_t duration();  // ms, cached
    int videoChannelCount() const { return m_videoChannelCount; }
    void setBrightness(VideoChannel channel, int value);
    void setMirror(VideoChannel channel, bool on);
    // The values last set for the channel.
    int brightness(VideoChannel channel) const;
    bool mirror(VideoChannel channel) const;
    void repaintVideo();
    bool snapshot(VideoChannel channel, QImage &image);

    // UI thread. Sound on or off for this graph (off also when there is no device).
    void setSoundEnabled(bool on) { m_soundEnabled = on; }
    void setVolume(double volume);

    EngineState state() const { return m_state; }
    bool loaded() const { return m_loaded; }
    double rate() const { return m_rate; }
    const QString &path() const { return m_path; }
    bool hasSound() const { return m_audio != nullptr; }
    // UI thread. True while the sound device carries this graph's sound.
    bool soundActive() const { return m_sessionSound; }
    // Pictures decoded so far, over all channels. Any thread while the graph stays built (the
    // counts are atomic, but build() and teardown() replace the decoders on the UI thread).
    int64_t decodedFrames() const;
    // The same for one channel, and what it dropped to keep up (VideoDecoder::lateFrames and
    // skippedPackets); 0 for a channel the recording lacks.
    int64_t decodedFrames(VideoChannel channel) const;
    int64_t lateFrames(VideoChannel channel) const;
    int64_t skippedPackets(VideoChannel channel) const;
    // UI thread. Makes a channel's decoding slower by `delayMs` a packet: tests play as on a
    // machine too slow for the recording.
    void setDecodeDelayForTest(VideoChannel channel, int delayMs);

private:
    // Any one thread at a time: the UI thread, or prepare()'s helper while nothing else runs.
    bool openFile(const RecordingFiles &files);
    // Channel 1 from the rear's own file, if it plays; m_format is open.
    void openRear(const RecordingFiles &files);
    // A channel's decoder for `st`, opened and tied to the graph; null when it cannot play.
    std::unique_ptr<VideoDecoder> makeDecoder(const AVStream *st, int64_t startOffsetUs, int channel);
    void onOpened(uint64_t attempt, bool ok);
    bool playedToEnd() const;
    void startSession(int64_t targetUs);
    void stopSession();
    void demuxLoop();
    void presentFirstFrames();
    void onFirstFrame(uint64_t session);
    bool cueing() const { return m_cueing[0] || m_cueing[1]; }
    void setQueueDepth(size_t frames);
    void updateDropping();
    // Sets the channels' dropping levels for a step of updateDropping.
    void setDropStep(int step);
    void present(int channel, const VideoFrame &frame);
    void reconvert(int channel);
    void onTick();
    void scheduleTick();
    void updateSoundSteadiness(int64_t playedUs);
    void resetSoundSteadiness();
    bool wantSound() const;
    VideoSink *sinkFor(int channel) const;
    int64_t durationUs() const { return m_durationUs; }
    // The demux and decode threads stopped and joined; the sound device is left alone.
    void stopThreads();

    // -- scrubbing: each restart runs on a helper thread kept for the graph's scrubs (stopping
    //    decoders mid-picture waits for that picture, tens of milliseconds at 4K; a thread's
    //    start and end would be waited for too), one at a time; the next starts once the last
    //    one's pictures are on show, and a newer request replaces one still waiting.
    struct ScrubRequest {
        int64_t targetUs = 0;
        bool exact = false;
        uint64_t job = 0;  // m_scrubJob when handed to the helper
        // The release: the session plays on from here (with sound when `sound`, `queue` pictures deep).
        bool final = false;
        bool sound = false;
        size_t queue = 0;
    };
    void beginScrub();
    void launchScrub();
    // Helper thread; false when the pictures on show already answer the request.
    bool scrubRestart(const ScrubRequest &request);
    void onScrubRestarted(uint64_t job, bool restarted);
    void onScrubShown();
    void endScrub();
    // The release's seek, restarted on the helper too; completeScrub plays on once it is done.
    void finishScrub(int64_t targetUs);
    void completeScrub();
    // The scrub ends with a seek to its last target as before scrubbing.
    void endScrubHere();
    void scrubHelperLoop();
    void stopScrubHelper();
    // Helper thread, with no demux thread running: the front stream's key frames from its index.
    void collectKeyFrames();
    // Demux thread of a scrub showing key frames: each channel's first packet after the seek
    // (its key frame), then the stream's end, so the decoder drains that one picture at once
    // rather than waiting for more (frame threads) and decoding pictures nobody sees.
    void keyFrameDemux();
    int64_t keyFrameAtOrBefore(int64_t us) const;
    int64_t positionUs() const;

    // -- fixed at construction; UI thread
    VideoSink *m_window1;
    VideoSink *m_window2;

    // -- set by build() and cleared by teardown() on the UI thread, both while no demux thread
    //    runs; the demux thread reads them while it runs. m_format it also reads from: the UI
    //    thread seeks it and clears its marks only between sessions (startSession, stopSession).
    //    The decoders lock what their own threads share.
    AVFormatContext *m_format = nullptr;
    std::array<std::unique_ptr<VideoDecoder>, 2> m_video;
    std::array<int, 2> m_videoStream{{-1, -1}};
    int m_audioStream = -1;
    std::unique_ptr<AudioDecoder> m_audio;
    // The rear's own file (channel 1), or null; started and stopped with the demux thread.
    std::unique_ptr<RearSource> m_rear;

    // -- written by startSession() on the UI thread after stopSession() has joined the last demux
    //    thread and before it starts the next; that thread reads them while it runs. The output's
    //    ring is its own shared part (AudioOutput).
    bool m_sessionSound = false;
    std::unique_ptr<AudioOutput> m_audioOut;
    // Where the demux thread writes sound: m_audioOut's ring, or m_soundLead while the graph
    // is cued to follow (the lead is forwarded to the device's ring at takeOver).
    AudioRing *m_soundRing = nullptr;
    std::unique_ptr<AudioRing> m_soundLead;

    // -- UI thread only
    QString m_path;
    int m_videoChannelCount = 0;
    int64_t m_durationUs = 0;
    int64_t m_startOffsetUs = 0;
    EngineState m_state = EngineState::Created;
    bool m_loaded = false;
    double m_rate = 1.0;
    int64_t m_cachedDurationMs = 0;
    bool m_soundEnabled = true;
    double m_volume = 1.0;
    bool m_sessionActive = false;
    // Channels whose first picture of the session is not on show yet.
    std::array<bool, 2> m_cueing{{false, false}};
    PlaybackClock m_clock;
    std::array<VideoFrame, 2> m_current;
    FrameConverter m_converter;
    QTimer m_timer;
    QElapsedTimer m_soundWall;
    int64_t m_soundLastPlayed = -1;
    bool m_soundSteady = false;
    // The device's played position where this graph's sound starts (after a takeOver).
    int64_t m_soundBaseUs = 0;
    std::array<int, 2> m_brightness{{0, 0}};
    std::array<bool, 2> m_mirror{{false, false}};
    std::array<int, 2> m_testDelayMs{{0, 0}};
    // How much the channels leave undecoded to keep up with the clock (see updateDropping), and
    // since when at that step.
    int m_dropStep = 0;
    QElapsedTimer m_dropStepAge;
    QElapsedTimer m_aheadSince;
    QElapsedTimer m_behindSince;
    // Cued to follow: nothing is shown until takeOver.
    bool m_quiet = false;
    bool m_soundFollows = false;
    bool m_prepared = false;
    bool m_prepareFailed = false;
    uint64_t m_openAttempt = 0;  // a late answer from an opener torn down since is ignored
    std::function<bool(int64_t)> m_atEnd;
    // prepare()'s helper: started by prepare, joined by onOpened or teardown (UI thread).
    std::thread m_opener;

    // -- shared with the demux thread (m_stopDemux) and the decode threads' first-picture news
    //    (m_session); written on the UI thread
    std::atomic<bool> m_stopDemux{false};
    std::atomic<uint64_t> m_session{0};  // counts sessions, so late news of an old one is ignored
    // Set by the demux thread when it has read and handed on the whole file; cleared by startSession.
    std::atomic<bool> m_demuxDone{false};
    // UI thread: started by startSession, joined by stopSession (and by a scrub's helper)
    std::thread m_demux;

    // -- scrubbing, UI thread
    bool m_scrubbing = false;
    int64_t m_scrubLastUs = 0;  // the latest target asked for
    std::optional<ScrubRequest> m_scrubPending;
    bool m_scrubAwaiting = false;  // the last restart's pictures are not all on show yet
    bool m_scrubBusy = false;      // a restart was handed to the helper and has not answered
    uint64_t m_scrubSession = 0;   // the session the restart handed to the helper starts
    bool m_scrubEnding = false;    // the release's restart is asked for
    bool m_scrubFinalHanded = false;
    uint64_t m_scrubJob = 0;  // a late answer from before the scrub ended is ignored
    QTimer m_scrubPace;       // gives up waiting for pictures that do not come
    std::thread m_scrubber;   // started by the first scrub, joined by teardown
    // -- guarded by m_scrubMutex: the helper's work and whether it is doing it
    std::mutex m_scrubMutex;
    std::condition_variable m_scrubChanged;
    std::optional<ScrubRequest> m_scrubHanded;
    bool m_scrubWorking = false;
    bool m_scrubQuit = false;
    // -- the scrub helper while it works (it owns the session's threads and m_format then),
    //    else the UI thread
    std::vector<int64_t> m_keyFramesUs;
    int64_t m_scrubKeyUs = -1;    // the key frame the running scrub session started from
    int64_t m_scrubStartUs = -1;  // the first picture time that session shows
};
