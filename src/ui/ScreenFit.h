#pragma once

#include <QRect>

// Where windows go so that they stay on the screen: the player centred on its screen, and a
// companion docked beside the player moved to the other side, or inside the screen, when its
// docked place would leave the screen's available area. Window-free; any thread.
class ScreenFit {
public:
    // `size` centred in `available` (its top-left kept inside when it is larger).
    static QRect centred(QSize size, const QRect &available);
    // `docked` is the companion's place beside `anchor` (the player). Kept when it lies inside
    // `available`; otherwise mirrored to the anchor's other side at the same gap when that
    // side has room; otherwise moved inside `available` (its top-left first when too large).
    static QRect keepDockedOnScreen(const QRect &docked, const QRect &anchor, const QRect &available);
    // `window` moved the least distance that puts it inside `available`.
    static QRect moveInside(const QRect &window, const QRect &available);
};
