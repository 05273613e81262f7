/*
 * Drives one or two playback engines as one player: seeks and picture settings go to both, while
 * scrubbing and the position use the engine whose window shows. The rate, brightness and mirror
 * values are kept here and applied again when an engine opens a recording. handOver() picks the
 * engine to command next by comparing the window's visibility with m_fullActive, its previous
 * choice. A cued next recording lives in the main engine alone.
 */
#include "PlayerEngines.h"

#include "PlayerEnginePort.h"
#include "PlayerViewPort.h"

#include <algorithm>

PlayerEngines::PlayerEngines(PlayerEnginePort &main, PlayerEnginePort *fullScreen, PlayerViewPort &view)
    : m_main(main), m_full(fullScreen), m_view(view)
{
    // The callback captures this, so the object must stay at its address while the main engine can
    // still call it.
    m_main.setNextStartedCallback([this] {
        // The rate went over with the cue; the picture settings follow the new channels.
        m_channels = m_main.videoChannelCount();
        // Must follow the new channel count, since the rear channel is set only when m_channels is
        // above 1.
        setBrightness(m_brightness);
        for (const VideoChannel channel : {VideoChannel::Front, VideoChannel::Rear})
            m_main.setMirror(channel, m_mirror[videoStreamIndex(channel)]);
        closeFullScreen();  // it held the previous recording
        if (m_nextStarted)
            m_nextStarted();
    });
}

bool PlayerEngines::prepareNext(const RecordingFiles &files)
{
    // Both tests are needed: after the window hides, m_fullActive stays set until handOver() or
    // closeFullScreen() runs.
    if (fullScreenShown() || m_fullActive)
        return false;
    return m_main.prepareNext(files);
}

void PlayerEngines::cancelNext()
{
    m_main.cancelNext();
}

bool PlayerEngines::nextCued() const
{
    return m_main.nextCued();
}

bool PlayerEngines::fullScreenShown() const
{
    return m_full && m_view.fullScreenVisible();
}

bool PlayerEngines::open(const RecordingFiles &files)
{
    // On failure the channel count and the full-screen engine stay as they were.
    if (!m_main.open(files))
        return false;
    m_channels = m_main.videoChannelCount();
    m_main.setOutputLevel(m_outputLevel);
    applySettings(m_main);
    closeFullScreen();
    return true;
}

void PlayerEngines::openFullScreen(const RecordingFiles &files)
{
    // Comes before the early return, so the cue is dropped even without a second engine.
    m_main.cancelNext();
    if (!m_full || m_fullOpen)
        return;
    m_fullOpen = m_full->open(files);
    applySettings(*m_full);
}

void PlayerEngines::applySettings(PlayerEnginePort &engine)
{
    engine.setRate(m_rate);
    for (const VideoChannel channel : {VideoChannel::Front, VideoChannel::Rear}) {
        if (videoStreamIndex(channel) >= m_channels)
            break;
        engine.setBrightness(channel, m_brightness);
        engine.setMirror(channel, m_mirror[videoStreamIndex(channel)]);
    }
}

void PlayerEngines::closeFullScreen()
{
    if (m_full) {
        m_view.setFullScreenVisible(false);
        m_full->stop();
        m_full->closeMedia();
        m_fullOpen = false;
    }
    // With this cleared, the next handOver() takes the main engine as its source and carries no
    // full-screen position over.
    m_fullActive = false;
}

void PlayerEngines::close()
{
    m_main.closeMedia();
    closeFullScreen();
}

PlayerEnginePort &PlayerEngines::handOver()
{
    const bool fullShown = fullScreenShown();
    PlayerEnginePort &target = fullShown ? *m_full : m_main;
    PlayerEnginePort &source = (m_full && m_fullActive) ? *m_full : m_main;
    if (&source != &target) {
        // Read before the stop. If the window has just appeared with the main engine at 42500 ms,
        // that engine stops and the full-screen one seeks to 42500; a repeated call finds source
        // and target equal and moves nothing.
        const std::int64_t position = source.positionMs();
        source.stop();
        target.seek(int(std::max<std::int64_t>(position, 0)));
    }
    m_fullActive = fullShown;
    return target;
}

void PlayerEngines::pause()
{
    m_main.pause();
    if (m_full)
        m_full->pause();
}

void PlayerEngines::seek(int second)
{
    m_main.seek(second * 1000);
    if (m_full)
        m_full->seek(second * 1000);
}

void PlayerEngines::scrub(int second, bool exact)
{
    PlayerEnginePort &engine = fullScreenShown() ? *m_full : m_main;
    engine.scrub(second * 1000, exact);
}

int PlayerEngines::positionMs() const
{
    const PlayerEnginePort &engine = fullScreenShown() ? *m_full : m_main;
    // A negative position from the engine counts as 0.
    return int(std::max<std::int64_t>(engine.positionMs(), 0));
}

void PlayerEngines::setRate(double factor)
{
    m_rate = factor;
    m_main.setRate(factor);
    if (m_full)
        m_full->setRate(factor);
}

void PlayerEngines::setOutputLevel(int level)
{
    m_outputLevel = level;
    m_main.setOutputLevel(level);
    if (m_full)
        m_full->setOutputLevel(level);
}

void PlayerEngines::setBrightness(int value)
{
    m_brightness = value;
    for (PlayerEnginePort *engine : {&m_main, m_full}) {
        if (!engine)
            continue;
        engine->setBrightness(VideoChannel::Front, value);
        if (m_channels > 1)
            engine->setBrightness(VideoChannel::Rear, value);
    }
}

void PlayerEngines::setMirror(VideoChannel channel, bool on)
{
    m_mirror[videoStreamIndex(channel)] = on;
    m_main.setMirror(channel, on);
    if (m_full)
        m_full->setMirror(channel, on);
}
