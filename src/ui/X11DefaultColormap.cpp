/*
 * Switches newly created native windows that use the root visual over to their screen's default
 * colormap. install() hangs a single filter on the application when there is an xcb connection;
 * from then on eventFilter() sees the events of the program's objects, acts on surface creation
 * alone and returns false, so each event still reaches its receiver.
 */
#include "X11DefaultColormap.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
}  // namespace

void X11DefaultColormap::install()
{
    // The filter is a child of the application, so finding one there means an earlier call has
    // installed it.
    if (!x11Connection() || qGuiApp->findChild<X11DefaultColormap *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qGuiApp->installEventFilter(new X11DefaultColormap(qGuiApp));
}

bool X11DefaultColormap::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::PlatformSurface
        || static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() != QPlatformSurfaceEvent::SurfaceCreated)
        return false;
    auto *window = qobject_cast<QWindow *>(watched);
    xcb_connection_t *connection = x11Connection();
    if (!window || !connection)
        return false;
    const auto id = xcb_window_t(window->winId());
    // This waits for the server's answer. The reply is malloc'ed by xcb and belongs to the caller,
    // hence the std::free below.
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
    if (!attributes)
        return false;
    // The default colormap belongs to the root visual; a window of another visual (one with
    // alpha) keeps its own, or the change would be refused.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it)) {
        if (attributes->visual == it.data->root_visual && attributes->colormap != it.data->default_colormap) {
            const uint32_t colormap = it.data->default_colormap;
            xcb_change_window_attributes(connection, id, XCB_CW_COLORMAP, &colormap);
            break;
        }
    }
    std::free(attributes);
    return false;
}
