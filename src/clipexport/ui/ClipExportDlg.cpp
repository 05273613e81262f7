/*
 * Keeps the user's choice in one struct, runs the export job on a worker thread and shows how it
 * goes. The setters change the choice and showChoice() redraws the buttons from it. Whether a job
 * runs is read from the future m_running alone: startExport() fills it, and either onJobEnded() or
 * stopAndWait() empties it. The worker shares the two atomics with the UI thread and reaches the
 * widgets through queued calls, which do nothing once the future is empty.
 */
#include "ClipExportDlg.h"

#include "AppSettings.h"
#include "CIniFile.h"
#include "CMsgBoxDlg.h"
#include "CSkinEdit.h"
#include "CSkinStatic.h"
#include "ClipTexts.h"
#include "CxSkinButton.h"
#include "Skin.h"
#include "SkinFonts.h"
#include "SkinPainter.h"
#include "StartupEnvironment.h"
#include "TextTables.h"
#include "WindowDragger.h"

#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QProgressBar>
#include <QStandardPaths>

#include <cmath>
#include <exception>

namespace {
// Numbered upwards from FolderId, so CancelId is 1105; inserting an entry in the middle shifts the
// ones after it.
enum Id { FolderId = 1100, OriginalId, SharingId, PackId, ExportId, CancelId };
constexpr int kLabelX = 14;
constexpr int kControlX = 104;
const QColor kGrey = SkinPainter::kGreyText;
const QColor kAccent = SkinPainter::kAccent;
// Below this much done the rate says too little about the rest.
constexpr double kTellableFraction = 0.02;
}  // namespace

// `settings` is held by reference and `ini` as a bare pointer, so both must outlive the window.
ClipExportDlg::ClipExportDlg(QWidget *owner, int languageIndex, AppSettings &settings, CIniFile *ini, Job job)
    : CSkinDialog(owner), m_job(std::move(job)), m_settings(settings), m_ini(ini), m_language(languageIndex)
{
    setObjectName(QStringLiteral("ClipExportDlg"));
    setWindowTitle(word(ClipTexts::ExportTitle));
    setFixedSize(kWidth, kHeight);
    setLogoPosition({kWidth - 132 - 8, 8});

    m_title = label(word(ClipTexts::ExportTitle), {kLabelX, 4, 260, 22});
    m_title->setTextColour(SkinPainter::kMessage);
    m_title->setSkinFont(SkinFonts::arial(15, true));

    label(word(ClipTexts::SaveTo), {kLabelX, 40, kControlX - kLabelX, 22});
    m_folder = new CSkinEdit(this, 1094, 12, false);
    // The field gets what the margin, the 52 wide button and a gap of 6 leave: 420 - 104 - 14 - 52
    // - 6 = 244, so it ends at 348 and the button starts at 354.
    m_folder->setGeometry(kControlX, 40, kWidth - kControlX - 14 - 52 - 6, 22);
    m_folder->setReadOnly(true);
    m_folder->setTextColour(QColor(128, 128, 128));
    m_folder->setBackgroundColour(QColor(35, 35, 35));
    m_folderButton = new CxSkinButton(this, FolderId);
    m_folderButton->setSkin(Skin::kFolderButton, Skin::kFolderButtonPressed, Skin::kFolderButtonHover,
                            Skin::kFolderButtonDisabled);
    m_folderButton->setGeometry(kWidth - 14 - 52, 38, 52, 25);
    m_folderButton->setFocusPolicy(Qt::NoFocus);
    connect(m_folderButton, &QAbstractButton::clicked, this, [this] {
        const QString chosen = chooseFolder(m_choice.outFolder);
        if (!chosen.isEmpty())
            setFolder(chosen);
    });

    // The mode is a pair of plates; the chosen one stands out disabled, as the settings editor's.
    label(word(ClipTexts::ClipMode), {kLabelX, 76, kControlX - kLabelX, 22});
    m_original = plateButton(OriginalId, word(ClipTexts::OriginalQuality), {kControlX, 76, 140, 22});
    m_sharing = plateButton(SharingId, word(ClipTexts::ForSharing), {kControlX + 144, 76, 120, 22});
    connect(m_original, &QAbstractButton::clicked, this, [this] { setForSharing(false); });
    connect(m_sharing, &QAbstractButton::clicked, this, [this] { setForSharing(true); });

    m_pack = new CxSkinButton(this, PackId);
    m_pack->setGeometry(kControlX, 110, 220, 22);
    m_pack->setFont(SkinFonts::arial(12, true));
    m_pack->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
    m_pack->setText(QStringLiteral("     ") + word(ClipTexts::EvidencePackCheck));
    m_pack->setFocusPolicy(Qt::NoFocus);
    connect(m_pack, &QAbstractButton::clicked, this, [this] { setEvidencePack(!m_choice.evidencePack); });

    m_progress = new QProgressBar(this);
    m_progress->setGeometry(kLabelX, 150, kWidth - 2 * kLabelX, 12);
    // The range matches the per mille steps that startExport() posts, so onProgress() can set them
    // unconverted.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(
        QStringLiteral("QProgressBar { background: rgb(10, 10, 10); border: 1px solid rgb(60, 60, "
                       "60); border-radius: 3px; }"
                       "QProgressBar::chunk { background: rgb(236, 88, 0); border-radius: 2px; }"));
    m_timeLeft = label(QString(), {kLabelX, 166, kWidth - 2 * kLabelX, 18});
    m_timeLeft->setFormat(Qt::AlignRight | Qt::AlignVCenter);
    m_timeLeft->setSkinFont(SkinFonts::arial(12, false));

    // Export and Cancel stand 10 to either side of the middle: with a width of 420 they start at
    // 110 and 220, each 90 wide.
    m_export = plateButton(ExportId, word(ClipTexts::ExportButton), {kWidth / 2 - 10 - 90, kHeight - 12 - 22, 90, 22});
    m_cancel = plateButton(CancelId, TextTables(m_language).text(TextTables::Cancel),
                           {kWidth / 2 + 10, kHeight - 12 - 22, 90, 22});
    // Unlike the mode's plates, a disabled Export or Cancel is dimmed.
    for (CxSkinButton *b : {m_export, m_cancel})
        b->setAlternateColour(QColor(80, 80, 80));
    connect(m_export, &QAbstractButton::clicked, this, &ClipExportDlg::startExport);
    // While a job runs this only asks it to stop and the window stays open until the outcome is
    // told; otherwise it closes with the same code as reject().
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (exporting())
            cancelExport();
        else
            done(2);
    });

    // Both calls write to widgets created above, so they have to stay at the end of the
    // constructor.
    setFolder(defaultFolder(settings));
    showChoice();
}

