/*
 * Passes the calls of the player's engine port on to the wrapped PlaybackEngine and hands back its
 * results, keeping no state of its own. Only setOutputLevel() converts its argument on the way.
 */
#include "PlaybackEngineAdapter.h"

#include "PlaybackEngine.h"

// clang-format off
bool PlaybackEngineAdapter::open(const RecordingFiles &files) { return m_engine.Open(files); }
void PlaybackEngineAdapter::closeMedia() { m_engine.CloseMedia(); }
void PlaybackEngineAdapter::run() { m_engine.Run(); }
void PlaybackEngineAdapter::pause() { m_engine.Pause(); }
void PlaybackEngineAdapter::stop() { m_engine.Stop(); }
void PlaybackEngineAdapter::seek(int ms) { m_engine.Seek(ms); }
void PlaybackEngineAdapter::scrub(int ms, bool exact) { m_engine.Scrub(ms, exact); }
std::int64_t PlaybackEngineAdapter::positionMs() const { return m_engine.PositionMs(); }
std::int64_t PlaybackEngineAdapter::durationMs() { return m_engine.Duration(); }
int PlaybackEngineAdapter::videoChannelCount() const { return m_engine.VideoChannelCount(); }
void PlaybackEngineAdapter::setRate(double factor) { m_engine.SetRate(factor); }
// clang-format on
void PlaybackEngineAdapter::setBrightness(VideoChannel channel, int value)
{
    m_engine.SetBrightness(channel, value);
    // clang-format on
}
void PlaybackEngineAdapter::setMirror(VideoChannel channel, bool on)
{
    m_engine.SetMirror(channel, on);
}
EngineState PlaybackEngineAdapter::state() const
{
    return m_engine.State();
}
void PlaybackEngineAdapter::setOutputLevel(int level)
{
    // Maps 0 to 65535 onto 0.0 to 1.0, so 32768 arrives as about 0.5. Nothing is clamped here: a
    // level outside that range goes on as a factor below 0 or above 1.
    m_engine.SetVolume(double(level) / 65535.0);
}
bool PlaybackEngineAdapter::snapshot(VideoChannel channel, QImage &image)
{
    return m_engine.Snapshot(channel, image);
}
bool PlaybackEngineAdapter::prepareNext(const RecordingFiles &files)
{
    return m_engine.PrepareNext(files);
}
void PlaybackEngineAdapter::cancelNext()
{
    m_engine.CancelNext();
}
bool PlaybackEngineAdapter::nextCued() const
{
    return m_engine.NextCued();
}
void PlaybackEngineAdapter::setNextStartedCallback(std::function<void()> callback)
{
    // The adapter keeps no copy, so whatever the callback captures must live as long as the engine
    // may call it.
    m_engine.SetNextStartedCallback(std::move(callback));
}
