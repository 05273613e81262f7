/*
 * Serves rows to the view from one of two sources: a function called on demand, or stored strings.
 * Whether m_text is set decides which one is read, and m_count holds the row total for both. Data
 * values sit apart, keyed by row number, which works because rows are only appended or all reset.
 */
#include "IconListModel.h"

IconListModel::IconListModel(QObject *parent) : QAbstractListModel(parent)
{
}

// With a count above 0, `text` must be callable, as no entries are stored. The model keeps both
// functions until the next reset, so whatever they capture must live that long.
void IconListModel::setLines(int count, TextOf text, TextOf tip)
{
    beginResetModel();
    m_count = std::max(count, 0);
    m_text = std::move(text);
    m_tip = std::move(tip);
    m_entries.clear();
    m_values.clear();
    endResetModel();
}

int IconListModel::addEntry(const QString &text, int dataValue)
{
    if (m_text) {
        // Lines made on demand and lines added one by one do not mix: start afresh.
        clear();
    }
    // Read after the possible clear, so the first entry added to an on-demand list becomes row 0.
    const int row = m_count;
    beginInsertRows(QModelIndex(), row, row);
    m_entries.push_back(text);
    ++m_count;
    if (dataValue != 0)
        m_values[row] = dataValue;
    endInsertRows();
    return row;
}

void IconListModel::clear()
{
    setLines(0, {});
}

QString IconListModel::text(int row) const
{
    if (row < 0 || row >= m_count)
        return QString();
    return m_text ? m_text(row) : m_entries[size_t(row)];
}

int IconListModel::value(int row) const
{
    const auto it = m_values.find(row);
    return it == m_values.end() ? 0 : it->second;
}

void IconListModel::setValue(int row, int value)
{
    // An unchanged value returns early and sends the view no needless dataChanged.
    if (row < 0 || row >= m_count || IconListModel::value(row) == value)
        return;
    if (value == 0)
        m_values.erase(row);
    else
        m_values[row] = value;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::UserRole});
}

int IconListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant IconListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    switch (role) {
    case Qt::DisplayRole: return text(index.row());
    case Qt::UserRole: return value(index.row());
    case Qt::ToolTipRole: return m_tip ? m_tip(index.row()) : QVariant();
    default: return {};
    }
}
