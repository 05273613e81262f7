/*
 * Shows a recording listing in one of two list boxes and turns clicks and keys on its rows into
 * signals. fill() builds a listing and show() puts it on screen; m_listing then translates between
 * list rows and either playlist lines or drive headers, a negative number meaning no match.
 * m_shown, the list in use, and m_playingRow belong to that listing and are reset together in
 * clearLists(). m_quiet is raised around selection changes made by the code itself, so that they
 * do not go out as lineSelected. Folding a drive is announced through driveToggled, and a receiver
 * can answer by calling show() with the new rows.
 */
#include "CRecListDlg.h"

#include "CIconListBox.h"
#include "CSkinScrollWnd.h"
#include "IconListItemStyle.h"
#include "PlaybackKeys.h"
#include "Skin.h"

#include <QKeyEvent>

#include <QPainter>
#include <utility>

namespace {
constexpr int kIconWidth = 16;
// Kind icon strips, in the order of the list box's selectors "0", "1" and the rest.
constexpr int kIconStrips[3] = {2010, 2219, 2220};
constexpr int kScrollSkin = 2002;
}  // namespace

CRecListDlg::CRecListDlg(QWidget *player, const TextTables &texts, int screenClass)
    : QWidget(player),
      m_texts(texts),
      m_units{texts.text(TextTables::Hours), texts.text(TextTables::Minutes), texts.text(TextTables::Seconds),
              texts.text(TextTables::DriveEvents), texts.text(TextTables::DriveParkings)},
      m_screenClass(screenClass)
{
    setObjectName(QStringLiteral("CRecListDlg"));
    // Every screen class uses the same 198x234 design size; the player places the window.
    setFixedSize(kWidth, kHeight);
    // With this attribute Qt does not clear the background first, so paintEvent() has to fill the
    // whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // the short list draws its icons 4 pixels in, the long list at the edge
    m_shortList = makeList(kShortListId, 4);
    m_longList = makeList(kLongListId, 0);
    // The long list always carries its bar (disabled while everything fits), so a filter
    // that leaves few lines does not make the list jump sideways.
    m_longList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollFrame = CSkinScrollWnd::skin(m_longList, kScrollSkin);
    m_shortList->hide();
    m_longList->hide();
}

CIconListBox *CRecListDlg::makeList(int controlId, int iconX)
{
    auto *list = new CIconListBox(this, controlId);
    list->setObjectName(QStringLiteral("list%1").arg(controlId));
    list->setGeometry(0, 0, kWidth, kHeight);
    for (int set = 0; set < 3; ++set)
        list->setImageList(set, CIconListBox::cutStrip(Skin::bitmap(kIconStrips[set]), kIconWidth));
    list->setIconOffset(iconX, 0);
    list->installEventFilter(this);
    connect(list, &CIconListBox::rowSelectionChanged, this, [this, list] { onSelectionChanged(list); });
    connect(list, &CIconListBox::rowDoubleClicked, this, [this, list](int row) {
        if (list != m_shown || !m_listing)
            return;
        const int drive = m_listing->driveOfRow(row);
        if (drive >= 0)
            emit driveActivated(drive);
        else if (isRealLine(list, row))
            emit lineActivated(m_listing->lineOfRow(row));
    });
    connect(list, &CIconListBox::markClicked, this, [this, list](int row) {
        if (list != m_shown || !m_listing)
            return;
        const int drive = m_listing->driveOfRow(row);
        if (drive >= 0)
            toggle(drive, !m_listing->isCollapsed(drive));
    });
    return list;
}

// Callers raise m_quiet first: m_shown still points at the old list while it is being cleared, so
// a selection change would otherwise be reported.
void CRecListDlg::clearLists()
{
    m_shortList->hide();
    m_longList->hide();
    m_shortList->clear();
    m_longList->clear();
    m_shown = nullptr;
    m_listing.reset();
    m_playingRow = -1;
}

// Falls back to the short list, so callers get a usable list even when nothing is shown.
CIconListBox *CRecListDlg::activeList() const
{
    return m_shown ? m_shown : m_shortList;
}

CIconListBox *CRecListDlg::visibleList() const
{
    return m_shown;
}

bool CRecListDlg::isRealLine(CIconListBox *list, int row) const
{
    return list == m_shown && m_listing && m_listing->lineOfRow(row) >= 0;
}

