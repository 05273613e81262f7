/*
 * Saves the current pictures as files and builds a printed report from them. A capture runs
 * straight through in one call, while a report is a chain: print() starts a timer, its tick grabs
 * the frames and starts a second one, and that tick has the map saved, whose callback writes the
 * page. The report object lives in m_report from the first step to the last, and the chain ends by
 * enabling the player again.
 */
#include "CaptureAndPrint.h"

#include "CameraIdentity.h"
#include "CaptureNames.h"
#include "PlayerClockPort.h"
#include "PlayerEnginePort.h"
#include "PlayerViewPort.h"
#include "SnapshotWriter.h"
#include "StartupEnvironment.h"
#include "TempFiles.h"
#include "TextTables.h"
#include "VideoChannel.h"

#include <QDateTime>
#include <QDir>

CaptureAndPrint::CaptureAndPrint(PlayerViewPort &view, PlayerClockPort &clock, PlayerEnginePort &mainEngine,
                                 const TextTables &texts)
    : m_view(view),
      m_clock(clock),
      m_main(mainEngine),
      m_texts(texts),
      m_captureFolder(StartupEnvironment::captureFolder()),
      m_reportFolder(StartupEnvironment::tempFolder())
{
}

void CaptureAndPrint::setBusy(bool busy, int clearAfterMs)
{
    // With clearAfterMs at 0 no timer runs, and the busy state lasts until another call clears it.
    m_busy = busy;
    if (busy && clearAfterMs > 0)
        m_clock.start(ClearBusy, clearAfterMs);
}

void CaptureAndPrint::capture(const Moment &moment, const TelemetryTrack &track)
{
    QImage front;
    if (!m_main.snapshot(VideoChannel::Front, front) || front.isNull())
        return;
    // Taken once, so the front and rear files are named from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    SnapshotExif exif = SnapshotExif::at(moment.second, track);
    const CameraIdentity camera = CameraIdentity::forRecording(moment.recording);
    exif.make = camera.make;
    exif.model = camera.model;
    // Unlike a silent failure, an unwritable folder or file is told, and no "complete" follows.
    bool written =
        QDir().mkpath(m_captureFolder) && SnapshotWriter::write(front, CaptureNames::front(m_captureFolder, now), exif);
    QImage rear;
    // A missing rear picture is no failure: `written` stays true and the front file alone counts
    // as complete. Only a failed write turns it false.
    if (written && moment.videoChannels > 1 && m_main.snapshot(VideoChannel::Rear, rear) && !rear.isNull())
        written = SnapshotWriter::write(rear, CaptureNames::rear(m_captureFolder, now), exif);
    if (!written)
        m_view.warn(TextTables::CaptureFailed);
    else if (m_view.captureCompleteBox() == 1 && !m_view.openInFileManager(m_captureFolder))
        // No file manager to show them: say where they are.
        m_view.notice(TextTables::CaptureFolderAt, QDir::toNativeSeparators(m_captureFolder));
}

void CaptureAndPrint::print(const Moment &moment, const TelemetryTrack &track)
{
    m_view.hideSmallMapForPrint();
    m_printSecond = moment.second;
    const TempFiles files(m_reportFolder);
    files.ensureFolder();
    // Leftovers of an earlier report go first, so they cannot pass for this one's.
    files.deleteFile(QStringLiteral("_report.bmp"));
    files.deleteFile(QLatin1String(ReportPageWriter::kPageName));
    // Every value of the page, the map's spot too, is of the second whose frames it shows.
    ReportBuilder::Moment at{moment.recording, moment.second, moment.videoChannels, m_texts.languageIndex(),
                             moment.memo};
    m_report.emplace(m_reportFolder, at, track);
    const ReportPageWriter::Inputs &in = m_report->inputs();
    m_view.prepareReportMap(in.hasTrack, in.latitude, in.longitude);
    // The frames are grabbed a second later, in reportPictures().
    m_clock.start(ReportPictures, 1000);
    m_view.showPrintWaitBox();
}

void CaptureAndPrint::reportPictures()
{
    // Stopped first, so that one print grabs its frames once.
    m_clock.stop(ReportPictures);
    m_view.closePrintWaitBox();
    // A failed grab leaves the previous picture (or none); the page refers to it anyway.
    QImage front;
    if (m_report && m_main.snapshot(VideoChannel::Front, front))
        m_report->savePicture(videoStreamIndex(VideoChannel::Front), front);
    QImage rear;
    if (m_report && m_report->inputs().videoChannels > 1 && m_main.snapshot(VideoChannel::Rear, rear))
        m_report->savePicture(videoStreamIndex(VideoChannel::Rear), rear);
    m_view.restoreSmallMapAfterPrint();
    m_clock.start(ReportStep, 100);
}

void CaptureAndPrint::finishReport()
{
    if (m_report) {
        m_report->writeImages();
        if (m_report->writePage())
            m_view.showPrintPreview(m_report->path(ReportPageWriter::kPageName));
        else
            m_view.warn(TextTables::ReportFailed);
        // Dropped only after path() has been used for the preview.
        m_report.reset();
    }
    // Outside the test, so the player is enabled after a failed page too.
    m_view.setPlayerEnabled(true);
}

bool CaptureAndPrint::onTimer(int id)
{
    switch (id) {
    case ReportPictures: reportPictures(); return true;
    case ReportStep:
        m_clock.stop(ReportStep);
        // The callback holds `this`, so this object has to outlive the saving of the map.
        m_view.saveReportMap(TempFiles(m_reportFolder).path(QLatin1String(ReportPageWriter::kMapName)),
                             [this] { finishReport(); });
        return true;
    case ClearBusy:
        m_clock.stop(ClearBusy);
        m_busy = false;
        return true;
    // False tells the caller that the timer belongs to someone else.
    default: return false;
    }
}
