#include "WindowDragger.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

WindowDragger::WindowDragger(QWidget *window) : QObject(window), m_window(window) {}

void WindowDragger::start(QWidget *source, QPointF globalPosition)
{
    QWidget *top = m_window->window();
    const QString platform = QGuiApplication::platformName();
    const bool systemMoveKnown = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    if (systemMoveKnown && top->windowHandle() && top->windowHandle()->startSystemMove())
        return;
    finish();
    m_source = source ? source : top;
    m_pressOffset = globalPosition.toPoint() - top->pos();
    m_source->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_source) {
        if (event->type() == QEvent::MouseMove) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->buttons() & Qt::LeftButton) {
                m_window->window()->move(me->globalPosition().toPoint() - m_pressOffset);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            finish();
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowDragger::finish()
{
    if (m_source)
        m_source->removeEventFilter(this);
    m_source = nullptr;
}
