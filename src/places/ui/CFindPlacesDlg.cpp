/*
 * Builds the window and carries each search from the typed text to the filled list. search()
 * parses both fields, calls the Near callback and keeps the formatted rows in m_rows, with tree
 * item i showing m_rows[i]. Play, an activated item and Enter in the list all go through choose(),
 * which turns an index into the choice and accepts the dialog. That index is the only link between
 * tree and rows, so the tree must not be sorted or filled apart from m_rows.
 */
#include "CFindPlacesDlg.h"

#include "CSkinStatic.h"
#include "CxSkinButton.h"
#include "SkinFonts.h"
#include "SkinPainter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

namespace {
enum Id { FindId = 1200, PlayId, CloseId };
constexpr int kWidth = 600;
constexpr int kHeight = 380;
}  // namespace

// `texts` is kept by reference and read again by each search, so it must outlive the window.
CFindPlacesDlg::CFindPlacesDlg(QWidget *owner, const TextTables &texts, PlaceSearch::Near near, bool incomplete,
                               std::optional<PlaceSearch::Point> point)
    : PlacesDialogBase(owner, {kWidth, kHeight}, texts.text(TextTables::FindHere)),
      m_texts(texts),
      m_near(std::move(near)),
      m_incomplete(incomplete)
{
    setObjectName(QStringLiteral("CFindPlacesDlg"));
    label(texts.text(TextTables::PointLabel), {14, 40, 130, 22});
    // search() reads this text back, so a given point is searched as pointText() rounds it, to six
    // decimals.
    m_point = field(point ? PlaceSearch::pointText(*point) : QString(), {144, 40, 210, 22});
    label(texts.text(TextTables::RadiusLabel), {366, 40, 80, 22});
    m_radius = field(QString::number(PlaceSearch::kDefaultRadiusMeters), {446, 40, 60, 22});
    CxSkinButton *find = plateButton(FindId, texts.text(TextTables::FindButton), {kWidth - 14 - 76, 40, 76, 22});
    connect(find, &QAbstractButton::clicked, this, [this] { search(); });
    for (QLineEdit *edit : {m_point, m_radius})
        connect(edit, &QLineEdit::returnPressed, this, [this] { search(); });

    m_status = label(QString(), {14, 70, kWidth - 28, 20});
    m_status->setSkinFont(SkinFonts::arial(12, false));

    m_results = new QTreeWidget(this);
    // The list is 380 - 94 - 46 = 240 high and ends at 334, which leaves 12 above the buttons at
    // 380 - 12 - 22 = 346.
    m_results->setGeometry(14, 94, kWidth - 28, kHeight - 94 - 46);
    m_results->setRootIsDecorated(false);
    m_results->setUniformRowHeights(true);
    m_results->setAllColumnsShowFocus(true);
    m_results->setHeaderLabels({texts.text(TextTables::ColumnRecording), texts.text(TextTables::ColumnSecond),
                                texts.text(TextTables::ColumnTime), texts.text(TextTables::ColumnSpeed)});
    // The recording column takes what the three fixed columns (60 + 150 + 70 = 280) leave. A tree
    // stretches its last column by default, so that is turned off to keep the speed column at its
    // 70.
    m_results->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_results->header()->setStretchLastSection(false);
    m_results->setColumnWidth(1, 60);
    m_results->setColumnWidth(2, 150);
    m_results->setColumnWidth(3, 70);
    m_results->setStyleSheet(QStringLiteral(
        "QTreeWidget { background: rgb(35, 35, 35); color: rgb(210, 210, 210); border: 1px solid rgb(70, 70, 70); }"
        "QTreeWidget::item:selected { background: rgb(236, 88, 0); color: white; }"
        "QHeaderView::section { background: rgb(47, 47, 47); color: rgb(153, 153, 153); border: 0;"
        " padding: 2px 4px; }"));
    connect(m_results, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { choose(m_results->indexOfTopLevelItem(item)); });

    CxSkinButton *play =
        plateButton(PlayId, texts.text(TextTables::PlayButton), {kWidth / 2 - 10 - 90, kHeight - 12 - 22, 90, 22});
    CxSkinButton *close =
        plateButton(CloseId, texts.text(TextTables::Close), {kWidth / 2 + 10, kHeight - 12 - 22, 90, 22});
    connect(play, &QAbstractButton::clicked, this,
            [this] { choose(m_results->indexOfTopLevelItem(m_results->currentItem())); });
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);

    // Comes last because search() reads both fields and writes to the list and the status line,
    // which must all exist by now.
    if (point)
        search();
    else
        m_status->setText(m_incomplete ? texts.text(TextTables::ResultsIncomplete) : QString());
    (point ? static_cast<QWidget *>(m_results) : m_point)->setFocus();
}

bool CFindPlacesDlg::search()
{
    const auto point = PlaceSearch::parsePoint(m_point->text());
    const auto radius = PlaceSearch::parseRadius(m_radius->text());
    // Cleared before the input is checked, and both together: after a bad point no row of the
    // previous search can still be chosen.
    m_results->clear();
    m_rows.clear();
    if (!point || !radius) {
        m_status->setTextColour(SkinPainter::kMessage);
        m_status->setText(m_texts.text(TextTables::BadPoint));
        return false;
    }
    // An empty callback counts as a search that found nothing; calling it would throw.
    m_rows = PlaceSearch::rows(m_near ? m_near(point->latitude, point->longitude, *radius)
                                      : std::vector<PlaceCache::Moment>{});
    QList<QTreeWidgetItem *> items;
    for (const PlaceSearch::Row &r : m_rows)
        items << new QTreeWidgetItem(QStringList{r.recording, r.secondText, r.time, r.speed});
    // The tree takes ownership of the items here and deletes them at the next clear().
    m_results->addTopLevelItems(items);
    // Makes the first moment current, so Play and Enter work without a selection by the user.
    if (!items.isEmpty())
        m_results->setCurrentItem(items.first());
    QString said = m_rows.empty() ? m_texts.text(TextTables::NothingNear)
                                  : m_texts.text(TextTables::FoundMoments).arg(m_rows.size());
    // The note follows either message, since moments may be lacking from a short list as well as
    // from an empty one.
    if (m_incomplete)
        said += QLatin1Char(' ') + m_texts.text(TextTables::ResultsIncomplete);
    m_status->setTextColour(m_incomplete ? SkinPainter::kMessage : SkinPainter::kGreyText);
    m_status->setText(said);
    return true;
}

QString CFindPlacesDlg::status() const
{
    return m_status->text();
}

bool CFindPlacesDlg::choose(int row)
{
    // Also catches Play or Enter with no current item, for which indexOfTopLevelItem() gives -1.
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    m_chosen = Choice{m_rows[size_t(row)].recording, m_rows[size_t(row)].second};
    accept();
    return true;
}

void CFindPlacesDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter in the list plays its moment (itemActivated); elsewhere it must not close the box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // In a text field returnPressed starts the search, so there the key is only accepted and
        // not handed to the base class.
        if (m_results->hasFocus())
            choose(m_results->indexOfTopLevelItem(m_results->currentItem()));
        event->accept();
        return;
    }
    PlacesDialogBase::keyPressEvent(event);
}
