#include "PlaybackKeys.h"

#include <Qt>

std::optional<PlaybackKeys::Key> PlaybackKeys::fromQt(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_1: return Key::One;
    case Qt::Key_2: return Key::Two;
    case Qt::Key_I: return Key::MarkStart;
    case Qt::Key_O: return Key::MarkEnd;
    default: return std::nullopt;
    }
}

// Masking out the keypad bit lets Ctrl plus that bit still compare equal to Ctrl alone;
// Ctrl+Shift+F gives none.
std::optional<PlaybackKeys::Search> PlaybackKeys::searchFromQt(int qtKey, int modifiers)
{
    // Control alone: Ctrl+Shift and the rest stay free.
    if ((modifiers & ~int(Qt::KeypadModifier)) != int(Qt::ControlModifier))
        return std::nullopt;
    switch (qtKey) {
    case Qt::Key_F: return Search::FindHere;
    case Qt::Key_G: return Search::GoTo;
    default: return std::nullopt;
    }
}