// Waits here, while every member still exists: the running job reads m_cancelFlag, and its
// callbacks use m_postedPerMille and this object.
ClipExportDlg::~ClipExportDlg()
{
    stopAndWait();
}

// Takes a plain int so that the header does not need ClipTexts.h.
QString ClipExportDlg::word(int which) const
{
    return ClipTexts::text(static_cast<ClipTexts::Word>(which), m_language);
}

CxSkinButton *ClipExportDlg::plateButton(int id, const QString &text, QRect geometry)
{
    auto *b = new CxSkinButton(this, id);
    // The disabled picture equals the normal one, so a disabled plate is told apart by its text
    // colour alone.
    b->setSkin(Skin::kPlate, Skin::kPlatePressed, Skin::kPlateHover, Skin::kPlate);
    b->setDrawMode(CxSkinButton::Stretched);
    b->setGeometry(geometry);
    b->setFont(SkinFonts::arial(13, true));
    b->setTextColours(kGrey, QColor(236, 88, 0));
    b->setAlternateDisabledColour(true);
    b->setAlternateColour(kAccent);
    b->setText(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

CSkinStatic *ClipExportDlg::label(const QString &text, QRect geometry)
{
    return panelLabel(text, geometry, kGrey);
}

// Only builds the path; the folder is created when an export starts. The home folder stands in
// where the system names no video folder.
QString ClipExportDlg::defaultFolder(const AppSettings &settings)
{
    if (!settings.clipFolder.isEmpty())
        return settings.clipFolder;
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty())
        videos = QDir::homePath();
    return videos + QLatin1Char('/') + QString::fromLatin1(StartupEnvironment::kProductTitle);
}

QString ClipExportDlg::timeLeftText(double fraction, qint64 elapsedMs, int languageIndex)
{
    // Written as a negated comparison so that a NaN fraction also gives an empty text.
    if (!(fraction >= kTellableFraction) || elapsedMs <= 0)
        return {};
    if (fraction >= 1)
        fraction = 1;
    // Assumes the rest goes at the average rate so far: a quarter done after 30000 ms gives 30000
    // * 0.75 / 0.25 / 1000 = 90 seconds, shown as 1:30. The lower bound above keeps the division
    // away from zero.
    const qint64 left = std::llround(double(elapsedMs) * (1 - fraction) / fraction / 1000.0);
    const QString clock = QStringLiteral("%1:%2").arg(left / 60).arg(left % 60, 2, 10, QLatin1Char('0'));
    return ClipTexts::text(ClipTexts::TimeLeft, languageIndex).arg(clock);
}

ClipExportChoice ClipExportDlg::choice() const
{
    return m_choice;
}

// The choice holds the cleaned path with forward slashes, while the field shows the system's
// separators. For example "/clips//a/../b/" is kept as "/clips/b".
void ClipExportDlg::setFolder(const QString &folder)
{
    m_choice.outFolder = QDir::cleanPath(folder);
    m_folder->setText(QDir::toNativeSeparators(m_choice.outFolder));
    m_folder->setToolTip(m_choice.outFolder);
}

void ClipExportDlg::setForSharing(bool on)
{
    m_choice.forSharing = on;
    showChoice();
}

void ClipExportDlg::setEvidencePack(bool on)
{
    m_choice.evidencePack = on;
    showChoice();
}

// Sets every button that depends on the choice or on a running job, so call it after either
// changes. It reads exporting(), which means m_running has to be up to date first.
void ClipExportDlg::showChoice()
{
    const bool idle = !exporting();
    // The mode in use has its plate disabled, so a click can only switch to the other one; during
    // a job both are disabled.
    m_original->setEnabled(idle && m_choice.forSharing);
    m_sharing->setEnabled(idle && !m_choice.forSharing);
    // The plate of the mode in use keeps its accent even while the job runs.
    m_original->setAlternateDisabledColour(!m_choice.forSharing);
    m_sharing->setAlternateDisabledColour(m_choice.forSharing);
    const bool ticked = m_choice.evidencePack;
    if (ticked)
        m_pack->setSkin(Skin::kTickedToggle, Skin::kTickedTogglePressed, Skin::kTickedToggleHover, Skin::kTickedToggle);
    else
        m_pack->setSkin(Skin::kClearToggle, Skin::kClearTogglePressed, Skin::kClearToggleHover, Skin::kClearToggle);
    m_pack->setTextColours(ticked ? kAccent : kGrey, ticked ? kAccent : kGrey);
    m_pack->setEnabled(idle);
    m_folderButton->setEnabled(idle);
    m_export->setEnabled(idle);
}

int ClipExportDlg::progressValue() const
{
    return m_progress->value();
}

QString ClipExportDlg::timeLeftShown() const
{
    return m_timeLeft->text();
}

QString ClipExportDlg::folderShown() const
{
    return m_folder->text();
}

void ClipExportDlg::paintEvent(QPaintEvent *event)
{
    CSkinDialog::paintEvent(event);
    // Without a background picture of its own: a frame and a line under the title keep it apart
    // from the player behind.
    QPainter p(this);
    p.setPen(QColor(70, 70, 70));
    // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
    // hence the -1; otherwise they would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QColor(47, 47, 47));
    p.drawLine(8, 30, kWidth - 9, 30);
}

void ClipExportDlg::showEvent(QShowEvent *event)
{
    move(centredPosition({kWidth, kHeight}));
    CSkinDialog::showEvent(event);
}

QString ClipExportDlg::chooseFolder(const QString &current)
{
    return QFileDialog::getExistingDirectory(this, word(ClipTexts::ChooseDestination), current,
                                             QFileDialog::ShowDirsOnly);
}

// True comes back only when the user takes the sharing mode offered for differing recordings;
// every other outcome gives false. A cancelled job is told as a notice, not as a warning.
bool ClipExportDlg::tell(const ClipResult &result)
{
    const TextTables texts(m_language);
    if (result.error == ClipError::CodecsDiffer)
        return CMsgBoxDlg::twoButton(this, texts, ClipTexts::message(result.error, m_language),
                                     word(ClipTexts::ForSharing), texts.text(TextTables::Close))
               == CMsgBoxDlg::First;
    CMsgBoxDlg box(this, texts);
    box.setKind(result.ok() || result.error == ClipError::Cancelled ? CMsgBoxDlg::Notice : CMsgBoxDlg::Warning);
    box.setText(result.ok() ? word(ClipTexts::ClipSaved) : ClipTexts::message(result.error, m_language));
    // A path has few spaces: let it wrap after any separator too.
    QString detail = QDir::toNativeSeparators(result.ok() ? result.path : result.detail);
    // Puts a zero-width space after each separator as a place to break the line. Only the
    // displayed copy gets it, so the result's own path stays usable.
    detail.replace(QDir::separator(), QString(QDir::separator()) + QChar(0x200B));
    box.setSecondText(detail);
    box.doModal();
    return false;
}

void ClipExportDlg::setRunning(bool running)
{
    if (running) {
        m_cancel->setEnabled(true);
        m_progress->setValue(0);
        m_timeLeft->setText(QString());
    }
    showChoice();
}

void ClipExportDlg::startExport()
{
    // Does nothing while a job runs, or when the window was given no job.
    if (exporting() || !m_job)
        return;
    const QString folder = m_choice.outFolder;
    // The folder is remembered before it is created, so it stays the one offered even if creating
    // it fails.
    m_settings.clipFolder = folder;
    if (m_ini)
        AppSettings::writeClipFolder(*m_ini, folder);
    if (!QDir().mkpath(folder)) {
        tell(ClipResult::failed(ClipError::CannotWrite, folder));
        return;
    }
    // An earlier cancelled run leaves the flag set, which would stop the new job at once. The -1
    // below equals no real step, so the first report goes out even when it is 0.
    m_cancelFlag = false;
    m_postedPerMille = -1;
    m_elapsed.start();
    ClipProgress progress;
    progress.cancel = &m_cancelFlag;
    // Runs on the worker: only a changed tenth of a percent goes to the UI thread.
    progress.progress = [this](double fraction) {
        // Rounded to whole per mille: 0.4237 becomes 424, and further reports that round to 424
        // are not posted. This keeps a report per picture from flooding the event queue.
        const int perMille = int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000));
        if (m_postedPerMille.exchange(perMille) != perMille)
            QMetaObject::invokeMethod(
                this, [this, perMille] { onProgress(perMille); }, Qt::QueuedConnection);
    };
    // The job and the choice are copied into the task, so later changes in the window do not reach
    // a running export. The end is posted as a queued call, which cannot run before this function
    // has returned and m_running is set.
    m_running = m_worker.post([this, job = m_job, choice = m_choice, progress] {
        ClipResult result;
        try {
            result = job(choice, progress);
        } catch (const std::exception &e) {
            // An exception from the job becomes an ordinary failed result with its text as the
            // detail, so the end is still posted and told.
            result = ClipResult::failed(ClipError::CannotWrite, QString::fromLocal8Bit(e.what()));
        }
        QMetaObject::invokeMethod(
            this, [this] { onJobEnded(); }, Qt::QueuedConnection);
        return result;
    });
    // Must follow the assignment of m_running, because the buttons are disabled according to
    // exporting().
    setRunning(true);
}

