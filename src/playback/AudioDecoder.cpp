/*
 * Turns compressed packets into PCM for the ring: a packet goes to the codec, and each frame that
 * comes out is timed, resampled and written from the seek target on. A successful open() comes
 * first, and reset() starts each session by dropping codec and resampler state and setting the
 * target. The resampler is built from the first frame that reaches the target. The ring's blocking
 * write paces the decoding, and its abort is what makes decode() return false.
 */
#include "AudioDecoder.h"

#include "AudioRing.h"
#include "CodecOpener.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

AudioDecoder::AudioDecoder(const AVStream *stream, int64_t startOffsetUs)
    : m_stream(stream), m_startOffsetUs(startOffsetUs)
{
}

AudioDecoder::~AudioDecoder()
{
    swr_free(&m_swr);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
}

bool AudioDecoder::open()
{
    m_codec = CodecOpener::open(m_stream);
    if (!m_codec)
        return false;
    m_frame = av_frame_alloc();
    return m_frame != nullptr && m_codec->sample_rate > 0;
}

void AudioDecoder::reset(int64_t targetUs)
{
    if (m_codec && avcodec_is_open(m_codec))
        avcodec_flush_buffers(m_codec);
    // The resampler holds samples back between calls; freeing it keeps sound from the old position
    // out of the new session. writeFrame() builds another on demand.
    swr_free(&m_swr);
    m_targetUs = targetUs;
    m_nextPtsUs = targetUs;
    m_firstSampleUs = -1;
}

bool AudioDecoder::decode(const AVPacket *packet, AudioRing &ring)
{
    if (!m_codec || !avcodec_is_open(m_codec))
        return true;
    if (avcodec_send_packet(m_codec, packet) < 0)
        return true;  // damaged sound: skip the packet
    // Taking frames until none are left keeps the codec ready to accept the next packet.
    while (avcodec_receive_frame(m_codec, m_frame) >= 0) {
        const bool ok = writeFrame(m_frame, ring);
        av_frame_unref(m_frame);
        if (!ok)
            return false;
    }
    return true;
}

bool AudioDecoder::writeFrame(AVFrame *frame, AudioRing &ring)
{
    if (frame->sample_rate <= 0 || frame->nb_samples <= 0 || frame->ch_layout.nb_channels <= 0)
        return true;
    // A frame without a timestamp is taken to follow straight on from the one before, or to start
    // at the target after a reset.
    int64_t ptsUs = m_nextPtsUs;
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
        ptsUs =
            av_rescale_q(frame->best_effort_timestamp, m_stream->time_base, AVRational{1, 1000000}) - m_startOffsetUs;
    const int64_t durUs = int64_t(frame->nb_samples) * 1000000 / frame->sample_rate;
    // Advanced even for frames dropped below, so the running time stays right up to the target.
    m_nextPtsUs = ptsUs + durUs;
    if (ptsUs + durUs <= m_targetUs)
        return true;  // wholly before the seek target

    if (!m_swr) {
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, kOutputChannels);
        if (swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_S16, kOutputRate, &frame->ch_layout,
                                AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr)
                < 0
            || swr_init(m_swr) < 0) {
            swr_free(&m_swr);
            return true;
        }
    }
    const int maxOut = swr_get_out_samples(m_swr, frame->nb_samples);
    if (maxOut <= 0)
        return true;
    m_pcm.resize(size_t(maxOut) * kBytesPerFrame);
    uint8_t *out = m_pcm.data();
    const int got =
        swr_convert(m_swr, &out, maxOut, const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
    if (got <= 0)
        return true;
    int64_t skip = 0;
    // Trims a frame that straddles the target: starting at 990000 us with a target of 1000000, it
    // loses 10000 * 48000 / 1000000 = 480 samples, and the first kept sample is at 1000000 us. The
    // min keeps the skip within what was converted.
    if (ptsUs < m_targetUs)
        skip = std::min<int64_t>(got, (m_targetUs - ptsUs) * kOutputRate / 1000000);
    // Set before the write, which may block while the ring is full, so that other threads can
    // already read the start time.
    if (m_firstSampleUs < 0)
        m_firstSampleUs = ptsUs + skip * 1000000 / kOutputRate;
    return ring.writePcm(reinterpret_cast<const char *>(m_pcm.data()) + skip * kBytesPerFrame,
                         (got - skip) * kBytesPerFrame);
}
