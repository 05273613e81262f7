/*
 * Connects a list view to its own line model and drawing delegate, and reports selections, double
 * clicks and presses on header marks as row numbers. Lines go in through the model, either one by
 * one or as a count with functions that make the texts. Row lookups use -1 for "none", and the
 * icon offset serves the press test as well as the drawing.
 */
#include "CIconListBox.h"

#include "IconListDelegate.h"

#include <QMouseEvent>

CIconListBox::CIconListBox(QWidget *parent, int controlId) : QListView(parent), m_controlId(controlId)
{
    setModel(&m_model);
    setItemDelegate(new IconListDelegate(this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // A list of a million lines is laid out in steps between other events, not in one go.
    setLayoutMode(QListView::Batched);
    setBatchSize(kLayoutBatch);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    setPalette(pal);
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CIconListBox::rowSelectionChanged);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowDoubleClicked(index.row()); });
}

void CIconListBox::setImageList(int list, const QVector<QPixmap> &images)
{
    // A list number outside 0 to 2 is moved to the nearest end, so 7 sets the third list.
    m_images[std::clamp(list, 0, 2)] = images;
    viewport()->update();
}

QVector<QPixmap> CIconListBox::cutStrip(const QPixmap &strip, int imageWidth)
{
    QVector<QPixmap> images;
    if (imageWidth <= 0)
        return images;
    // Only whole images are cut: a strip 130 wide at 16 per image gives 8, and the last 2 columns
    // are dropped. A null strip gives none.
    for (int x = 0; x + imageWidth <= strip.width(); x += imageWidth)
        images.append(strip.copy(x, 0, imageWidth, strip.height()));
    return images;
}

void CIconListBox::setIconOffset(int x, int y)
{
    m_iconX = x;
    m_iconY = y;
    viewport()->update();
}

int CIconListBox::addEntry(const QString &text, int dataValue)
{
    return m_model.addEntry(text, dataValue);
}

void CIconListBox::setLines(int count, IconListModel::TextOf text, IconListModel::TextOf tip)
{
    m_model.setLines(count, std::move(text), std::move(tip));
}

void CIconListBox::clear()
{
    m_model.clear();
}

void CIconListBox::setCurrentRow(int row, QItemSelectionModel::SelectionFlags flags)
{
    // A row outside the list, -1 included, drops both the selection and the current row.
    if (row < 0 || row >= count()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(m_model.index(row), flags);
}

int CIconListBox::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int CIconListBox::selectedRow() const
{
    // The selected row can differ from the current one, since setCurrentRow may be given flags
    // that move the current row without selecting it.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QRect CIconListBox::rowRect(int row) const
{
    return visualRect(m_model.index(row));
}

void CIconListBox::scrollToRow(int row)
{
    if (row < 0 || row >= count())
        return;
    const QModelIndex index = m_model.index(row);
    if (!visualRect(index).isValid()) {
        // Beyond the batches laid out so far (lines just set): lay out the rest now.
        setLayoutMode(QListView::SinglePass);
        // Runs the layout at once, so that scrollTo has a position to go to; batches are switched
        // back on afterwards for the next set of lines.
        doItemsLayout();
        setLayoutMode(QListView::Batched);
    }
    scrollTo(index);
}

void CIconListBox::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    const int x = event->position().toPoint().x();
    const QString text = at.isValid() ? m_model.text(at.row()) : QString();
    const bool header = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'));
    // The mark is 16 pixels wide from the icon offset: with an offset of 4, x from 4 to 19 counts.
    // Elsewhere on a header the press selects the line as usual.
    if (header && x >= m_iconX && x < m_iconX + 16) {
        emit markClicked(at.row());
        // The mark changes the lines; the press selects nothing of the old ones.
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}