void CRecListDlg::show(std::shared_ptr<const RecordingListFill::Result> listing)
{
    // The same lines again (a drive collapsed or opened, lengths learnt): the selection stays.
    int keepLine = -1;
    if (m_listing && listing && m_listing->recordings == listing->recordings
        && m_listing->playlist.size() == listing->playlist.size()) {
        const int line = selectedLine();
        if (line >= 0 && m_listing->playlist[size_t(line)] == listing->playlist[size_t(line)])
            keepLine = line;
    }
    // Taking the value also resets it, which is how toggle() learns that its signal led to a new
    // listing.
    const int toggled = std::exchange(m_toggledDrive, -1);

    m_quiet = true;
    clearLists();
    if (!listing || listing->recordings->empty()) {
        m_quiet = false;
        return;
    }
    CIconListBox *target = listing->longList ? m_longList : m_shortList;
    // Recordings exist but none gives a row, for example when the filters hide them: one blank
    // entry then stands in the list.
    if (listing->rowCount() == 0) {
        target->addEntry(QString(), -1);
    } else {
        // The callbacks hold their own shared reference to the listing and copies of the units, so
        // they stay valid after the std::move below and for as long as the list keeps them.
        target->setLines(
            listing->rowCount(), [listing, units = m_units](int row) { return listing->text(row, &units); },
            [listing, units = m_units](int row) { return listing->headerText(listing->driveOfRow(row), &units); });
    }
    m_listing = std::move(listing);
    m_shown = target;
    if (m_listing->playlistPosition >= 0)
        setPlayingLine(m_listing->playlistPosition);
    target->show();
    int selectRow = -1;
    // The toggled header takes precedence over the kept line; if neither has a row, nothing is
    // selected here.
    if (toggled >= 0 && m_listing->headerRow(toggled) >= 0)
        selectRow = m_listing->headerRow(toggled);
    else if (keepLine >= 0)
        selectRow = m_listing->rowOfLine(keepLine);
    if (selectRow >= 0) {
        target->setCurrentRow(selectRow);
        target->scrollToRow(selectRow);
    }
    m_quiet = false;
}

CRecListDlg::FillResult CRecListDlg::fill(const std::vector<RecordingRecord> &recordings, bool ascending,
                                          bool showNormal, bool showEvent, bool showParking, int currentRecording)
{
    auto listing = std::make_shared<const RecordingListFill::Result>(RecordingListFill::build(
        recordings, ascending, {showNormal, showEvent, showParking}, currentRecording, m_units));
    FillResult result;
    // Copied out before the move hands the listing to show() and leaves this pointer empty.
    result.playlist = listing->playlist;
    result.playlistPosition = listing->playlistPosition;
    show(std::move(listing));
    return result;
}

void CRecListDlg::setPlayingLine(int line)
{
    CIconListBox *list = activeList();
    const int row = m_listing ? m_listing->rowOfLine(line) : -1;
    // Going from row 4 to row 7 sets row 4 to 0 and row 7 to 1. For a line without a row the old
    // mark goes and no new one is set.
    if (m_playingRow >= 0 && m_playingRow != row)
        list->setValue(m_playingRow, 0);
    m_playingRow = row;
    if (row >= 0)
        list->setValue(row, 1);
}

void CRecListDlg::selectLine(int line)
{
    CIconListBox *list = activeList();
    const int row = m_listing ? m_listing->rowOfLine(line) : -1;
    m_quiet = true;
    if (row >= 0) {
        list->setCurrentRow(row);
        list->scrollToRow(row);
    } else {
        list->setCurrentRow(-1);
    }
    m_quiet = false;
}

int CRecListDlg::selectedLine() const
{
    if (!m_listing || !m_shown)
        return -1;
    return m_listing->lineOfRow(m_shown->selectedRow());
}

int CRecListDlg::selectedDrive() const
{
    if (!m_listing || !m_shown)
        return -1;
    return m_listing->driveOfRow(m_shown->selectedRow());
}

int CRecListDlg::driveOfSelection() const
{
    const int drive = selectedDrive();
    // On a header this is that drive, on a recording the drive its line belongs to, and without a
    // listing -1.
    return drive >= 0 ? drive : m_listing ? m_listing->driveOfLine(selectedLine()) : -1;
}

int CRecListDlg::rowOfLine(int line) const
{
    return m_listing ? m_listing->rowOfLine(line) : -1;
}

int CRecListDlg::headerRow(int drive) const
{
    return m_listing ? m_listing->headerRow(drive) : -1;
}

