#pragma once

#include <QStyledItemDelegate>

class CIconListBox;

// Draws the items of a CIconListBox: striped rows, the kind icon and the label.
// UI thread only.
class IconListDelegate : public QStyledItemDelegate {
public:
    explicit IconListDelegate(CIconListBox *list);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    CIconListBox *m_list;
};
