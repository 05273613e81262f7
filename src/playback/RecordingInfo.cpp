/*
 * Opens a file, copies what its stream headers say into a plain struct and closes it again, so the
 * result holds no FFmpeg pointers. problem() then judges that struct alone, without touching the
 * file.
 */
#include "RecordingInfo.h"

#include "MediaFile.h"
#include "TelemetryStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

RecordingInfo RecordingInfo::probe(const QString &path)
{
    RecordingInfo info;
    MediaTimeBase base;
    AVFormatContext *format = MediaFile::open(path, base);
    if (!format)
        return info;
    info.ok = true;
    info.container = QString::fromLatin1(format->iformat->name);
    // Microseconds to whole milliseconds, fraction dropped: 1,999 becomes 1.
    info.durationMs = base.durationUs / 1000;
    info.hasMetadataStream = TelemetryStream::find(format) >= 0;
    bool soundSeen = false;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *st = format->streams[i];
        const AVCodecParameters *par = st->codecpar;
        switch (par->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            // Embedded cover art is also a video stream; counted as a channel, it could push a
            // two-camera file over the limit in problem().
            if (!(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
                info.channels.push_back(
                    {QSize(par->width, par->height), QString::fromLatin1(avcodec_get_name(par->codec_id))});
            break;
        case AVMEDIA_TYPE_AUDIO:
            // Only the first sound stream is described; later ones are ignored.
            if (!soundSeen) {
                soundSeen = true;
                info.hasSound = true;
                info.soundCodec = QString::fromLatin1(avcodec_get_name(par->codec_id));
                info.soundRate = par->sample_rate;
                info.soundChannels = par->ch_layout.nb_channels;
            }
            break;
        default: break;
        }
    }
    avformat_close_input(&format);
    return info;
}

QString RecordingInfo::problem() const
{
    // Tested first, because a failed probe has no channels either and would be reported as lacking
    // video.
    if (!ok)
        return QStringLiteral("not a media file");
    if (channels.empty())
        return QStringLiteral("no video stream");
    if (channels.size() > 2)
        return QStringLiteral("more than two video streams");
    return {};
}