void CRecListDlg::toggle(int drive, bool collapsed)
{
    // A drive of -1 or an unchanged state ends here, so callers need not check; the range test
    // must come before isCollapsed().
    if (!m_listing || drive < 0 || m_listing->isCollapsed(drive) == collapsed)
        return;
    // Set before the signal goes out: for drive 2, a slot that calls show() during the emit takes
    // the 2 and leaves -1, and show() selects the header itself. A 2 still present afterwards
    // means no new listing came.
    m_toggledDrive = drive;
    emit driveToggled(drive, collapsed);
    if (m_toggledDrive == drive) {
        // Nobody showed the lines again: the header is selected on the ones there are.
        m_toggledDrive = -1;
        selectHeader(drive);
    }
}

void CRecListDlg::selectHeader(int drive)
{
    const int row = headerRow(drive);
    if (row < 0 || !m_shown)
        return;
    m_quiet = true;
    m_shown->setCurrentRow(row);
    m_shown->scrollToRow(row);
    m_quiet = false;
}

// No listing stands behind this blank row, so selectedLine() and selectedDrive() give -1 and
// selecting it emits nothing.
void CRecListDlg::showEmptyPlaceholder()
{
    m_quiet = true;
    clearLists();
    m_shortList->addEntry(QString(), -1);
    m_shown = m_shortList;
    m_shortList->show();
    m_quiet = false;
}

int CRecListDlg::lineCount() const
{
    return activeList()->count();
}

QString CRecListDlg::lineText(int row) const
{
    CIconListBox *list = activeList();
    if (row < 0 || row >= list->count())
        return QString();
    return IconListItemStyle::forItem(row, list->text(row), list->value(row), false).label;
}

int CRecListDlg::itemData(int row) const
{
    CIconListBox *list = activeList();
    if (row < 0 || row >= list->count())
        return 0;
    return list->value(row);
}

void CRecListDlg::onSelectionChanged(CIconListBox *list)
{
    if (m_quiet || list != m_shown)
        return;
    const int row = list->selectedRow();
    if (isRealLine(list, row))
        emit lineSelected(m_listing->lineOfRow(row));
}

bool CRecListDlg::handleKey(QKeyEvent *event)
{
    using Key = PlaybackKeys::Key;
    // Left folds the drive of the selected row, Right opens it.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        // Left passes true for collapsed, Right false. With nothing selected toggle() has no drive
        // to act on, yet the key is still consumed.
        toggle(driveOfSelection(), event->key() == Qt::Key_Left);
        return true;
    }
    const auto key = PlaybackKeys::fromQt(event->key());
    if (!key)
        return false;
    switch (*key) {
    // Without a selected line enterPressed goes out with -1, so receivers must expect that value.
    case Key::Enter:
        if (selectedDrive() >= 0)
            emit driveActivated(selectedDrive());
        else
            emit enterPressed(selectedLine());
        if (m_shown)
            m_shown->setFocus(Qt::OtherFocusReason);
        return true;
    case Key::Space:
        // consumed: in the list it would also select the current line behind the player's back
        emit spacePressed();
        return true;
    case Key::Escape: emit escapePressed(); return true;
    case Key::One:
    case Key::Two: emit cameraKey(PlaybackKeys::camera(*key)); return false;  // the focused control still sees it
    case Key::MarkStart:
    case Key::MarkEnd: emit clipMarkKey(*key == Key::MarkStart); return true;
    }
    return false;
}

bool CRecListDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key from the list; false, as for the camera keys, lets the list
    // process it as well.
    if (event->type() == QEvent::KeyPress && (watched == m_shortList || watched == m_longList))
        return handleKey(static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

void CRecListDlg::keyPressEvent(QKeyEvent *event)
{
    // A key that reached a list already went through eventFilter; one the list left alone
    // bubbles up to here and must not be handled twice.
    const bool fromList = focusWidget() == m_shortList || focusWidget() == m_longList;
    const bool camera = event->key() == Qt::Key_1 || event->key() == Qt::Key_2;
    // After 1 is pressed in a list, the filter has already emitted cameraKey, so handleKey() is
    // skipped and only the accept remains. With the focus elsewhere handleKey() emits it and
    // returns false, and the second test still stops the key.
    if ((!fromList && handleKey(event)) || camera) {
        // camera keys stop here: the player window behind must not select the camera again
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CRecListDlg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}
