#pragma once

#include <QtGlobal>

#include <cstdint>
#include <memory>

class QAudioSink;
class AudioRing;

// The sound device side of playback: a QAudioSink pulling 48 kHz 16-bit stereo from an
// AudioRing. Its played position is the media clock at rate 1.0. UI thread only (the ring
// itself is written from the demux thread).
class AudioOutput {
public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput &) = delete;
    AudioOutput &operator=(const AudioOutput &) = delete;

    // True when the system has a sound output device.
    static bool deviceAvailable();
    // Creates the sink on the default device; false when there is none or it refuses the format.
    bool open();
    AudioRing &ring() { return *m_ring; }
    // Starts pulling (or resumes after pause()).
    void play();
    void pause();
    // Stops the device and forgets the played position (before a new session).
    void stop();
    // Microseconds played since the last stop(); -1 while the device is not actually playing.
    int64_t playedUs() const;
    void setVolume(double volume);

private:
    std::unique_ptr<AudioRing> m_ring;
    std::unique_ptr<QAudioSink> m_sink;
    bool m_started = false;
    double m_volume = 1.0;
};