void ClipExportDlg::cancelExport()
{
    if (!exporting())
        return;
    m_cancelFlag = true;
    m_cancel->setEnabled(false);  // once is enough; the outcome says when it has stopped
}

void ClipExportDlg::onProgress(int perMille)
{
    // A report still queued when the job's result was collected is dropped here.
    if (!exporting())
        return;
    m_progress->setValue(perMille);
    m_timeLeft->setText(timeLeftText(perMille / 1000.0, m_elapsed.elapsed(), m_language));
}

void ClipExportDlg::onJobEnded()
{
    if (!exporting())
        return;  // the window was closed and has waited for it already
    // The end is posted just before the task returns its result, so get() may block for a moment.
    // It also empties the future, which makes exporting() false for showChoice() and for anything
    // done while the message box is open.
    const ClipResult result = m_running.get();
    m_running = {};
    m_cancel->setEnabled(true);
    m_timeLeft->setText(QString());
    if (result.ok())
        m_progress->setValue(1000);
    showChoice();
    const bool takeSharing = tell(result);
    // Switches the mode but does not restart: the user presses Export again. The window closes by
    // itself only after a success.
    if (takeSharing)
        setForSharing(true);
    emit exportEnded(result);
    if (result.ok())
        done(1);
}

// Blocks the UI thread until the job returns, so the job must notice the flag without needing that
// thread. Emptying the future makes the queued onJobEnded() return early: no message box is shown
// and exportEnded is not emitted.
void ClipExportDlg::stopAndWait()
{
    if (!exporting())
        return;
    m_cancelFlag = true;
    m_running.wait();
    m_running = {};
}

void ClipExportDlg::reject()
{
    stopAndWait();
    done(2);
}
