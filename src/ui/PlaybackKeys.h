#pragma once

#include <optional>

// The keys every playing window understands (player, full screen, rear window, list), from the
// Qt key code: Return and Enter are one key, 1 and 2 choose a camera, I and O mark a clip's start
// and end. The player window's search keys: Ctrl+F "Find recordings here", Ctrl+G "Go to…".
// Window-free; any thread.
class PlaybackKeys {
public:
    enum class Key { Space, Enter, Escape, One, Two, MarkStart, MarkEnd };

    // The key for a Qt::Key code; none for every other key.
    static std::optional<Key> fromQt(int qtKey);
    enum class Search { FindHere, GoTo };
    // The search for a Qt::Key code pressed with `modifiers` (Qt::KeyboardModifiers); none for
    // every other key.
    static std::optional<Search> searchFromQt(int qtKey, int modifiers);
    // Camera 1 or 2 for One and Two, else 0.
    static int camera(Key key) { return key == Key::One ? 1 : key == Key::Two ? 2 : 0; }
};
