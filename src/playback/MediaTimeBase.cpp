/*
 * Puts stream times, each in its own time base, on one microsecond scale to find a recording's
 * start and length. fromHeader sets both, and completeFromProbe may replace them while the length
 * is still 0. msFromStreamTime subtracts startUs, so convert time stamps only once the start is
 * settled.
 */
#include "MediaTimeBase.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace {
// Cover art is also a video stream in FFmpeg, but its single attached picture says nothing about
// playing time.
bool isPictureOrSound(const AVStream *st)
{
    const AVMediaType type = st->codecpar->codec_type;
    return (type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
           || type == AVMEDIA_TYPE_AUDIO;
}

int64_t toUs(int64_t value, AVRational timeBase)
{
    return av_rescale_q(value, timeBase, AVRational{1, 1000000});
}
}  // namespace

MediaTimeBase MediaTimeBase::fromHeader(const AVFormatContext *format)
{
    MediaTimeBase base;
    if (!format)
        return base;
    bool startKnown = format->start_time != AV_NOPTS_VALUE;
    int64_t start = startKnown ? format->start_time : INT64_MAX;
    if (!startKnown) {
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream *st = format->streams[i];
            if (!isPictureOrSound(st))
                continue;
            start = std::min(start, st->start_time != AV_NOPTS_VALUE ? toUs(st->start_time, st->time_base) : 0);
        }
    }
    // INT64_MAX means no stream counted; a negative start becomes 0, leaving earlier time stamps
    // negative.
    base.startUs = start == INT64_MAX ? 0 : std::max<int64_t>(0, start);

    int64_t end = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *st = format->streams[i];
        if (!isPictureOrSound(st) || st->duration == AV_NOPTS_VALUE || st->duration <= 0)
            continue;
        const int64_t streamStart = st->start_time != AV_NOPTS_VALUE ? toUs(st->start_time, st->time_base) : 0;
        end = std::max(end, streamStart + toUs(st->duration, st->time_base));
    }
    // The end is a position, not a length: start 500000 and end 10500000 give 10000000.
    if (end > base.startUs)
        base.durationUs = end - base.startUs;
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        base.durationUs = format->duration;
    return base;
}

void MediaTimeBase::completeFromProbe(const AVFormatContext *format)
{
    if (durationUs > 0 || !format || format->duration == AV_NOPTS_VALUE || format->duration <= 0)
        return;
    durationUs = format->duration;
    if (format->start_time != AV_NOPTS_VALUE && format->start_time > 0)
        startUs = format->start_time;
}

std::int64_t MediaTimeBase::msFromStreamTime(std::int64_t timestamp, int num, int den) const
{
    // Division truncates toward zero: 135000 at 1/90000 with startUs 500000 gives 1000, but 500 us
    // before the start gives 0.
    return (av_rescale_q(timestamp, AVRational{num, den}, AVRational{1, 1000000}) - startUs) / 1000;
}
