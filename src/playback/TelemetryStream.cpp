/*
 * Picks a recording's metadata stream from codec types, ids and tags alone, without reading a
 * packet. find() gives the stream's index or -1, which lengthPrefixed() accepts and answers with
 * false.
 */
#include "TelemetryStream.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <initializer_list>

namespace {
bool isTextSubtitle(const AVCodecParameters *par)
{
    if (par->codec_type != AVMEDIA_TYPE_SUBTITLE)
        return false;
    switch (par->codec_id) {
    case AV_CODEC_ID_MOV_TEXT:  // also tx3g
    case AV_CODEC_ID_TEXT:
    case AV_CODEC_ID_SUBRIP:
    case AV_CODEC_ID_SRT: return true;
    default: return false;
    }
}

// A data stream of unknown content is taken; the tags and codecs that name a binary payload
// (or a timecode) are not.
bool mayCarryTextLines(const AVCodecParameters *par)
{
    if (par->codec_type != AVMEDIA_TYPE_DATA)
        return false;
    // Only data streams without a specific codec go on to the tag check below.
    if (par->codec_id != AV_CODEC_ID_NONE && par->codec_id != AV_CODEC_ID_BIN_DATA)
        return false;  // timed ID3, KLV, SCTE-35, fonts ...
    for (const uint32_t tag : {MKTAG('t', 'm', 'c', 'd'), MKTAG('g', 'p', 'm', 'd'), MKTAG('c', 'a', 'm', 'm'),
                               MKTAG('r', 't', 'm', 'd'), MKTAG('m', 'e', 'b', 'x')}) {
        if (par->codec_tag == tag)
            return false;
    }
    return true;
}
}  // namespace

int TelemetryStream::find(const AVFormatContext *format)
{
    if (!format)
        return -1;
    // Two passes make text subtitles win whatever the order: with a data stream at 2 and a
    // subtitle at 3, the result is 3. Within a pass the lowest index wins.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (isTextSubtitle(format->streams[i]->codecpar))
            return int(i);
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (mayCarryTextLines(format->streams[i]->codecpar))
            return int(i);
    }
    return -1;
}

bool TelemetryStream::lengthPrefixed(const AVFormatContext *format, int stream)
{
    // The sign is checked before the cast, which would turn -1 into a huge index.
    return format && stream >= 0 && unsigned(stream) < format->nb_streams
           && format->streams[stream]->codecpar->codec_id == AV_CODEC_ID_MOV_TEXT;
}
