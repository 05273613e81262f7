#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

// Moves a top-level window while the left button is held on one of its parts, as if its
// caption had been pressed. The press only arms it: the window moves with the pointer's moves
// over the pressed part that still hold the button, and the release, wherever it is delivered
// (or a move without the button), ends it, however quick the click. Only where the window system cannot place
// windows itself (Wayland) is the move handed to it, at the first move with the button held.
// UI thread only.
class WindowDragger : public QObject {
    Q_OBJECT

public:
    explicit WindowDragger(QWidget *window);
    ~WindowDragger() override;
    // A press: `source` is the widget that got it (it holds the mouse grab).
    void start(QWidget *source, QPointF globalPosition);
    // Armed by a press whose release has not come yet.
    bool isDragging() const { return !m_source.isNull(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveWith(QPoint pointer);
    void finish();

    QWidget *m_window;
    QPointer<QWidget> m_source;
    QPoint m_pressOffset;
};
