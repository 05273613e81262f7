#include "ReportMaker.h"

#include "CCaptureMapDlg.h"
#include "CPrintDlg.h"
#include "MapPageWriter.h"
#include "MapViewState.h"
#include "NullVideoSink.h"
#include "PlaybackEngine.h"
#include "RearFileFinder.h"
#include "ReportBuilder.h"
#include "TelemetryTrack.h"
#include "TempFiles.h"
#include "TrackFileLoader.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace {
constexpr int kPageWaitMs = 20000;

// Runs the event loop until `ready` says so or `ms` pass; true when ready.
bool waitUntil(const std::function<bool()> &ready, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ready())
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (ready())
        return true;
    poll.start(20);
    limit.start(ms);
    loop.exec();
    return ready();
}

// Whether the PDF the engine wrote shows the report: every report draws text and its frames,
// so the file names a font and an image. A page that failed to load prints as a blank sheet
// with neither. The engine writes its objects as plain dictionaries, so they can be read here.
bool pdfHoldsThePage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pdf = file.readAll();
    return pdf.startsWith("%PDF-") && pdf.contains("/Type /Font") && pdf.contains("/Subtype /Image");
}

ReportMaker::Result failure(int status, const QString &message)
{
    ReportMaker::Result r;
    r.status = status;
    r.message = message;
    return r;
}
}  // namespace

ReportMaker::Result ReportMaker::make(const Request &given)
{
    // The web engine takes the page and the PDF by address: a relative path would load
    // nothing and print a blank page.
    Request request = given;
    request.recording = QFileInfo(given.recording).absoluteFilePath();
    request.outFolder = QDir(given.outFolder).absolutePath();
    Result result;
    const QDir out(request.outFolder);
    const auto written = [&](const char *name) {
        result.files << out.filePath(QLatin1String(name));
        return result.files.last();
    };

    // The frames of that second, as the player's print takes them.
    NullVideoSink front;
    NullVideoSink rear;
    PlaybackEngine engine;
    engine.SetSoundEnabled(false);
    engine.AttachWindows(&front, &rear);
    // A camera that writes each camera to a file of its own: the rear's file is found beside.
    RecordingFiles files(request.recording);
    if (const std::optional<RearFileFinder::Rear> rearFile = RearFileFinder::find(request.recording))
        files = RecordingFiles(request.recording, rearFile->path, rearFile->offsetSeconds * 1000);
    if (!engine.Open(files))
        return failure(2, QStringLiteral("not a playable recording: %1").arg(request.recording));
    if (request.second < 0 || qint64(request.second) * 1000 > engine.Duration())
        return failure(2, QStringLiteral("second %1 is past the end (duration %2 s)")
                              .arg(request.second)
                              .arg(engine.Duration() / 1000));
    if (!QDir().mkpath(request.outFolder))
        return failure(1, QStringLiteral("cannot create folder: %1").arg(request.outFolder));
    engine.Seek(request.second * 1000);
    const int channels = engine.VideoChannelCount();
    TelemetryTrack track;
    TrackFileLoader::load(request.recording, track);
    const ReportBuilder report(
        request.outFolder, {request.recording, request.second, channels, request.languageIndex, request.memo}, track);
    for (const VideoChannel channel : {VideoChannel::Front, VideoChannel::Rear}) {
        const int stream = videoStreamIndex(channel);
        if (stream >= channels)
            break;
        QImage image;
        if (!engine.Snapshot(channel, image) || !report.savePicture(stream, image))
            return failure(1, QStringLiteral("no picture of camera %1").arg(static_cast<int>(channel)));
        written(ReportBuilder::pictureName(stream));
    }
    engine.CloseMedia();
    const ReportPageWriter::Inputs &in = report.inputs();

    // The report map: the viewer's map page in a private folder of its own, photographed.
    QTemporaryDir mapFolder;
    if (!mapFolder.isValid() || MapPageWriter(request.tiles).writeFiles(mapFolder.path(), request.languageIndex) == 0)
        return failure(1, QStringLiteral("cannot write the map page"));
    MapViewState view;
    CCaptureMapDlg map(nullptr, view, QDir(mapFolder.path()).filePath(QLatin1String(MapNavigationFilter::kPageName)));
    waitUntil([&map] { return map.isPageReady(); }, kPageWaitMs);
    map.prepare(in.hasTrack, in.latitude, in.longitude);
    bool settled = false;
    map.whenTilesSettled(request.tileWaitMs, [&settled] { settled = true; });
    waitUntil([&settled] { return settled; }, request.tileWaitMs + 1000);
    if (!map.savePicture(out.filePath(QLatin1String(ReportPageWriter::kMapName))))
        return failure(1,
                       QStringLiteral("cannot write %1").arg(out.filePath(QLatin1String(ReportPageWriter::kMapName))));
    written(ReportPageWriter::kMapName);
    map.hide();

    if (report.writeImages() != int(TempFiles::reportImages().size()))
        return failure(1, QStringLiteral("cannot write the report images into %1").arg(request.outFolder));
    for (const TempFiles::Entry &e : TempFiles::reportImages())
        written(e.fileName);
    const QString page = out.filePath(QLatin1String(ReportPageWriter::kPageName));
    if (!report.writePage())
        return failure(1, QStringLiteral("cannot write %1").arg(page));
    written(ReportPageWriter::kPageName);

    if (request.pdf) {
        CPrintDlg printer(nullptr, request.languageIndex);
        bool loaded = false;
        bool ok = false;
        QObject::connect(&printer, &CPrintDlg::pageLoaded, [&](bool fine) { loaded = true, ok = fine; });
        printer.load(page);
        waitUntil([&loaded] { return loaded; }, kPageWaitMs);
        bool pdfDone = false;
        bool pdfOk = false;
        const QString pdf = out.filePath(QLatin1String(kPdfName));
        if (ok) {
            printer.savePdf(pdf, [&](bool fine) { pdfDone = true, pdfOk = fine; });
            waitUntil([&pdfDone] { return pdfDone; }, kPageWaitMs);
        }
        if (!pdfOk)
            return failure(1, QStringLiteral("cannot write %1").arg(pdf));
        if (!pdfHoldsThePage(pdf)) {
            QFile::remove(pdf);  // a blank sheet must not pass for the report
            return failure(1, QStringLiteral("the PDF came out without the page: %1").arg(pdf));
        }
        written(kPdfName);
    }
    return result;
}
