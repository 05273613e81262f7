#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QAbstractScrollArea;
class QScrollBar;
class CSkinScrollBar;

// Gives a scrolled view skinned scroll bars without changing the view: a frame takes the
// view's place and size in its parent, the view's own bars are turned off, and two skinned
// bars mirror the view's scroll bars in both directions. The view keeps its own scrolling
// logic. UI thread only.
class CSkinScrollWnd : public QWidget {
    Q_OBJECT

public:
    // Wraps `view` (which must have a parent) with bars drawn from skin bitmap `bitmapId`.
    static CSkinScrollWnd *skin(QAbstractScrollArea *view, int bitmapId);
    // Puts the view back under its former parent at the frame's place; deletes the frame.
    void unskin();

    CSkinScrollBar *verticalBar() const { return m_vertical; }
    CSkinScrollBar *horizontalBar() const { return m_horizontal; }
    QAbstractScrollArea *view() const { return m_view; }
    // Copies the view's scroll information into the skinned bars when it differs.
    void synchronise();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CSkinScrollWnd(QAbstractScrollArea *view, int bitmapId);
    void layoutBars();
    void forward(QScrollBar *target, CSkinScrollBar *bar, int code, int position);
    static void copyInfo(QScrollBar *from, CSkinScrollBar *to);

    QPointer<QAbstractScrollArea> m_view;
    CSkinScrollBar *m_vertical = nullptr;    // id 100
    CSkinScrollBar *m_horizontal = nullptr;  // id 101
    QWidget *m_limit = nullptr;              // clips the view, id 200
    int m_part = 13;
    bool m_forwarding = false;
    int m_corner = 0;
    Qt::ScrollBarPolicy m_verticalPolicy = Qt::ScrollBarAsNeeded;
    Qt::ScrollBarPolicy m_horizontalPolicy = Qt::ScrollBarAsNeeded;
    QTimer m_timer;
};
