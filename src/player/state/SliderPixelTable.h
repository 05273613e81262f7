#pragma once

#include <vector>

// The position slider's pixel of every second and the arithmetic of hover, click and drag.
// Window-free; a value, any thread.
class SliderPixelTable {
public:
    static constexpr int kWidth = 720;

    SliderPixelTable() = default;
    // D >= 1: W / D pixels a second, entries 0..D-1 truncated, entry D = W.
    // D < 1: D becomes 0 and the table has 100 steps of W / 100.
    void build(int durationSeconds, int width = kWidth);
    void clear();

    bool isEmpty() const { return m_pixels.empty(); }
    int durationSeconds() const { return m_duration; }
    float pixelsPerSecond() const { return m_pixelsPerSecond; }
    // Pixel of second s (clamped into the table); 0 without a table.
    int pixel(int second) const;

    // Click or drag at offset x: the smallest s with pixel[s] + trunc(pps / 2) >= x, at most D - 1.
    int secondAtClick(int x) const;
    // Hover at offset x: the first s whose pixel is not less than x (D when none).
    int secondAtHover(int x) const;
    // Tool tip of the hover: "mm:ss" of s - 1, 00:00 for s = 0.
    static int hoverShownSecond(int s) { return s > 0 ? s - 1 : 0; }

private:
    std::vector<int> m_pixels;
    float m_pixelsPerSecond = 0;
    int m_duration = -1;
};
