#pragma once

#include "FolderScanner.h"
#include "RecordingListFill.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// Runs one folder scan on a worker thread and reports back to the thread that owns the job
// through queued signals, so a window can stay responsive during a long scan.
// Thread contract: create, start, read and destroy on the owner thread; the scan itself runs
// on its own std::thread. Destroying a running job cancels the scan and waits for it.
class FolderScanJob : public QObject {
    Q_OBJECT

public:
    explicit FolderScanJob(QObject *parent = nullptr);
    ~FolderScanJob() override;

    // Starts scanning; false when a scan is already running. `options.progress` and
    // `options.cancel` are the job's own and are replaced.
    bool start(const QString &folderPath, FolderScanner::Options options = {});
    // Asks the running scan to stop; `finished` still follows (with a cancelled result).
    void cancel();
    bool running() const { return m_running; }
    // The scan's outcome; complete once `finished` has been emitted.
    const FolderScanner::Result &result() const { return m_result; }
    // The outcome handed over (a million records are not copied); result() is empty after it.
    FolderScanner::Result takeResult() { return std::move(m_result); }
    // The drives of the recordings found (lengths estimated from the names), made on the
    // worker too: the list need not find them on the owner thread. Null before `finished`.
    std::shared_ptr<const RecordingListFill::Drives> drives() const { return m_drives; }
    // Recordings seen so far (latest progress report).
    int recordingsSeen() const { return m_recordings.load(); }

signals:
    // Folders walked and recordings seen so far. Reports are merged: while one is still
    // queued, newer counts only update the figures it will read.
    void progress(int folders, int recordings);
    // The scan is over and result() holds it.
    void finished();

private:
    void report(int folders, int recordings);  // worker thread
    void deliverProgress();                    // owner thread
    void complete();                           // owner thread

    std::thread m_thread;
    bool m_running = false;  // owner thread only
    std::atomic<bool> m_cancel{false};
    // -- Written by the worker, read on the owner thread.
    std::atomic<int> m_folders{0};
    std::atomic<int> m_recordings{0};
    std::atomic<bool> m_progressQueued{false};
    // Written by the worker before `finished` is posted, read only after it arrives.
    FolderScanner::Result m_result;
    std::shared_ptr<const RecordingListFill::Drives> m_drives;
};
