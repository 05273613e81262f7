#pragma once

#include <QString>

// A memo's length as stored by the camera-side tools: bytes in the Korean ANSI code page
// (CP949), where a Hangul syllable takes two bytes, counted on the stored form (every line end
// as CR LF, two bytes). Window-free; any thread.
class MemoLength {
public:
    static constexpr int kLimit = 300;

    static int bytes(const QString &shown);
    static bool fits(const QString &text) { return bytes(text) <= kLimit; }
};
