#include "ScreenFit.h"

QRect ScreenFit::centred(QSize size, const QRect &available)
{
    const QRect r(available.x() + (available.width() - size.width()) / 2,
                  available.y() + (available.height() - size.height()) / 2, size.width(), size.height());
    return moveInside(r, available);
}

QRect ScreenFit::moveInside(const QRect &window, const QRect &available)
{
    if (available.isEmpty())
        return window;
    QRect r = window;
    // Right and bottom first, then left and top: a window larger than the screen keeps its
    // top-left (where its title and buttons are) on the screen.
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

QRect ScreenFit::keepDockedOnScreen(const QRect &docked, const QRect &anchor, const QRect &available)
{
    if (available.isEmpty() || available.contains(docked))
        return docked;
    QRect mirrored = docked;
    if (docked.left() > anchor.right()) {
        const int gap = docked.left() - anchor.right() - 1;
        mirrored.moveRight(anchor.left() - 1 - gap);
    } else if (docked.right() < anchor.left()) {
        const int gap = anchor.left() - docked.right() - 1;
        mirrored.moveLeft(anchor.right() + 1 + gap);
    }
    // The other side only helps when it is wholly on the screen across; up and down the
    // window may still be moved.
    if (mirrored != docked && mirrored.left() >= available.left() && mirrored.right() <= available.right())
        return moveInside(mirrored, available);
    return moveInside(docked, available);
}
