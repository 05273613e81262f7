#include "CIconListBox.h"

#include "IconListDelegate.h"

CIconListBox::CIconListBox(QWidget *parent, int controlId) : QListWidget(parent), m_controlId(controlId)
{
    setItemDelegate(new IconListDelegate(this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    setPalette(pal);
}

void CIconListBox::setImageList(int list, const QVector<QPixmap> &images)
{
    m_images[std::clamp(list, 0, 2)] = images;
    viewport()->update();
}

QVector<QPixmap> CIconListBox::cutStrip(const QPixmap &strip, int imageWidth)
{
    QVector<QPixmap> images;
    if (imageWidth <= 0)
        return images;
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
    auto *item = new QListWidgetItem(text, this);
    item->setData(Qt::UserRole, dataValue);
    return row(item);
}
