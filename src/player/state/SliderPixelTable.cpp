/*
 * Maps seconds to slider pixels through a table made once per recording, and searches that table
 * from the start to map a mouse offset back to a second.
 */
#include "SliderPixelTable.h"

#include <algorithm>
#include <cmath>

void SliderPixelTable::build(int durationSeconds, int width)
{
    m_pixels.clear();
    const int steps = durationSeconds >= 1 ? durationSeconds : 100;
    m_duration = durationSeconds >= 1 ? durationSeconds : 0;
    m_pixelsPerSecond = float(width) / float(steps);
    m_pixels.resize(size_t(steps) + 1);
    for (int i = 0; i < steps; ++i)
        m_pixels[size_t(i)] = int(std::trunc(float(i) * m_pixelsPerSecond));
    // Set directly, so that float rounding cannot leave the end short of the full width.
    m_pixels[size_t(steps)] = width;
}

void SliderPixelTable::clear()
{
    m_pixels.clear();
    m_pixelsPerSecond = 0;
    m_duration = -1;
}

int SliderPixelTable::pixel(int second) const
{
    if (m_pixels.empty())
        return 0;
    return m_pixels[size_t(std::clamp(second, 0, int(m_pixels.size()) - 1))];
}

int SliderPixelTable::secondAtClick(int x) const
{
    if (m_pixels.empty())
        return 0;
    // At 12 pixels a second half is 6, so x = 30 picks second 2 (24 + 6) and x = 31 picks second
    // 3. Below 2 pixels a second half is 0.
    const int half = int(std::trunc(m_pixelsPerSecond / 2));
    const int last = std::max(m_duration - 1, 0);
    for (int s = 0; s < last; ++s)
        if (m_pixels[size_t(s)] + half >= x)
            return s;
    return last;
}

int SliderPixelTable::secondAtHover(int x) const
{
    for (int s = 0; s < int(m_pixels.size()) && s <= m_duration; ++s)
        if (m_pixels[size_t(s)] >= x)
            return s;
    // The duration is -1 without a table, which must not come out as a second.
    return std::max(m_duration, 0);
}
