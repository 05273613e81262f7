/*
 * Paints one row of the list in a fixed order: fill, icon or header mark, then label.
 * IconListItemStyle::forItem decides the colours, label and image from the row's text, data value
 * and selection; this code only places the results, using the icon offsets and image lists of the
 * owning list.
 */
#include "IconListDelegate.h"

#include "CIconListBox.h"
#include "IconListItemStyle.h"

#include <QPainter>

IconListDelegate::IconListDelegate(CIconListBox *list) : QStyledItemDelegate(list), m_list(list)
{
}

QSize IconListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width() > 0 ? option.rect.width() : 100, CIconListBox::kItemHeight};
}

void IconListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    const QString text = index.data(Qt::DisplayRole).toString();
    const int data = index.data(Qt::UserRole).toInt();
    const bool selected = option.state & QStyle::State_Selected;
    const IconListItemStyle look = IconListItemStyle::forItem(row, text, data, selected);

    painter->save();
    const QRect r = option.rect;
    if (look.fill.isValid())
        painter->fillRect(r, look.fill);
    const auto &images = m_list->imageList(look.imageList);
    const int x = m_list->iconOffsetX();
    // Headers carry image number -1, and larger data values can give a number past the end of the
    // list, so both ends are checked.
    if (look.imageNumber >= 0 && look.imageNumber < images.size())
        painter->drawPixmap(r.left() + x, r.top() + m_list->iconOffsetY(), images.at(look.imageNumber));
    painter->setFont(option.font);
    painter->setPen(look.textColor);
    if (!look.mark.isEmpty())
        painter->drawText(QRect(r.left() + x, r.top(), 16, r.height()), Qt::AlignCenter, look.mark);
    QRect textRect = r;
    // Room for the icon depends on list 0 alone, which keeps all labels aligned whichever list a
    // row uses. With an offset of 4, a 100 pixel row has its text from 20 to 95.
    if (!m_list->imageList(0).isEmpty())
        textRect.setLeft(textRect.left() + 16 + x);
    textRect.setRight(textRect.right() - x);
    // A header may be longer than the narrow list: it ends in an ellipsis (its tool tip has it whole).
    const QString label =
        look.header ? painter->fontMetrics().elidedText(look.label, Qt::ElideRight, textRect.width()) : look.label;
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine | Qt::TextExpandTabs, label);
    painter->restore();
}
