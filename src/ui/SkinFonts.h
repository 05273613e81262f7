#pragma once

#include <QFont>

// The fonts of the skinned windows. Latin text uses an Arial-metric face; Korean text falls
// back to NanumGothic, which stands in for the "Dotum" face. Heights are cell heights in
// pixels, as the layout tables give them.
// Window-free (Qt Gui); UI thread (uses the font database).
class SkinFonts {
public:
    // The player's fonts: "Arial" of the given height, bold or normal.
    static QFont arial(int pixelHeight, bool bold);
    // The skinned static's own face ("Dotum").
    static QFont dotum(int pixelHeight, bool bold);
    // Makes sure NanumGothic is known to Qt even where fontconfig does not list it.
    static void ensureLoaded();
    // Em size in pixels of a font whose cell is `cellHeight` pixels high.
    static int emSize(int cellHeight);
};
