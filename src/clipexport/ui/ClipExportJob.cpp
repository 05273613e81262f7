/*
 * Builds the job that the export window runs on its worker: it turns two marks into a span, fills
 * a task request from the user's choice and runs it. The report page is the exception, as it is
 * made on the application's thread while the worker waits. The Cancel flag in the progress object
 * links the two waits.
 */
#include "ClipExportJob.h"

#include "ClipExportTask.h"
#include "ClipPlanner.h"
#include "ClipReportPdf.h"
#include "IndexFile.h"

#include <QCoreApplication>

#include <chrono>
#include <future>
#include <memory>

namespace {
// How long the worker looks away between its looks at the Cancel flag while the page is made.
constexpr std::chrono::milliseconds kCancelLook{100};

}  // namespace

// Everything is captured by value, so the caller's marks and list may be gone when the job runs.
// The span is planned at that time too, and a failure comes back as a BadSpan result.
ClipExportDlg::Job ClipExportJob::make(const Mark &start, const Mark &end, const QStringList &recordings,
                                       int languageIndex, MapTileSettings tiles)
{
    return
        [start, end, recordings, languageIndex, tiles](const ClipExportChoice &choice, const ClipProgress &progress) {
            QString why;
            const std::optional<ClipSpan> span =
                ClipPlanner::fromMarks(start.recording, start.second, end.recording, end.second, &why, recordings);
            if (!span)
                return ClipResult::failed(ClipError::BadSpan, why);
            ClipExportTask::Request request;
            request.span = *span;
            request.outFolder = choice.outFolder;
            request.forSharing = choice.forSharing;
            request.evidencePack = choice.evidencePack;
            request.languageIndex = languageIndex;
            const std::atomic<bool> *cancel = progress.cancel;
            request.reportPdf = [tiles, languageIndex, cancel](const QString &recording, int second,
                                                               const QString &pdfPath) {
                const QString memo = IndexFile::readFor(recording, 5000).memo;
                // Shared because the worker may give up waiting first; the queued call then still
                // has a valid promise to fill.
                auto made = std::make_shared<std::promise<bool>>();
                std::future<bool> result = made->get_future();
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [made, tiles, recording, second, pdfPath, languageIndex, memo] {
                        made->set_value(ClipReportPdf(tiles).make(recording, second, pdfPath, languageIndex, memo));
                    },
                    Qt::QueuedConnection);
                // Looks at the flag every 100 ms instead of simply waiting. When the window
                // closes, its UI thread blocks until this job ends and cannot make the page, so a
                // plain wait would leave both stuck.
                while (result.wait_for(kCancelLook) != std::future_status::ready) {
                    if (cancel && cancel->load())
                        return false;
                }
                return result.get();
            };
            return ClipExportTask::run(request, progress);
        };
}
