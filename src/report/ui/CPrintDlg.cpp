/*
 * Loads a report page in the web control and turns it into a preview or a PDF. A load can be
 * reported complete by the control's signal or by the poll; pageDone acts on whichever comes
 * first, announces it and, if a preview was asked for, starts the delay that opens it. Both
 * printing paths are asynchronous in the engine: savePdf hands its result to a stored callback,
 * while paintPreview blocks in a local event loop until the engine is done.
 */
#include "CPrintDlg.h"

#include "CExplorer1.h"
#include "CMsgBoxDlg.h"
#include "ReportPageWriter.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QStandardPaths>
#include <QToolBar>

namespace {
QPageLayout a4()
{
    // Shared by the preview's printer and the PDF, so both start from the same paper and margins.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}
}  // namespace

CPrintDlg::CPrintDlg(QWidget *player, int languageIndex)
    : QWidget(player),
      m_explorer(new CExplorer1(this, 1036)),
      m_languageIndex(languageIndex),
      m_printer(QPrinter::PrinterResolution)
{
    setObjectName(QStringLiteral("CPrintDlg"));
    setGeometry(0, 0, 1, 1);
    m_explorer->setGeometry(0, 0, 1, 1);
    // Only the report page itself loads here.
    m_explorer->setNavigationFilter([](const QUrl &url) {
        return url.isLocalFile() && url.fileName() == QLatin1String(ReportPageWriter::kPageName);
    });
    m_previewDelay.setSingleShot(true);
    connect(&m_previewDelay, &QTimer::timeout, this, &CPrintDlg::openPreview);
    connect(m_explorer, &CExplorer1::documentComplete, this, &CPrintDlg::pageDone);
    // The engine reports the end of a load seconds after the document itself is complete (its
    // load event has run, so every picture is in); the document is asked meanwhile.
    m_readyPoll.setInterval(kReadyPollMs);
    // Each tick looks at the state already known and only then asks again, so an answer is acted
    // on at the next tick, 100 ms later.
    connect(&m_readyPoll, &QTimer::timeout, this, [this] {
        if (m_explorer->readyState() == CExplorer1::Complete)
            pageDone(true);
        else
            m_explorer->updateReadyState();
    });
    connect(m_explorer, &QWebEngineView::pdfPrintingFinished, this, [this](const QString &, bool ok) {
        // The callback is taken out before it runs, so it may itself call savePdf without its new
        // callback being cleared afterwards.
        if (auto done = std::exchange(m_pdfDone, {}))
            done(ok);
    });
    m_printer.setPageLayout(a4());
}

CPrintDlg::~CPrintDlg()
{
    // The preview belongs to the player's window or to nobody, so destroying this widget would not
    // close it, yet it works on m_printer, a member here.
    if (m_preview)
        m_preview->close();
}

void CPrintDlg::showReport(const QString &pagePath)
{
    // An open preview repaints from the same web control, so it has to go before that control
    // loads another page.
    if (m_preview)
        m_preview->close();
    show();
    navigate(pagePath, true);
}

void CPrintDlg::load(const QString &pagePath)
{
    navigate(pagePath, false);
}

void CPrintDlg::navigate(const QString &pagePath, bool preview)
{
    // Both flags are set before the load starts, so a completion arriving early is not ignored.
    m_previewWanted = preview;
    m_loadPending = true;
    m_explorer->navigate(pagePath);
    m_readyPoll.start();
}

void CPrintDlg::pageDone(bool ok)
{
    // The second of the two completion reports for one load ends here.
    if (!m_loadPending)
        return;
    m_loadPending = false;
    m_readyPoll.stop();
    emit pageLoaded(ok);
    if (ok && m_previewWanted) {
        m_previewWanted = false;
        m_previewDelay.start(kPreviewDelayMs);
    }
}

void CPrintDlg::savePdf(const QString &path, std::function<void(bool)> done)
{
    // There is room for one callback, so start another PDF only after the previous one has
    // finished.
    m_pdfDone = std::move(done);
    m_explorer->printToPdf(path, a4());
}

QString CPrintDlg::savePdfLabel() const
{
    return m_languageIndex == 0 ? QStringLiteral("PDF로 저장") : QStringLiteral("Save as PDF");
}

QString CPrintDlg::askPdfPath()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(m_preview ? static_cast<QWidget *>(m_preview) : this, savePdfLabel(),
                                                QDir(documents).filePath(QStringLiteral("report.pdf")),
                                                QStringLiteral("PDF (*.pdf)"));
    // "trip" becomes "trip.pdf", while "trip.txt" is kept as typed. A cancelled dialog stays
    // empty, which is how the caller recognises it.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    return path;
}

void CPrintDlg::showPdfFailure()
{
    QWidget *owner = m_preview ? static_cast<QWidget *>(m_preview) : window();
    const TextTables texts(m_languageIndex);
    CMsgBoxDlg::plain(owner, texts, texts.text(TextTables::PdfFailed), CMsgBoxDlg::Warning);
}

void CPrintDlg::openPreview()
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    m_preview = new QPrintPreviewDialog(&m_printer, owner);
    // Closing deletes the dialog, and the QPointer then turns null, which the other methods test
    // to see whether a preview is open.
    m_preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_preview, &QPrintPreviewDialog::paintRequested, this, &CPrintDlg::paintPreview);
    // The dialog offers no access to its toolbar, so it is looked up among the children; if none
    // is found, the preview opens without the PDF button.
    if (auto *bar = m_preview->findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *pdf = bar->addAction(savePdfLabel());
        pdf->setObjectName(QStringLiteral("savePdf"));
        connect(pdf, &QAction::triggered, this, [this] {
            const QString path = askPdfPath();
            if (path.isEmpty())
                return;
            savePdf(path, [this](bool ok) {
                // The box runs its own loop: not inside the engine's news.
                if (!ok)
                    QTimer::singleShot(0, this, &CPrintDlg::showPdfFailure);
            });
        });
    }
    m_preview->resize(900, 700);
    // Returns at once, unlike exec, so the caller is not held while the preview is open.
    m_preview->open();
}

void CPrintDlg::paintPreview(QPrinter *printer)
{
    // The preview wants its pages painted before this returns; the engine prints asynchronously.
    QEventLoop loop;
    // Connected before printing starts, so the end of the job cannot be missed and leave the loop
    // running.
    connect(m_explorer, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
    m_explorer->print(printer);
    loop.exec();
    // Posted, so listeners hear it after this paint has returned to the dialog. The dialog asks
    // for a new paint when its page setup changes, so the signal can come more than once per
    // preview.
    QTimer::singleShot(0, this, &CPrintDlg::previewReady);
}
