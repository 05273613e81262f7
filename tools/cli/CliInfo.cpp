// norvane-cli info: what a recording holds (duration, channels and the decoder each would play
// with, sound, metadata lines, and the layout its telemetry came from).
#include "CliCommand.h"

#include "MetadataReader.h"
#include "RecordingInfo.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"
#include "VideoDecoder.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFile>

namespace {
// The decoder the player opens for each picture stream (hardware or software, threads), in
// the order of RecordingInfo's channels.
QStringList decoders(const QString &path)
{
    // Stays empty when the file cannot be opened; runInfo then shows "none" for each channel.
    QStringList out;
    AVFormatContext *format = nullptr;
    // A failed open frees the context itself, so this return needs no close.
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return out;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream *st = format->streams[i];
            // Cover art is also stored as a video stream. Counting it would shift the later
            // entries against the channels they are matched with by position.
            if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
                continue;
            // The description is taken whatever open() returns, so each picture stream adds one
            // entry and the positions stay aligned. The decoder is destroyed at the end of each
            // pass, before the context that owns the stream is closed.
            VideoDecoder decoder(st, 0);
            decoder.open();
            out << decoder.decoderDescription();
        }
    }
    avformat_close_input(&format);
    return out;
}

// Collects the facts from separate readers, each given the path, and only then formats them.
// Nothing is printed until all of them have finished, so a refused file produces only its error
// line.
int runInfo(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool json = cli::takeFlag(args, QStringLiteral("--json"));
    if (args.size() != 1)
        return cli::fail(QStringLiteral("usage: info FILE [--json]"));
    const QString path = args.first();
    RecordingInfo info;
    // Has to come first: it refuses unplayable files, fills info in the same probe and turns
    // libav's log off for the whole process, which also keeps the decoder openings below quiet.
    const QString problem = cli::recordingProblem(path, &info);
    if (!problem.isEmpty())
        return cli::fail(problem);
    bool metaOk = false;
    const qsizetype lines = qsizetype(MetadataReader::readAll(path, &metaOk).size());
    TelemetryTrack track;
    // Starts as None, so there is a defined source to name if the loader reports nothing.
    TrackFileLoader::Source source = TrackFileLoader::Source::None;
    TrackFileLoader::load(path, track, nullptr, nullptr, &source);
    const QString telemetry = TrackFileLoader::sourceName(source);
    const QStringList decoder = decoders(path);
    // Guards against a shorter decoder list: with two channels and one entry, index 0 gives that
    // entry and index 1 gives "none".
    const auto decoderOf = [&decoder](size_t i) {
        return qsizetype(i) < decoder.size() ? decoder[qsizetype(i)] : QStringLiteral("none");
    };

    QString text;
    if (json) {
        // The channel objects are joined here first and later inserted as one piece between the
        // brackets of the outer object.
        QString channels;
        for (size_t i = 0; i < info.channels.size(); ++i) {
            const auto &c = info.channels[i];
            channels += QStringLiteral("%1{\"channel\":%2,\"width\":%3,\"height\":%4,\"codec\":%5,\"decoder\":%6}")
                            .arg(i ? QStringLiteral(",") : QString())
                            .arg(i + 1)
                            .arg(c.size.width())
                            .arg(c.size.height())
                            .arg(cli::jsonString(c.codec), cli::jsonString(decoderOf(i)));
        }
        // A recording without sound gives a JSON null, so the key is present either way.
        const QString sound = info.hasSound ? QStringLiteral("{\"codec\":%1,\"rate\":%2,\"channels\":%3}")
                                                  .arg(cli::jsonString(info.soundCodec))
                                                  .arg(info.soundRate)
                                                  .arg(info.soundChannels)
                                            : QStringLiteral("null");
        // Each arg call fills the lowest markers still open, so the chain must follow their
        // numbering: path and container take %1 and %2, the duration %3, channels and sound %4 and
        // %5.
        text = QStringLiteral("{\"path\":%1,\"container\":%2,\"durationMs\":%3,\"channels\":[%4],"
                              "\"sound\":%5,\"metadataLines\":%6,\"telemetry\":%7}\n")
                   .arg(cli::jsonString(path), cli::jsonString(info.container))
                   .arg(info.durationMs)
                   .arg(channels, sound)
                   .arg(lines)
                   .arg(cli::jsonString(telemetry));
    } else {
        text = QStringLiteral("file: %1\ncontainer: %2\nduration: %3 ms\nchannels: %4\n")
                   .arg(path, info.container)
                   .arg(info.durationMs)
                   .arg(info.channels.size());
        // The same channel numbering and decoder lookup as in the JSON form, with the decoder on a
        // further indented line.
        for (size_t i = 0; i < info.channels.size(); ++i)
            text += QStringLiteral("  channel %1: %2x%3 %4\n    decoder: %5\n")
                        .arg(i + 1)
                        .arg(info.channels[i].size.width())
                        .arg(info.channels[i].size.height())
                        .arg(info.channels[i].codec, decoderOf(i));
        text += info.hasSound ? QStringLiteral("sound: %1, %2 Hz, %3 channel(s)\n")
                                    .arg(info.soundCodec)
                                    .arg(info.soundRate)
                                    .arg(info.soundChannels)
                              : QStringLiteral("sound: none\n");
        text += QStringLiteral("metadata lines: %1\ntelemetry: %2\n").arg(lines).arg(telemetry);
    }
    cli::out(text);
    return 0;
}
}  // namespace

NORVANE_CLI_COMMAND("info", "info FILE [--json]", runInfo);
