#include "WindowDragger.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

WindowDragger::WindowDragger(QWidget *window) : QObject(window), m_window(window)
{
}

WindowDragger::~WindowDragger()
{
    finish();
}

void WindowDragger::start(QWidget *source, QPointF globalPosition)
{
    finish();
    QWidget *top = m_window->window();
    m_source = source ? source : top;
    m_pressOffset = globalPosition.toPoint() - top->pos();
    // Watched at the application: the release ends it wherever it is delivered, and moves
    // without the button reach no widget that does not track the mouse.
    QCoreApplication::instance()->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        finish();
    } else if (event->type() == QEvent::MouseMove) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!(me->buttons() & Qt::LeftButton) || !m_source) {
            finish();  // the release went past us
        } else if (watched == m_source) {
            moveWith(me->globalPosition().toPoint());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowDragger::moveWith(QPoint pointer)
{
    QWidget *top = m_window->window();
    // A window manager asked to move a window at a press keeps moving it after a release it
    // missed (a quick click); here the button is known to be down, and the window is moved by
    // us. A Wayland compositor places windows only itself, and it ends the move with the
    // release it sees.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && top->windowHandle()
        && top->windowHandle()->startSystemMove()) {
        finish();
        return;
    }
    top->move(pointer - m_pressOffset);
}

void WindowDragger::finish()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    m_source = nullptr;
}
