#include "FolderScanJob.h"

#include <QMetaObject>

#include <sys/resource.h>
#include <unistd.h>

namespace {
constexpr int kWorkerNice = 5;
}  // namespace

FolderScanJob::FolderScanJob(QObject *parent) : QObject(parent)
{
}

FolderScanJob::~FolderScanJob()
{
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool FolderScanJob::start(const QString &folderPath, FolderScanner::Options options)
{
    if (m_running)
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_cancel = false;
    m_folders = 0;
    m_recordings = 0;
    m_result = FolderScanner::Result{};
    m_drives.reset();
    options.cancel = &m_cancel;
    options.progress = [this](int folders, int recordings) { report(folders, recordings); };
    m_thread = std::thread([this, folderPath, options] {
        // A card of a million names keeps this thread busy for a second or more: the UI thread
        // goes first when both want the same core.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
        FolderScanner::Result result = FolderScanner::scanRecordingFolder(folderPath, options);
        m_recordings = static_cast<int>(result.recordings.size());
        m_drives = RecordingListFill::drives(result.recordings);
        m_result = std::move(result);
        // Posting the call orders the writes above before the owner thread reads them.
        QMetaObject::invokeMethod(this, &FolderScanJob::complete, Qt::QueuedConnection);
    });
    return true;
}

void FolderScanJob::cancel()
{
    m_cancel = true;
}

void FolderScanJob::report(int folders, int recordings)
{
    m_folders = folders;
    m_recordings = recordings;
    // A scan stamping thousands of recordings calls this very often; one queued report at a
    // time keeps the owner's event queue short.
    if (!m_progressQueued.exchange(true))
        QMetaObject::invokeMethod(this, &FolderScanJob::deliverProgress, Qt::QueuedConnection);
}

void FolderScanJob::deliverProgress()
{
    m_progressQueued = false;
    if (m_running)
        emit progress(m_folders.load(), m_recordings.load());
}

void FolderScanJob::complete()
{
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    emit finished();
}
