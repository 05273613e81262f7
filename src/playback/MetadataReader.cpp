#include "MetadataReader.h"

#include "MediaTimeBase.h"
#include "TelemetryStream.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

MetadataReader::~MetadataReader()
{
    close();
}

void MetadataReader::close()
{
    av_packet_free(&m_packet);
    avformat_close_input(&m_format);
    m_stream = -1;
    m_lengthPrefixed = false;
    m_durationMs = 0;
    m_startUs = 0;
}

bool MetadataReader::open(const QString &path)
{
    close();
    AVDictionary *options = nullptr;
    // Read in small blocks: with 32 KB reads, skipping the video between metadata samples
    // would still pull about a quarter of the file off the card.
    av_dict_set(&options, "blocksize", "4096", 0);
    // A name from the card is a file name, never a protocol URL ("concat:", "http:" ...).
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const QByteArray file = "file:" + QFile::encodeName(path);
    const int rc = avformat_open_input(&m_format, file.constData(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        m_format = nullptr;
        return false;
    }
    // No avformat_find_stream_info: it would decode video; the header tells all we need.
    m_packet = av_packet_alloc();
    if (!m_packet || m_format->nb_streams == 0) {
        close();
        return false;
    }
    m_stream = TelemetryStream::find(m_format);
    m_lengthPrefixed = TelemetryStream::lengthPrefixed(m_format, m_stream);
    for (unsigned i = 0; i < m_format->nb_streams; ++i)
        m_format->streams[i]->discard = int(i) == m_stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    // The engine's time base, so the track's seconds are the player's.
    const MediaTimeBase base = MediaTimeBase::fromHeader(m_format);
    m_durationMs = base.durationUs / 1000;
    m_startUs = base.startUs;
    return true;
}

bool MetadataReader::next(MetadataLine &line)
{
    if (!m_format || m_stream < 0)
        return false;
    for (;;) {
        const int rc = av_read_frame(m_format, m_packet);
        if (rc < 0)
            return false;
        if (m_packet->stream_index != m_stream) {
            av_packet_unref(m_packet);
            continue;
        }
        const AVStream *st = m_format->streams[m_stream];
        const uint8_t *data = m_packet->data;
        int size = m_packet->size;
        if (m_lengthPrefixed) {
            if (size < 2) {
                av_packet_unref(m_packet);
                continue;
            }
            const int declared = (data[0] << 8) | data[1];
            data += 2;
            size = std::min(size - 2, declared);
        }
        // An empty sample only ends the previous line's display time; it is not a line.
        if (size <= 0 || !data) {
            av_packet_unref(m_packet);
            continue;
        }
        const int64_t ts = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts;
        line.bytes = QByteArray(reinterpret_cast<const char *>(data), size);
        line.ms = ts == AV_NOPTS_VALUE ? 0 : MediaTimeBase{m_startUs, 0}.msFromStreamTime(ts, st->time_base.num, st->time_base.den);
        av_packet_unref(m_packet);
        return true;
    }
}

std::vector<MetadataLine> MetadataReader::readAll(const QString &path, bool *ok)
{
    std::vector<MetadataLine> lines;
    MetadataReader reader;
    const bool opened = reader.open(path);
    if (ok)
        *ok = opened;
    MetadataLine line;
    while (opened && reader.next(line))
        lines.push_back(line);
    return lines;
}
