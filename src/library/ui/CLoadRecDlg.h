#pragma once

#include "CSkinDialog.h"
#include "FolderScanner.h"
#include "RecordingListFill.h"
#include "TextTables.h"

#include <QString>

#include <memory>

class CxSkinButton;
class CSkinStatic;
class FolderScanJob;

// The modal "loading" box shown after a folder was chosen: scans the folder on a worker
// thread while it shows "Loading the file..." and a running count, closes by itself
// (Accepted) when recordings were found, and otherwise shows the empty-folder message with
// "Ok" (Rejected). Keys do nothing until the scan came back empty. UI thread only.
class CLoadRecDlg : public CSkinDialog {
    Q_OBJECT

public:
    CLoadRecDlg(QWidget *player, const TextTables &texts, int screenClass, const QString &folder);
    ~CLoadRecDlg() override;

    // exec(): Accepted when recordings were found, Rejected after the empty-folder message.
    const FolderScanner::Result &result() const;
    // The recordings found and their drives, handed over once the box is done.
    std::vector<RecordingRecord> takeRecordings();
    std::shared_ptr<const RecordingListFill::Drives> drives() const;

    bool keysAllowed() const { return m_keysAllowed; }
    bool scanning() const;
    QString messageText() const;
    QString countText() const;
    int iconBitmap() const { return m_iconBitmap; }
    CxSkinButton *okButton() const { return m_ok; }
    int screenClass() const { return m_screenClass; }

    static constexpr int kWidth = 364;
    static constexpr int kHeight = 150;
    // The scan starts this long after the box appears, so it is painted first.
    static constexpr int kStartDelayMs = 100;

signals:
    // Recordings seen so far (queued from the scan thread).
    void progressChanged(int recordings);

public slots:
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void startScan();
    void onFinished();
    void setWaitCursor(bool on);

    TextTables m_texts;
    int m_screenClass = 0;
    QString m_folder;
    std::unique_ptr<FolderScanJob> m_job;
    bool m_started = false;
    bool m_keysAllowed = false;
    bool m_waitCursor = false;
    int m_iconBitmap = 2228;
    CxSkinButton *m_icon = nullptr;  // 1043
    CSkinStatic *m_message = nullptr;
    CSkinStatic *m_count = nullptr;
    CxSkinButton *m_ok = nullptr;  // 1046
};
