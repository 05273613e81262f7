#include "AudioOutput.h"

#include "AudioDecoder.h"
#include "AudioRing.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace {
// One second of sound decoded ahead of the device.
constexpr qint64 kRingBytes = qint64(AudioDecoder::kOutputRate) * AudioDecoder::kBytesPerFrame;
}  // namespace

AudioOutput::AudioOutput() : m_ring(std::make_unique<AudioRing>(kRingBytes))
{
}

AudioOutput::~AudioOutput()
{
    if (m_sink)
        m_sink->stop();
}

bool AudioOutput::deviceAvailable()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

bool AudioOutput::open()
{
    if (m_sink)
        return true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(AudioDecoder::kOutputRate);
    format.setChannelCount(AudioDecoder::kOutputChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return false;
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_sink->setVolume(m_volume);
    return true;
}

void AudioOutput::play()
{
    if (!m_sink)
        return;
    if (!m_started) {
        if (!m_ring->isOpen())
            m_ring->open(QIODevice::ReadOnly);
        m_sink->start(m_ring.get());
        m_started = true;
    } else if (m_sink->state() == QAudio::SuspendedState) {
        m_sink->resume();
    }
}

void AudioOutput::pause()
{
    if (m_sink && m_started && m_sink->state() != QAudio::SuspendedState)
        m_sink->suspend();
}

void AudioOutput::stop()
{
    // Drop what the device still holds first: stopping a suspended stream would otherwise let
    // the old sound out (a seek or rate change made while paused plays a burst of the past).
    if (m_sink && m_started) {
        m_sink->reset();
        m_sink->stop();
    }
    m_started = false;
}

int64_t AudioOutput::playedUs() const
{
    if (!m_sink || !m_started || m_sink->state() != QAudio::ActiveState)
        return -1;
    return m_sink->processedUSecs();
}

void AudioOutput::setVolume(double volume)
{
    m_volume = volume;
    if (m_sink)
        m_sink->setVolume(volume);
}
