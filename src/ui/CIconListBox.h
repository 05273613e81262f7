#pragma once

#include "IconListModel.h"

#include <QListView>
#include <QPixmap>
#include <QVector>

// The owner-drawn list with kind icons and striped rows of the recording list. Each line's
// text is a selector character, the label, optionally "^" and a hidden part; its data value
// (Qt::UserRole) chooses the icon pair. Lines are 20 pixels high. Lines come from its model,
// which makes their texts on demand, so a long list costs no item per line. UI thread only.
class CIconListBox : public QListView {
    Q_OBJECT

public:
    explicit CIconListBox(QWidget *parent = nullptr, int controlId = 0);

    int controlId() const { return m_controlId; }
    // Image lists for lines whose text starts with "0", "1", or anything else.
    void setImageList(int list, const QVector<QPixmap> &images);
    // Cuts a strip of equally wide images (e.g. skin bitmap 2010: 8 images of 16x20).
    static QVector<QPixmap> cutStrip(const QPixmap &strip, int imageWidth);
    const QVector<QPixmap> &imageList(int list) const { return m_images[std::clamp(list, 0, 2)]; }
    void setIconOffset(int x, int y);
    int iconOffsetX() const { return m_iconX; }
    int iconOffsetY() const { return m_iconY; }

    // Lines.
    // Adds a line with its full text and data value; returns its row.
    int addEntry(const QString &text, int dataValue);
    // `count` lines whose texts (and tool tips) are made when drawn.
    void setLines(int count, IconListModel::TextOf text, IconListModel::TextOf tip = {});
    void clear();
    int count() const { return m_model.count(); }
    QString text(int row) const { return m_model.text(row); }
    int value(int row) const { return m_model.value(row); }
    void setValue(int row, int value) { m_model.setValue(row, value); }

    // Selection and view.
    void setCurrentRow(int row, QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect);
    int currentRow() const;
    int selectedRow() const;  // -1 none
    QRect rowRect(int row) const;
    void scrollToRow(int row);

    static constexpr int kItemHeight = 20;
    static constexpr int kLayoutBatch = 50000;

signals:
    void rowSelectionChanged();
    void rowDoubleClicked(int row);
    // A press on a header's mark (a line with selector '+' or '-', where others draw their icon).
    void markClicked(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_controlId = 0;
    IconListModel m_model;
    QVector<QPixmap> m_images[3];
    int m_iconX = 0;
    int m_iconY = 0;
};
