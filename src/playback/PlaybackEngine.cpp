/*
 * Forwards the player's commands to the current MediaGraph and replaces that graph as a whole for
 * each newly opened recording. PrepareNext() builds a second graph beside it and installs an end
 * callback; when the playing graph calls it, followOn() makes the second graph the current one.
 * Commands that would invalidate this plan drop the cue through CancelNext() before they touch the
 * graph. Surfaces, sound switch and volume are kept here, so they outlive any single graph.
 */
#include "PlaybackEngine.h"

#include "MediaGraph.h"

PlaybackEngine::PlaybackEngine() = default;

PlaybackEngine::~PlaybackEngine()
{
    CloseMedia();
}

void PlaybackEngine::makeGraph()
{
    // A new graph starts with the stored sound settings, so what the user chose before the graph
    // existed, or on an earlier recording, still applies.
    m_graph = std::make_unique<MediaGraph>(m_window1, m_window2);
    m_graph->setSoundEnabled(m_soundEnabled);
    m_graph->setVolume(m_volume);
}

void PlaybackEngine::AttachWindows(VideoSink *window1, VideoSink *window2)
{
    m_windowsAttached = true;
    m_window1 = window1;
    m_window2 = window2;
    if (!m_graph)
        makeGraph();
}

bool PlaybackEngine::Open(const RecordingFiles &files)
{
    // The cue goes even when the check below refuses the request; the graph that is playing is
    // left alone in that case.
    CancelNext();
    if (!m_windowsAttached || files.front.isEmpty())
        return false;
    // The old graph is discarded next, so rewinding it first would only cost a decode.
    if (m_graph)
        m_graph->stop();
    CloseMedia();
    makeGraph();
    // A failed build leaves no graph at all, so State() then reports NoGraph and the commands do
    // nothing until another Open() or AttachWindows().
    if (!m_graph->build(files)) {
        CloseMedia();
        return false;
    }
    return true;
}

void PlaybackEngine::CloseMedia()
{
    CancelNext();
    if (m_graph)
        m_graph->teardown();
    m_graph.reset();
}

EngineResult PlaybackEngine::Run()
{
    // Unlike Pause() or Stop(), this keeps a cued recording, so resuming still leads into it.
    return m_graph ? m_graph->run() : EngineResult::Ok;
}

void PlaybackEngine::Pause()
{
    CancelNext();
    if (m_graph)
        m_graph->pause();
}

EngineResult PlaybackEngine::Stop()
{
    CancelNext();
    return m_graph ? m_graph->stop() : EngineResult::Ok;
}

void PlaybackEngine::StopWhenReady()
{
    CancelNext();
    if (m_graph)
        m_graph->stopWhenReady();
}

void PlaybackEngine::SetRate(double rate)
{
    CancelNext();
    if (m_graph)
        m_graph->setRate(rate);
}

void PlaybackEngine::Seek(int ms)
{
    CancelNext();
    if (m_graph)
        m_graph->seek(ms);
}

void PlaybackEngine::Scrub(int ms, bool exact)
{
    CancelNext();
    if (m_graph)
        m_graph->scrub(ms, exact);
}

int64_t PlaybackEngine::PositionMs() const
{
    return m_graph ? m_graph->positionMs() : 0;
}

int64_t PlaybackEngine::Duration()
{
    return m_graph ? m_graph->duration() : 0;
}

int PlaybackEngine::VideoChannelCount() const
{
    return m_graph ? m_graph->videoChannelCount() : 0;
}

void PlaybackEngine::SetBrightness(VideoChannel channel, int value)
{
    // The cued graph gets the change too; it copied these values when it was prepared and would
    // otherwise take over with the old picture settings.
    for (MediaGraph *graph : {m_graph.get(), m_next.get()})
        if (graph)
            graph->setBrightness(channel, value);
}

void PlaybackEngine::SetMirror(VideoChannel channel, bool on)
{
    for (MediaGraph *graph : {m_graph.get(), m_next.get()})
        if (graph)
            graph->setMirror(channel, on);
}

void PlaybackEngine::RepaintVideo()
{
    if (m_graph)
        m_graph->repaintVideo();
}

bool PlaybackEngine::Snapshot(VideoChannel channel, QImage &image)
{
    // Without a recording there is no picture: say so rather than report a capture that
    // never happened.
    return m_graph && m_graph->snapshot(channel, image);
}

EngineState PlaybackEngine::State() const
{
    return m_graph ? m_graph->state() : EngineState::NoGraph;
}

double PlaybackEngine::Rate() const
{
    return m_graph ? m_graph->rate() : 1.0;
}

void PlaybackEngine::SetSoundEnabled(bool on)
{
    m_soundEnabled = on;
    if (m_graph)
        m_graph->setSoundEnabled(on);
}

void PlaybackEngine::SetVolume(double volume)
{
    m_volume = volume;
    for (MediaGraph *graph : {m_graph.get(), m_next.get()})
        if (graph)
            graph->setVolume(volume);
}

bool PlaybackEngine::PrepareNext(const RecordingFiles &files)
{
    CancelNext();
    // Checked after the cancel, so a refused request still drops an earlier cue. A graph being
    // scrubbed is refused as well as one with nothing loaded.
    if (!m_graph || !m_graph->loaded() || m_graph->scrubbing() || files.front.isEmpty())
        return false;
    m_next = std::make_unique<MediaGraph>(m_window1, m_window2);
    m_next->setSoundEnabled(m_soundEnabled);
    m_next->setVolume(m_volume);
    for (const VideoChannel channel : {VideoChannel::Front, VideoChannel::Rear}) {
        m_next->setBrightness(channel, m_graph->brightness(channel));
        m_next->setMirror(channel, m_graph->mirror(channel));
    }
    // The rate is handed over as it is now; a later SetRate() cancels the cue, so the two graphs
    // cannot drift apart in rate.
    m_next->prepare(files, m_graph->rate(), m_graph->soundActive());
    m_graph->setEndCallback([this](int64_t pastEndUs) { return followOn(pastEndUs); });
    return true;
}

void PlaybackEngine::CancelNext()
{
    // The callback goes together with the graph it would switch to, so the end of the playing
    // recording is no longer reported to followOn().
    if (m_graph)
        m_graph->setEndCallback({});
    m_next.reset();
}

bool PlaybackEngine::NextCued() const
{
    return m_next && !m_next->prepareFailed();
}

bool PlaybackEngine::NextReady() const
{
    return m_next && m_next->prepared();
}

bool PlaybackEngine::followOn(int64_t pastEndUs)
{
    // Returning false changes nothing here: both graphs keep their roles.
    if (!m_next || !m_next->prepared())
        return false;  // still opening (the end is looked at again), or failed: the player moves on
    // Ownership moves first, so m_graph already names the new recording while the old graph is
    // still alive to be passed to takeOver(). The old one is stopped only after that.
    std::unique_ptr<MediaGraph> previous = std::move(m_graph);
    m_graph = std::move(m_next);
    previous->setEndCallback({});
    m_graph->takeOver(*previous, pastEndUs);
    // Called from inside the previous graph's presenter: it goes once that has returned.
    previous->stop();
    // The release keeps the unique_ptr from deleting, on return, an object whose own code is still
    // on the call stack.
    previous.release()->deleteLater();
    // Reported last, so a callback that queries the engine sees the new graph.
    if (m_nextStarted)
        m_nextStarted();
    return true;
}
