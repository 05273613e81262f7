#pragma once

#include <QPageLayout>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <functional>

class CExplorer1;

// The print window: a 1x1 child of the player holding the web control that loads the report
// page. Half a second after the page completes it opens the print preview over the player
// (QPrintPreviewDialog printing through the web engine), which prints to any printer the
// system has and, with its "Save as PDF" button, writes the same page as a PDF file (a file
// that could not be written is told). The same window serves every report. UI thread only.
class CPrintDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPreviewDelayMs = 500;  // timer 1

    // `player` may be null (the command line: a page and its PDF, no preview).
    CPrintDlg(QWidget *player, int languageIndex);
    ~CPrintDlg() override;

    CExplorer1 *explorer() const { return m_explorer; }
    // The open preview, or null.
    QPrintPreviewDialog *preview() const { return m_preview; }

    // Loads `pagePath`; the preview opens kPreviewDelayMs after the page completes.
    void showReport(const QString &pagePath);
    // Loads `pagePath` without a preview afterwards.
    void load(const QString &pagePath);
    // Writes the loaded page as a PDF (A4, 10 mm margins); `done(ok)` once it is written.
    void savePdf(const QString &path, std::function<void(bool ok)> done = {});
    // The label of the preview's PDF button in the window's language.
    QString savePdfLabel() const;

signals:
    void pageLoaded(bool ok);
    // The preview has laid out the page(s).
    void previewReady();

protected:
    // The file the user names for the PDF; empty when cancelled.
    virtual QString askPdfPath();
    // The message box saying the PDF was not written, over the preview.
    virtual void showPdfFailure();

private:
    void navigate(const QString &pagePath, bool preview);
    void pageDone(bool ok);  // once per navigation
    void openPreview();
    void paintPreview(QPrinter *printer);

    CExplorer1 *m_explorer;
    int m_languageIndex;
    static constexpr int kReadyPollMs = 100;
    bool m_previewWanted = false;
    bool m_loadPending = false;
    QTimer m_readyPoll;
    QTimer m_previewDelay;  // timer 1
    QPrinter m_printer;
    QPointer<QPrintPreviewDialog> m_preview;
    std::function<void(bool)> m_pdfDone;
};
