#include "MetadataReader.h"

#include "MediaTimeBase.h"
#include "TelemetryStream.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>

MetadataReader::~MetadataReader()
{
    close();
}

void MetadataReader::close()
{
    av_packet_free(&m_packet);
    avformat_close_input(&m_format);
    m_stream = -1;
    m_tableEntry = -1;
    m_lengthPrefixed = false;
    m_durationMs = 0;
    m_startUs = 0;
}

bool MetadataReader::open(const QString &path, Method method)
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
    if (method == Method::SampleTable && m_stream >= 0 && sampleTableComplete())
        m_tableEntry = 0;
    return true;
}

bool MetadataReader::sampleTableComplete() const
{
    // Only the MP4/QuickTime demuxer indexes every sample of the file when it opens it.
    if (!m_format->iformat || std::strncmp(m_format->iformat->name, "mov,", 4) != 0
        || avformat_index_get_entries_count(m_format->streams[m_stream]) <= 0)
        return false;
    // Movie fragments ('moof', listed in 'mfra') bring samples the demuxer meets only as it reads
    // on: a file with any of them is read through the demuxer. The top-level boxes are few.
    AVIOContext *pb = m_format->pb;
    const int64_t size = pb ? avio_size(pb) : -1;
    if (size <= 0)
        return false;
    int64_t at = 0;
    for (int boxes = 0; at + 8 <= size; ++boxes) {
        if (boxes > 10000 || avio_seek(pb, at, SEEK_SET) < 0)
            return false;
        uint64_t boxSize = avio_rb32(pb);
        const unsigned type = avio_rl32(pb);
        if (type == MKTAG('m', 'o', 'o', 'f') || type == MKTAG('m', 'f', 'r', 'a'))
            return false;
        if (boxSize == 1)
            boxSize = avio_rb64(pb);
        else if (boxSize == 0)
            break;  // the last box runs to the end of the file
        if (boxSize < 8 || pb->error)
            return false;
        at += int64_t(std::min<uint64_t>(boxSize, uint64_t(size)));
    }
    return true;
}

bool MetadataReader::next(MetadataLine &line)
{
    if (!m_format || m_stream < 0)
        return false;
    if (m_tableEntry >= 0) {
        AVStream *st = m_format->streams[m_stream];
        while (m_tableEntry < avformat_index_get_entries_count(st)) {
            const AVIndexEntry *entry = avformat_index_get_entry(st, m_tableEntry++);
            if (!entry)
                return false;
            if (entry->size <= 0)
                continue;  // an empty sample is not a line
            // A sample cut short by the end of the file is read as far as it goes, as the
            // demuxer does; one wholly past the end ends the lines.
            if (avio_seek(m_format->pb, entry->pos, SEEK_SET) < 0
                || av_get_packet(m_format->pb, m_packet, entry->size) <= 0)
                return false;
            m_packet->stream_index = m_stream;
            m_packet->pts = m_packet->dts = entry->timestamp;
            if (lineFromPacket(line))
                return true;
        }
        return false;
    }
    for (;;) {
        const int rc = av_read_frame(m_format, m_packet);
        if (rc < 0)
            return false;
        if (m_packet->stream_index != m_stream) {
            av_packet_unref(m_packet);
            continue;
        }
        if (lineFromPacket(line))
            return true;
    }
}

bool MetadataReader::lineFromPacket(MetadataLine &line)
{
    const AVStream *st = m_format->streams[m_stream];
    const uint8_t *data = m_packet->data;
    int size = m_packet->size;
    if (m_lengthPrefixed) {
        if (size < 2) {
            av_packet_unref(m_packet);
            return false;
        }
        const int declared = (data[0] << 8) | data[1];
        data += 2;
        size = std::min(size - 2, declared);
    }
    // An empty sample only ends the previous line's display time; it is not a line.
    if (size <= 0 || !data) {
        av_packet_unref(m_packet);
        return false;
    }
    const int64_t ts = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts;
    line.bytes = QByteArray(reinterpret_cast<const char *>(data), size);
    line.ms = ts == AV_NOPTS_VALUE
                  ? 0
                  : MediaTimeBase{m_startUs, 0}.msFromStreamTime(ts, st->time_base.num, st->time_base.den);
    av_packet_unref(m_packet);
    return true;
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
