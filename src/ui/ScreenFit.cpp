/*
 * Places windows by rectangle arithmetic alone, with no state. moveInside is the base step:
 * centred ends with it, and besideOrOver uses it to bring a place onto the screen. besideOrOver
 * tries its choices in order: the given side, the side that mirrored produces, moving both
 * windows, and last overPlayer. QRect's right() and bottom() are the last pixel inside (left +
 * width - 1), hence the + 1 and - 1 in the sums.
 */
#include "ScreenFit.h"

QRect ScreenFit::centred(QSize size, const QRect &available)
{
    const QRect r(available.x() + (available.width() - size.width()) / 2,
                  available.y() + (available.height() - size.height()) / 2, size.width(), size.height());
    return moveInside(r, available);
}

QRect ScreenFit::moveInside(const QRect &window, const QRect &available)
{
    // With no screen area there is nothing to fit to, so the window stays where it was.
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

QRect ScreenFit::mirrored(const QRect &docked, const QRect &anchor)
{
    QRect r = docked;
    if (docked.left() > anchor.right()) {
        // Free pixels between the two, kept on the other side: an anchor spanning 100 to 299 and
        // docked.left() at 310 give a gap of 10, so the right edge moves to 89. A companion that
        // overlaps the anchor across passes neither test and stays put.
        const int gap = docked.left() - anchor.right() - 1;
        r.moveRight(anchor.left() - 1 - gap);
    } else if (docked.right() < anchor.left()) {
        const int gap = anchor.left() - docked.right() - 1;
        r.moveLeft(anchor.right() + 1 + gap);
    }
    return r;
}

ScreenFit::Placement ScreenFit::besideOrOver(const QRect &player, const QRect &docked, const QRect &available,
                                             const PlayerFace &face, bool mayMovePlayer)
{
    if (available.isEmpty() || available.contains(docked))
        return {player, docked};
    if (docked.intersects(player))
        return {player, moveInside(docked, available)};
    // A side that holds the window across: beside the player, moved up or down onto the screen.
    const auto across = [&available](const QRect &r) {
        return r.left() >= available.left() && r.right() <= available.right();
    };
    if (across(docked))
        return {player, moveInside(docked, available)};
    if (const QRect other = mirrored(docked, player); across(other))
        return {player, moveInside(other, available)};
    const QRect both = player.united(docked);
    if (mayMovePlayer && both.width() <= available.width() && both.height() <= available.height()) {
        // One shift for both keeps the gap between them; the pair fits the screen, so moveInside
        // brings it in whole.
        const QPoint shift = moveInside(both, available).topLeft() - both.topLeft();
        return {player.translated(shift), docked.translated(shift)};
    }
    return {player, overPlayer(player, docked.size(), available, face)};
}

QRect ScreenFit::overPlayer(const QRect &player, QSize size, const QRect &available, const PlayerFace &face)
{
    const QRect cover = face.cover.isEmpty() ? player : face.cover.translated(player.topLeft());
    const QRect ideal(cover.center() - QPoint(size.width() / 2, size.height() / 2), size);
    std::vector<QRect> keepClear;
    for (const QRect &r : face.keepClear)
        keepClear.push_back(r.translated(player.topLeft()));
    // The places worth trying: the ideal one, against each edge of the screen, and just clear of
    // each control on either side (across and up and down).
    std::vector<int> xs{ideal.left(), available.left(), available.right() + 1 - size.width()};
    std::vector<int> ys{ideal.top(), available.top(), available.bottom() + 1 - size.height()};
    for (const QRect &r : keepClear) {
        xs.insert(xs.end(), {r.right() + 1, r.left() - size.width()});
        ys.insert(ys.end(), {r.bottom() + 1, r.top() - size.height()});
    }
    QRect best = moveInside(ideal, available);
    // -1 means that no candidate has been wholly inside the screen yet; if that lasts, as with a
    // companion larger than the screen, the moved ideal place is returned.
    int bestCovered = -1;
    qint64 bestDistance = 0;
    for (int x : xs) {
        for (int y : ys) {
            const QRect r(QPoint(x, y), size);
            if (!available.contains(r))
                continue;
            // Counts the controls touched, not the area. Distance only breaks ties, so a far place
            // touching none beats a near one touching one.
            int covered = 0;
            for (const QRect &k : keepClear)
                covered += r.intersects(k) ? 1 : 0;
            const qint64 dx = x - ideal.left(), dy = y - ideal.top();
            const qint64 distance = dx * dx + dy * dy;
            if (bestCovered < 0 || covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
                best = r;
                bestCovered = covered;
                bestDistance = distance;
            }
        }
    }
    return best;
}
