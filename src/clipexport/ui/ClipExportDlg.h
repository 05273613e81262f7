#pragma once

#include "CSkinDialog.h"
#include "ClipExportChoice.h"
#include "ClipProgress.h"
#include "ClipResult.h"
#include "WorkerThread.h"

#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <future>

class AppSettings;
class CIniFile;
class CSkinEdit;
class CSkinStatic;
class CxSkinButton;
class QProgressBar;

// The export window of a clip: the destination folder (the last one used, else the user's video
// folder + the product's name; created when missing), the mode, the evidence pack check box, a
// progress bar with the time left, Export and Cancel. Export runs the given job on a worker
// thread; its progress comes back queued, Cancel sets the job's cancel flag, and closing the
// window while it runs cancels it and waits. The outcome is told in a message box; a job refused
// because the recordings' settings differ offers the sharing mode. UI thread only (the job runs
// on the worker).
class ClipExportDlg : public CSkinDialog {
    Q_OBJECT

public:
    using Job = std::function<ClipResult(const ClipExportChoice &choice, const ClipProgress &progress)>;

    static constexpr int kWidth = 420;
    static constexpr int kHeight = 236;

    // `ini` may be null (nothing is written then).
    ClipExportDlg(QWidget *owner, int languageIndex, AppSettings &settings, CIniFile *ini, Job job);
    ~ClipExportDlg() override;

    int doModal() { return exec(); }

    // The folder offered at first: the one last used, else the video folder + the product's name.
    static QString defaultFolder(const AppSettings &settings);
    // "m:ss left" after `elapsedMs` with `fraction` done; empty while too little is done to tell.
    static QString timeLeftText(double fraction, qint64 elapsedMs, int languageIndex);

    ClipExportChoice choice() const;
    void setFolder(const QString &folder);
    void setForSharing(bool on);
    void setEvidencePack(bool on);
    bool exporting() const { return m_running.valid(); }
    // The Export button: remembers the folder, creates it and starts the job.
    void startExport();
    // The Cancel button while the job runs: asks it to stop (the outcome is told when it has).
    void cancelExport();

    int progressValue() const;  // 0..1000
    QString timeLeftShown() const;
    QString folderShown() const;
    CxSkinButton *exportButton() const { return m_export; }
    CxSkinButton *cancelButton() const { return m_cancel; }
    CxSkinButton *folderButton() const { return m_folderButton; }
    CxSkinButton *originalButton() const { return m_original; }
    CxSkinButton *sharingButton() const { return m_sharing; }
    CxSkinButton *packButton() const { return m_pack; }

signals:
    // The job has ended and its outcome was told.
    void exportEnded(const ClipResult &result);

public slots:
    // Escape or a close request: cancels a running job and waits for it, then closes.
    void reject() override;

protected:
    // The folder dialog; empty when cancelled.
    virtual QString chooseFolder(const QString &current);
    // Tells the outcome in a message box: the message and, under it, the clip's path or the
    // detail. For recordings whose settings differ it offers the sharing mode: true when taken.
    virtual bool tell(const ClipResult &result);
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CxSkinButton *plateButton(int id, const QString &text, QRect geometry);
    CSkinStatic *label(const QString &text, QRect geometry);
    void showChoice();
    void setRunning(bool running);
    void onProgress(int perMille);
    void onJobEnded();
    // Cancels a running job and waits for it; its outcome is dropped.
    void stopAndWait();
    QString word(int which) const;

    Job m_job;
    AppSettings &m_settings;
    CIniFile *m_ini;
    int m_language;
    ClipExportChoice m_choice;

    CSkinStatic *m_title = nullptr;
    CSkinEdit *m_folder = nullptr;
    CxSkinButton *m_folderButton = nullptr;
    CxSkinButton *m_original = nullptr;
    CxSkinButton *m_sharing = nullptr;
    CxSkinButton *m_pack = nullptr;
    QProgressBar *m_progress = nullptr;
    CSkinStatic *m_timeLeft = nullptr;
    CxSkinButton *m_export = nullptr;
    CxSkinButton *m_cancel = nullptr;

    QElapsedTimer m_elapsed;
    std::atomic<bool> m_cancelFlag{false};
    std::atomic<int> m_postedPerMille{-1};  // the last progress sent to the UI thread (worker)
    std::future<ClipResult> m_running;      // valid while the job runs or its outcome waits
    // Last: its destructor waits for a job still running, which uses the members above.
    WorkerThread m_worker;
};
