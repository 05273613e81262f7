#include "CRecListDlg.h"

#include "CIconListBox.h"
#include "CSkinScrollWnd.h"
#include "IconListItemStyle.h"
#include "PlaybackKeys.h"
#include "Skin.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int kIconWidth = 16;
// Kind icon strips, in the order of the list box's selectors "0", "1" and the rest.
constexpr int kIconStrips[3] = {2010, 2219, 2220};
constexpr int kScrollSkin = 2002;
}  // namespace

CRecListDlg::CRecListDlg(QWidget *player, const TextTables &texts, int screenClass)
    : QWidget(player), m_texts(texts), m_screenClass(screenClass)
{
    setObjectName(QStringLiteral("CRecListDlg"));
    // Every screen class uses the same 198x234 design size; the player places the window.
    setFixedSize(kWidth, kHeight);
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
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { onSelectionChanged(list); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this, list](QListWidgetItem *item) {
        const int line = list->row(item);
        if (isRealLine(list, line))
            emit lineActivated(line);
    });
    return list;
}

void CRecListDlg::clearLists()
{
    m_shortList->hide();
    m_longList->hide();
    m_shortList->clear();
    m_longList->clear();
    m_shown = nullptr;
}

CIconListBox *CRecListDlg::activeList() const
{
    return m_shown ? m_shown : m_shortList;
}

CIconListBox *CRecListDlg::visibleList() const
{
    return m_shown;
}

bool CRecListDlg::isRealLine(CIconListBox *list, int line) const
{
    if (line < 0 || line >= list->count())
        return false;
    return !list->item(line)->text().isEmpty();
}

CRecListDlg::FillResult CRecListDlg::fill(const std::vector<RecordingRecord> &recordings, bool ascending,
                                          bool showNormal, bool showEvent, bool showParking, int currentRecording)
{
    FillResult result;
    m_quiet = true;
    clearLists();
    if (recordings.empty()) {
        m_quiet = false;
        return result;
    }

    const RecordingListFill::Units units{m_texts.text(TextTables::Hours), m_texts.text(TextTables::Minutes),
                                         m_texts.text(TextTables::Seconds)};
    const RecordingListFill::Result lines =
        RecordingListFill::build(recordings, ascending, {showNormal, showEvent, showParking}, currentRecording, units);
    CIconListBox *target = lines.longList ? m_longList : m_shortList;
    // One insertion for all lines: a card of thousands of recordings would otherwise hold the
    // UI thread for a noticeable time. An unset data value reads as 0, a normal line.
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lines.lines.size()));
    for (const QString &text : lines.lines)
        texts.append(text);
    target->addItems(texts);
    if (lines.lines.empty())
        target->addEntry(QString(), -1);
    else if (lines.playlistPosition >= 0)
        target->item(lines.playlistPosition)->setData(Qt::UserRole, 1);
    m_shown = target;
    target->show();
    m_quiet = false;

    result.playlist = lines.playlist;
    result.playlistPosition = lines.playlistPosition;
    return result;
}

void CRecListDlg::setPlayingLine(int line)
{
    CIconListBox *list = activeList();
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        if (item->data(Qt::UserRole).toInt() == -1)
            continue;  // the placeholder keeps its mark
        const int wanted = row == line ? 1 : 0;
        if (item->data(Qt::UserRole).toInt() != wanted)
            item->setData(Qt::UserRole, wanted);
    }
}

void CRecListDlg::selectLine(int line)
{
    CIconListBox *list = activeList();
    m_quiet = true;
    if (line >= 0 && line < list->count()) {
        list->setCurrentRow(line, QItemSelectionModel::ClearAndSelect);
        list->scrollToItem(list->item(line));
    } else {
        list->clearSelection();
        list->setCurrentRow(-1);
    }
    m_quiet = false;
}

int CRecListDlg::selectedLine() const
{
    CIconListBox *list = activeList();
    const QList<QListWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
        return -1;
    const int line = list->row(selected.first());
    return isRealLine(list, line) ? line : -1;
}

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

QString CRecListDlg::lineText(int line) const
{
    CIconListBox *list = activeList();
    if (line < 0 || line >= list->count())
        return QString();
    const QListWidgetItem *item = list->item(line);
    return IconListItemStyle::forItem(line, item->text(), item->data(Qt::UserRole).toInt(), false).label;
}

int CRecListDlg::itemData(int line) const
{
    CIconListBox *list = activeList();
    if (line < 0 || line >= list->count())
        return 0;
    return list->item(line)->data(Qt::UserRole).toInt();
}

void CRecListDlg::onSelectionChanged(CIconListBox *list)
{
    if (m_quiet || list != m_shown)
        return;
    const QList<QListWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    const int line = list->row(selected.first());
    if (isRealLine(list, line))
        emit lineSelected(line);
}

bool CRecListDlg::handleKey(QKeyEvent *event)
{
    using Key = PlaybackKeys::Key;
    const auto key = PlaybackKeys::fromQt(event->key());
    if (!key)
        return false;
    switch (*key) {
    case Key::Enter:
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
