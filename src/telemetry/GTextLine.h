#pragma once

#include "GSample.h"

#include <cstddef>

// The G-sensor text line "x -008[0020] y +004[0010] z +128[0200]", read with the pattern
// "x %1c%03d[%04x] y %1c%03d[%04x] z %1c%03d[%04x]": per axis a sign character, at most three
// decimal digits and a bracketed raw value that is not used. Each value is divided by 4
// (truncating) and negated for a '-' sign; what does not parse stays 0.
// Thread contract: pure functions, any thread.
class GTextLine {
public:
    // The axes of a line (GSample::second is left 0). Takes the fixed 38-character layout the
    // camera writes without scanning, anything else with the general scan; both agree.
    static GSample parse(const char *text, std::size_t length);

    // The two ways, public so tests and the fuzzer can hold one against the other.
    // parseFixedLayout may be given bytes past the end of the text: it accepts no zero byte.
    // It is inline because it runs for every G line, ten times a second of recording.
    static bool parseFixedLayout(const char *text, std::size_t length, GSample &axes);
    static GSample parseScanned(const char *text, std::size_t length);

    static constexpr std::size_t kFixedLength = 38;

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    static int axisValue(char sign, int value) { return sign == '-' ? -(value / 4) : value / 4; }

private:
    static bool isSignByte(char c) { return c != 0 && c != ' ' && (c < '\t' || c > '\r'); }
};

[[gnu::always_inline]] inline bool GTextLine::parseFixedLayout(const char *t, std::size_t length, GSample &axes)
{
    // "x S000[hhhh] y S000[hhhh] z S000[hhhh]": each axis block is 13 characters after the last.
    if (length < kFixedLength)
        return false;
    int v[3];
    for (int axis = 0; axis < 3; ++axis) {
        const char *b = t + axis * 13;
        if (b[0] != "xyz"[axis] || b[1] != ' ' || !isSignByte(b[2]) || !isDigit(b[3]) || !isDigit(b[4])
            || !isDigit(b[5]) || b[6] != '[' || !isHexDigit(b[7]) || !isHexDigit(b[8]) || !isHexDigit(b[9])
            || !isHexDigit(b[10]) || b[11] != ']' || (axis < 2 && b[12] != ' '))
            return false;
        v[axis] = axisValue(b[2], (b[3] - '0') * 100 + (b[4] - '0') * 10 + (b[5] - '0'));
    }
    axes.x = v[0];
    axes.y = v[1];
    axes.z = v[2];
    return true;
}
