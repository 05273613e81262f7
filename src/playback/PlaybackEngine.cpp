#include "PlaybackEngine.h"

#include "MediaGraph.h"

PlaybackEngine::PlaybackEngine() = default;

PlaybackEngine::~PlaybackEngine()
{
    CloseMedia();
}

void PlaybackEngine::makeGraph()
{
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

bool PlaybackEngine::Open(const QString &path)
{
    if (!m_windowsAttached || path.isEmpty())
        return false;
    // The old graph is discarded next, so rewinding it first would only cost a decode.
    if (m_graph)
        m_graph->stop();
    CloseMedia();
    makeGraph();
    if (!m_graph->build(path)) {
        CloseMedia();
        return false;
    }
    return true;
}

void PlaybackEngine::CloseMedia()
{
    if (m_graph)
        m_graph->teardown();
    m_graph.reset();
}

EngineResult PlaybackEngine::Run()
{
    return m_graph ? m_graph->run() : EngineResult::Ok;
}

void PlaybackEngine::Pause()
{
    if (m_graph)
        m_graph->pause();
}

EngineResult PlaybackEngine::Stop()
{
    return m_graph ? m_graph->stop() : EngineResult::Ok;
}

void PlaybackEngine::StopWhenReady()
{
    if (m_graph)
        m_graph->stopWhenReady();
}

void PlaybackEngine::SetRate(double rate)
{
    if (m_graph)
        m_graph->setRate(rate);
}

void PlaybackEngine::Seek(int ms)
{
    if (m_graph)
        m_graph->seek(ms);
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
    if (m_graph)
        m_graph->setBrightness(channel, value);
}

void PlaybackEngine::SetMirror(VideoChannel channel, bool on)
{
    if (m_graph)
        m_graph->setMirror(channel, on);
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
    if (m_graph)
        m_graph->setVolume(volume);
}
