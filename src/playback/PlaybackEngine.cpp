#include "PlaybackEngine.h"

#include "MediaGraph.h"

PlaybackEngine::PlaybackEngine() = default;

PlaybackEngine::~PlaybackEngine()
{
    CloseMedia();
}

void PlaybackEngine::AttachWindows(VideoSink *window1, VideoSink *window2)
{
    m_mode = 2;
    m_window1 = window1;
    m_window2 = window2;
    if (!m_graph) {
        m_graph = std::make_unique<MediaGraph>(m_window1, m_window2, m_mode, m_metadataOption);
        m_graph->setSoundEnabled(m_soundEnabled);
        m_graph->setVolume(m_volume);
    }
}

bool PlaybackEngine::Open(const QString &path)
{
    if (m_mode == 0 || path.isEmpty())
        return false;
    // The old graph is discarded next, so rewinding it first would only cost a decode.
    if (m_graph)
        m_graph->stop();
    CloseMedia();
    m_graph = std::make_unique<MediaGraph>(m_window1, m_window2, m_mode, m_metadataOption);
    m_graph->setSoundEnabled(m_soundEnabled);
    m_graph->setVolume(m_volume);
    if (m_graph->build(path) == MediaGraph::kFalse) {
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

long PlaybackEngine::Run()
{
    return m_graph ? m_graph->run() : 0;
}

long PlaybackEngine::Pause()
{
    return m_graph ? m_graph->pause() : 0;
}

long PlaybackEngine::Stop()
{
    return m_graph ? m_graph->stop() : 0;
}

long PlaybackEngine::StopWhenReady()
{
    return m_graph ? m_graph->stopWhenReady() : 0;
}

long PlaybackEngine::SetRate(double rate)
{
    return m_graph ? m_graph->setRate(rate) : 0;
}

int PlaybackEngine::Seek(int ms)
{
    return m_graph ? m_graph->seek(ms) : 0;
}

int64_t PlaybackEngine::Position() const
{
    return m_graph ? m_graph->position() : 0;
}

int64_t PlaybackEngine::Duration()
{
    return m_graph ? m_graph->duration() : 0;
}

int PlaybackEngine::VideoChannelCount() const
{
    return m_graph ? m_graph->videoChannelCount() : 0;
}

long PlaybackEngine::SetBrightness(int channel, int value)
{
    return m_graph ? m_graph->setBrightness(channel, value) : 0;
}

long PlaybackEngine::SetMirror(int channel, bool on)
{
    return m_graph ? m_graph->setMirror(channel, on) : 0;
}

long PlaybackEngine::RepaintVideo()
{
    return m_graph ? m_graph->repaintVideo() : 0;
}

int PlaybackEngine::Snapshot(int channelIndex, QImage &image)
{
    // Without a recording there is no picture: say so rather than report a capture that
    // never happened.
    return m_graph ? m_graph->snapshot(channelIndex, image) : 0;
}

int PlaybackEngine::state() const
{
    return m_graph ? m_graph->state() : -1;
}

double PlaybackEngine::rate() const
{
    return m_graph ? m_graph->rate() : 1.0;
}

void PlaybackEngine::setMetadataOption(uint8_t option)
{
    m_metadataOption = option;
    if (m_graph)
        m_graph->setMetadataOption(option);
}

void PlaybackEngine::setSoundEnabled(bool on)
{
    m_soundEnabled = on;
    if (m_graph)
        m_graph->setSoundEnabled(on);
}

void PlaybackEngine::setVolume(double volume)
{
    m_volume = volume;
    if (m_graph)
        m_graph->setVolume(volume);
}
