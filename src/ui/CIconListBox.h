#pragma once

#include <QListWidget>
#include <QPixmap>
#include <QVector>

// The owner-drawn list with kind icons and striped rows of the recording list. Each item's
// text is a selector character, the label, optionally "^" and a hidden part; its data
// value (Qt::UserRole) chooses the icon pair. Items are 20 pixels high. UI thread only.
class CIconListBox : public QListWidget {
    Q_OBJECT

public:
    explicit CIconListBox(QWidget *parent = nullptr, int controlId = 0);

    int controlId() const { return m_controlId; }
    // Image lists for items whose text starts with "0", "1", or anything else.
    void setImageList(int list, const QVector<QPixmap> &images);
    // Cuts a strip of equally wide images (e.g. skin bitmap 2010: 8 images of 16x20).
    static QVector<QPixmap> cutStrip(const QPixmap &strip, int imageWidth);
    const QVector<QPixmap> &imageList(int list) const { return m_images[std::clamp(list, 0, 2)]; }
    void setIconOffset(int x, int y);
    int iconOffsetX() const { return m_iconX; }
    int iconOffsetY() const { return m_iconY; }
    // Adds an item with its full text and data value; returns its row.
    int addEntry(const QString &text, int dataValue);

    static constexpr int kItemHeight = 20;

private:
    int m_controlId = 0;
    QVector<QPixmap> m_images[3];
    int m_iconX = 0;
    int m_iconY = 0;
};
