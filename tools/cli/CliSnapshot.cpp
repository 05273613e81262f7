// norvane-cli snapshot: the pictures of both cameras at a moment, as the viewer's engine shows them.
#include "CameraIdentity.h"
#include "CliCommand.h"

#include "NullVideoSink.h"
#include "PlaybackEngine.h"
#include "RearFileFinder.h"
#include "SnapshotWriter.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

#include <QDir>

#include <optional>

namespace {
int runSnapshot(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString at = cli::takeOption(args, QStringLiteral("--at"));
    const QString outDir = cli::takeOption(args, QStringLiteral("--out"));
    if (args.size() != 1 || at.isNull() || outDir.isNull())
        return cli::fail(QStringLiteral("usage: snapshot FILE --at MS --out DIR"));
    bool numeric = false;
    const int ms = at.toInt(&numeric);
    if (!numeric || ms < 0)
        return cli::fail(QStringLiteral("--at wants milliseconds, got: %1").arg(at));
    const QString path = args.first();
    const QString problem = cli::recordingProblem(path);
    if (!problem.isEmpty())
        return cli::fail(problem);
    if (!QDir().mkpath(outDir))
        return cli::fail(QStringLiteral("cannot create folder: %1").arg(outDir));

    NullVideoSink front;
    NullVideoSink rear;
    PlaybackEngine engine;
    engine.SetSoundEnabled(false);
    engine.AttachWindows(&front, &rear);
    // A camera that writes each camera to a file of its own: the rear's file is found beside.
    RecordingFiles files(path);
    if (const std::optional<RearFileFinder::Rear> rearFile = RearFileFinder::find(path))
        files = RecordingFiles(path, rearFile->path, rearFile->offsetSeconds * 1000);
    if (!engine.Open(files))
        return cli::fail(QStringLiteral("not a playable recording: %1").arg(path));
    // A picture past the end would silently be the last frame; say so instead.
    if (ms > engine.Duration())
        return cli::fail(QStringLiteral("position past the end (duration %1 ms)").arg(engine.Duration()));
    engine.Seek(ms);
    // The same EXIF record as the viewer's capture: the recording's clock, fix and speed.
    TelemetryTrack track;
    TrackFileLoader::load(path, track);
    SnapshotExif exif = SnapshotExif::at(ms / 1000, track);
    const CameraIdentity camera = CameraIdentity::forRecording(path);
    exif.make = camera.make;
    exif.model = camera.model;
    const QDir dir(outDir);
    for (const VideoChannel channel : {VideoChannel::Front, VideoChannel::Rear}) {
        if (videoStreamIndex(channel) >= engine.VideoChannelCount())
            break;
        QImage image;
        if (!engine.Snapshot(channel, image) || image.isNull())
            return cli::fail(QStringLiteral("no picture of channel %1").arg(static_cast<int>(channel)));
        const QString file =
            dir.filePath(channel == VideoChannel::Front ? QStringLiteral("front.jpg") : QStringLiteral("rear.jpg"));
        QString error;
        if (!SnapshotWriter::write(image, file, exif, &error))
            return cli::fail(error);
        cli::out(file + QLatin1Char('\n'));
    }
    return 0;
}
}  // namespace

NORVANE_CLI_COMMAND("snapshot", "snapshot FILE --at MS --out DIR", runSnapshot);
