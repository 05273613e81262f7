/*
 * Feeds the rear camera's video packets to a queue from a demux thread of its own. open() picks
 * the stream, align() fixes its offset to the front's clock, and each start() ends the previous
 * session, seeks and launches a new thread. The format context is shared without a lock, so the
 * seek and the reset of its I/O state happen only while no demux thread runs.
 */
#include "RearSource.h"

#include "MediaFile.h"
#include "PacketQueue.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/parseutils.h>
}

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {
// The file's own start as its header tells (microseconds since 1970), if it does.
std::optional<int64_t> creationUs(const AVFormatContext *format)
{
    const AVDictionaryEntry *entry = format ? av_dict_get(format->metadata, "creation_time", nullptr, 0) : nullptr;
    int64_t us = 0;
    // A missing, unparsable or non-positive time all count as unknown.
    if (!entry || !entry->value || av_parse_time(&us, entry->value, 0) < 0 || us <= 0)
        return std::nullopt;
    return us;
}
}  // namespace

RearSource::~RearSource()
{
    stop();
    if (m_format)
        avformat_close_input(&m_format);
}

bool RearSource::open(const QString &path)
{
    MediaTimeBase base;
    m_format = MediaFile::open(path, base);
    if (!m_format)
        return false;
    m_startUs = base.startUs;
    m_durationUs = base.durationUs;
    // Cover art is stored as a video stream too, so it is passed over. Everything but the chosen
    // stream is discarded, further video streams included.
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const AVStream *st = m_format->streams[i];
        if (m_stream < 0 && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
            && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            m_stream = int(i);
        else
            m_format->streams[i]->discard = AVDISCARD_ALL;  // the sound and the track come from the front
    }
    return m_stream >= 0;
}

const AVStream *RearSource::stream() const
{
    return m_format && m_stream >= 0 ? m_format->streams[m_stream] : nullptr;
}

void RearSource::align(const AVFormatContext *front, int namedOffsetMs)
{
    m_offsetUs = alignedOffsetUs(front, m_format, namedOffsetMs);
}

int64_t RearSource::alignedOffsetUs(const AVFormatContext *front, const AVFormatContext *rear, int namedOffsetMs)
{
    const int64_t byNames = int64_t(namedOffsetMs) * 1000;
    const std::optional<int64_t> frontStart = creationUs(front);
    const std::optional<int64_t> rearStart = creationUs(rear);
    if (frontStart && rearStart) {
        const int64_t byFiles = *rearStart - *frontStart;
        // With 1000 ms by the names, header times 1.4 s apart differ by 0.4 s and give 1,400,000
        // us; 3 s apart differ by 2 s, so the names' 1,000,000 us stand.
        if (std::llabs(byFiles - byNames) <= 1000000)
            return byFiles;
    }
    return byNames;
}

void RearSource::start(int64_t targetUs, PacketQueue &queue, bool keyFrameOnly)
{
    stop();
    if (!m_format)
        return;
    // Front clock to the file's own time stamps: target 1,000,000 with file start 500,000 and
    // offset 200,000 gives 1,300,000.
    const int64_t ts = targetUs + decoderOffsetUs();
    // A first session from the beginning needs no seek, as the file is freshly opened. Targets
    // before the rear's start are clamped to it; the upper bound equals the target, so the seek
    // does not land after it.
    if (m_started || ts > m_startUs)
        avformat_seek_file(m_format, -1, INT64_MIN, std::max(ts, m_startUs), std::max(ts, m_startUs),
                           AVSEEK_FLAG_BACKWARD);
    m_started = true;
    m_stop = false;
    m_done = false;
    m_demux = std::thread([this, q = &queue, keyFrameOnly] { demuxLoop(q, keyFrameOnly); });
}

void RearSource::stop()
{
    m_stop = true;
    if (m_demux.joinable())
        m_demux.join();
    if (m_format && m_format->pb) {
        // As for the front: a read that met the end leaves its mark; the next seek starts clean.
        m_format->pb->error = 0;
        m_format->pb->eof_reached = 0;
    }
}

void RearSource::demuxLoop(PacketQueue *queue, bool keyFrameOnly)
{
    AVPacket *packet = av_packet_alloc();
    if (!packet)
        return;
    bool aborted = false;
    while (!m_stop && !aborted) {
        if (av_read_frame(m_format, packet) < 0)
            break;  // the end, or the file became unreadable: play what was read
        const bool wanted = packet->stream_index == m_stream && (!keyFrameOnly || (packet->flags & AV_PKT_FLAG_KEY));
        if (wanted) {
            AVPacket *copy = av_packet_alloc();
            if (copy) {
                // Moves the payload instead of copying it and leaves `packet` blank for the next
                // read. From push() on the copy belongs to the queue, which also frees it on an
                // abort.
                av_packet_move_ref(copy, packet);
                aborted = !queue->push(copy);
            }
        }
        av_packet_unref(packet);
        if (wanted && keyFrameOnly)
            break;
    }
    av_packet_free(&packet);
    // A session cut short sends no end marker. A key-frame-only run does get past here, so its one
    // packet is followed by the null.
    if (aborted || m_stop)
        return;
    queue->push(nullptr);
    m_done = true;
}
