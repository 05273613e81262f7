// norvane-cli info: what a recording holds (duration, channels, sound, metadata lines, and the
// layout its telemetry came from).
#include "CliCommand.h"

#include "MetadataReader.h"
#include "RecordingInfo.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

namespace {
int runInfo(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool json = cli::takeFlag(args, QStringLiteral("--json"));
    if (args.size() != 1)
        return cli::fail(QStringLiteral("usage: info FILE [--json]"));
    const QString path = args.first();
    RecordingInfo info;
    const QString problem = cli::recordingProblem(path, &info);
    if (!problem.isEmpty())
        return cli::fail(problem);
    bool metaOk = false;
    const qsizetype lines = qsizetype(MetadataReader::readAll(path, &metaOk).size());
    TelemetryTrack track;
    TrackFileLoader::Source source = TrackFileLoader::Source::None;
    TrackFileLoader::load(path, track, nullptr, nullptr, &source);
    const QString telemetry = TrackFileLoader::sourceName(source);

    QString text;
    if (json) {
        QString channels;
        for (size_t i = 0; i < info.channels.size(); ++i) {
            const auto &c = info.channels[i];
            channels += QStringLiteral("%1{\"channel\":%2,\"width\":%3,\"height\":%4,\"codec\":%5}")
                            .arg(i ? QStringLiteral(",") : QString())
                            .arg(i + 1)
                            .arg(c.size.width())
                            .arg(c.size.height())
                            .arg(cli::jsonString(c.codec));
        }
        const QString sound = info.hasSound ? QStringLiteral("{\"codec\":%1,\"rate\":%2,\"channels\":%3}")
                                                  .arg(cli::jsonString(info.soundCodec))
                                                  .arg(info.soundRate)
                                                  .arg(info.soundChannels)
                                            : QStringLiteral("null");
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
        for (size_t i = 0; i < info.channels.size(); ++i)
            text += QStringLiteral("  channel %1: %2x%3 %4\n")
                        .arg(i + 1)
                        .arg(info.channels[i].size.width())
                        .arg(info.channels[i].size.height())
                        .arg(info.channels[i].codec);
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
