#pragma once

#include <QRect>

#include <vector>

// Where windows go so that they stay on the screen: the player centred on its screen, and a
// companion docked beside the player, or over the player's picture when the screen has no room
// for both side by side. Window-free; any thread.
class ScreenFit {
public:
    // What a companion may lie over when it cannot stand beside the player, relative to the
    // player's top-left: it goes over `cover` (the picture) and keeps off `keepClear` (the
    // buttons and the other controls). Empty: centred over the whole player.
    struct PlayerFace {
        QRect cover;
        std::vector<QRect> keepClear;
    };
    // The player's and the companion's places.
    struct Placement {
        QRect player;
        QRect companion;
    };

    // `size` centred in `available` (its top-left kept inside when it is larger).
    static QRect centred(QSize size, const QRect &available);
    // `docked` is the companion's place beside `player` (or over it). Beside: kept when it lies
    // inside `available`; else on its side, or else the player's other side, whichever holds
    // it across, moved up or down onto the screen; else, when `mayMovePlayer` and the screen
    // holds both side by side, both moved the least distance that brings them on the screen;
    // else over `face.cover` in the place inside `available` that covers the fewest of
    // `face.keepClear` (none when there is one), nearest the middle of the cover. A place over
    // the player by design is only moved inside `available`.
    static Placement besideOrOver(const QRect &player, const QRect &docked, const QRect &available,
                                  const PlayerFace &face, bool mayMovePlayer);
    // `window` moved the least distance that puts it inside `available`.
    static QRect moveInside(const QRect &window, const QRect &available);

private:
    static QRect mirrored(const QRect &docked, const QRect &anchor);
    static QRect overPlayer(const QRect &player, QSize size, const QRect &available, const PlayerFace &face);
};
