#pragma once

#include "ScrollBarGeometry.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// A complete scroll bar drawn from one picture of parts (nine columns by three rows:
// arrows, thumb and track of each orientation and the corner; rows normal, hover,
// pressed). It does not scroll anything itself: it reports part codes to its owner, who
// scrolls and sets the scroll information back. UI thread only.
class CSkinScrollBar : public QWidget {
    Q_OBJECT

public:
    CSkinScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setSkin(int bitmapId);
    void setSkinPixmap(const QPixmap &parts);
    int partSize() const { return m_part; }
    Qt::Orientation orientation() const { return m_orientation; }

    // Scroll information in the platform's terms (maximum inclusive, page = visible count).
    void setInfo(const ScrollBarGeometry::Info &info, bool redraw = true);
    ScrollBarGeometry::Info info() const { return m_geometry.info(); }
    const ScrollBarGeometry &metrics() const { return m_geometry; }
    bool isDragging() const { return m_dragging; }

signals:
    // A part code (ScrollBarGeometry::Code) and, for ThumbPosition/ThumbTrack, the position.
    void scrolled(int code, int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int along(const QPointF &pos) const;
    void repeatTick();
    QRect partRect(int start, int length) const;
    void drawPart(class QPainter &p, int column, int row, const QRect &target, bool thumb);

    Qt::Orientation m_orientation;
    QPixmap m_parts;
    int m_part = 13;
    ScrollBarGeometry m_geometry;
    bool m_dragging = false;
    int m_dragStartPointer = 0;
    int m_dragStartPosition = 0;
    int m_pressedPart = -1;
    int m_pointer = 0;
    int m_hoverPart = -1;
    QTimer m_firstRepeat;
    QTimer m_repeat;
};
