/*
 * Runs a folder scan behind a modal box and turns its outcome into a dialog result. The first show
 * arms a short timer, startScan() launches the job, progress updates the count, and onFinished()
 * either accepts at once or switches the box to its message state. m_keysAllowed is the gate
 * between the two: reject(), key presses and window closing have no effect until it is set. The
 * destructor cancels a scan that is still going.
 */
#include "CLoadRecDlg.h"

#include "CSkinStatic.h"
#include "CxSkinButton.h"
#include "FolderScanJob.h"
#include "Skin.h"
#include "SkinFonts.h"
#include "SkinPainter.h"
#include "WindowDragger.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {
constexpr int kLoadingIcon = 2228;
constexpr int kEmptyIcon = 2229;
}  // namespace

CLoadRecDlg::CLoadRecDlg(QWidget *player, const TextTables &texts, int screenClass, const QString &folder)
    : CSkinDialog(player),
      m_texts(texts),
      m_screenClass(screenClass),
      m_folder(folder),
      m_job(std::make_unique<FolderScanJob>())
{
    setObjectName(QStringLiteral("CLoadRecDlg"));
    setBackgroundBitmap(2008);
    setLogoPosition({5, 5});

    m_icon = new CxSkinButton(this, 1043);
    // One bitmap for the four states keeps the picture unchanged although the button is disabled
    // below.
    m_icon->setSkin(kLoadingIcon, kLoadingIcon, kLoadingIcon, kLoadingIcon);
    m_icon->setGeometry(12, 38, 56, 46);
    m_icon->setEnabled(false);

    m_message = new CSkinStatic(this);
    m_message->setGeometry(76, 55, 268, 40);
    m_message->setTextColour(QColor(255, 204, 0));
    m_message->setBackgroundColour(SkinPainter::kPanel);
    m_message->setSkinFont(SkinFonts::arial(15, true));
    m_message->setFormat(Qt::AlignCenter | Qt::TextWordWrap);
    m_message->setText(m_texts.text(TextTables::LoadingFile));

    // The running count sits under the message, where the Ok button will later appear.
    m_count = new CSkinStatic(this);
    m_count->setGeometry(76, 97, 268, 16);
    m_count->setTextColour(QColor(153, 153, 153));
    m_count->setBackgroundColour(SkinPainter::kPanel);
    m_count->setSkinFont(SkinFonts::arial(13, false));
    m_count->setText(QString());

    for (CSkinStatic *label : {m_message, m_count})
        connect(label, &CSkinStatic::dragRequested, this,
                [this, label](int, QPointF at) { dragger()->start(label, at); });

    m_ok = new CxSkinButton(this, 1046);
    m_ok->setSkin(Skin::kPlate, Skin::kPlatePressed, Skin::kPlateHover, Skin::kPlate);
    m_ok->setGeometry(152, 118, 60, 22);
    m_ok->setFont(SkinFonts::arial(15, false));
    m_ok->setTextColours(QColor(153, 153, 153), QColor(236, 88, 0));
    m_ok->setText(m_texts.text(TextTables::Ok));
    m_ok->setCursor(Qt::PointingHandCursor);
    m_ok->hide();
    // The click gets past the gate in reject() because the button first appears in onFinished(),
    // which also sets m_keysAllowed.
    connect(m_ok, &QAbstractButton::clicked, this, &CLoadRecDlg::reject);

    connect(m_job.get(), &FolderScanJob::progress, this, [this](int, int recordings) {
        m_count->setText(QString::number(recordings));
        emit progressChanged(recordings);
    });
    connect(m_job.get(), &FolderScanJob::finished, this, &CLoadRecDlg::onFinished);
    setWaitCursor(true);
}

CLoadRecDlg::~CLoadRecDlg()
{
    // Leaving early (owner closing) stops the scan; the job waits for its thread.
    if (m_job)
        m_job->cancel();
    // The job has to end inside the destructor body, while the labels and members its handlers use
    // still exist.
    m_job.reset();
    setWaitCursor(false);
}

const FolderScanner::Result &CLoadRecDlg::result() const
{
    return m_job->result();
}

std::vector<RecordingRecord> CLoadRecDlg::takeRecordings()
{
    return m_job->takeResult().recordings;
}

std::shared_ptr<const RecordingListFill::Drives> CLoadRecDlg::drives() const
{
    return m_job->drives();
}

bool CLoadRecDlg::scanning() const
{
    return m_job->running();
}

QString CLoadRecDlg::messageText() const
{
    return m_message->text();
}

QString CLoadRecDlg::countText() const
{
    return m_count->text();
}

void CLoadRecDlg::setWaitCursor(bool on)
{
    // Override cursors form a stack in Qt. The guard pairs one push with one pop, so the
    // destructor's call after onFinished() does not remove a cursor set by someone else.
    if (on == m_waitCursor)
        return;
    m_waitCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CLoadRecDlg::showEvent(QShowEvent *event)
{
    move(centredPosition({kWidth, kHeight}));
    CSkinDialog::showEvent(event);
    // A box that is hidden and shown again gets another show event; the flag keeps that from
    // starting a second scan.
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(kStartDelayMs, this, &CLoadRecDlg::startScan);
    }
}

void CLoadRecDlg::startScan()
{
    m_count->setText(QStringLiteral("0"));
    m_job->start(m_folder);
}

void CLoadRecDlg::onFinished()
{
    setWaitCursor(false);
    const FolderScanner::Result &scan = m_job->result();
    // A cancelled scan is treated like an empty one, even if it had found recordings.
    if (!scan.cancelled && !scan.recordings.empty()) {
        m_count->setText(QString::number(scan.recordings.size()));
        done(Accepted);
        return;
    }
    m_ok->show();
    m_count->hide();
    m_message->setText(m_texts.text(TextTables::NoRecordings));
    m_iconBitmap = kEmptyIcon;
    m_icon->setSkin(kEmptyIcon, kEmptyIcon, kEmptyIcon, kEmptyIcon);
    m_icon->update();
    // This opens the gate: from here on Ok, Enter, Escape and closing the window can end the box.
    m_keysAllowed = true;
}

void CLoadRecDlg::reject()
{
    // Nothing closes the box while the scan is running; its outcome decides.
    if (m_keysAllowed)
        QDialog::reject();
}

// QDialog::reject() ends in done() too, so both the accepted and the dismissed box give the owner
// its input back here.
void CLoadRecDlg::done(int result)
{
    // the player gets its input back as soon as the box goes, not when it is destroyed
    restoreOwner();
    CSkinDialog::done(result);
}

void CLoadRecDlg::keyPressEvent(QKeyEvent *event)
{
    // The base class is never called, so QDialog's own handling of Enter and Escape does not run.
    event->accept();
    if (!m_keysAllowed)
        return;
    // Enter counts as Escape: both dismiss the message with the cancel result.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        reject();
}

void CLoadRecDlg::closeEvent(QCloseEvent *event)
{
    if (!m_keysAllowed) {
        event->ignore();
        return;
    }
    CSkinDialog::closeEvent(event);
}
