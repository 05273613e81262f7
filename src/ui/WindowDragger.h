#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

// Moves a top-level window while the left button is held on one of its parts, as if its
// caption had been pressed: the window system's own move where it offers one, otherwise
// by following the pointer. UI thread only.
class WindowDragger : public QObject {
    Q_OBJECT

public:
    explicit WindowDragger(QWidget *window);
    // Starts moving; `source` is the widget that got the press (it holds the mouse grab).
    void start(QWidget *source, QPointF globalPosition);
    bool isDragging() const { return !m_source.isNull(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish();

    QWidget *m_window;
    QPointer<QWidget> m_source;
    QPoint m_pressOffset;
};
