/*
 * Converts between slider values and pixels in integer arithmetic. setSize() fixes the track, the
 * distance the thumb can travel, and the setters clamp values to the range. Selection and
 * second-position pixels are computed when set and not refreshed later, so those two calls belong
 * after setSize() and setRange().
 */
#include "SliderGeometry.h"

#include <algorithm>

void SliderGeometry::setSize(int controlWidth, int thumbWidth)
{
    m_width = std::max(0, controlWidth);
    m_thumbWidth = std::max(0, thumbWidth);
    m_track = std::max(0, m_width - m_thumbWidth);
}

bool SliderGeometry::setRange(int maximum)
{
    m_minimum = 0;
    // Keeping the maximum at 1 or more means the divisions by m_rangeSize never meet zero.
    m_maximum = maximum > 0 ? maximum : 1;
    m_rangeSize = m_maximum - m_minimum;
    m_low = std::clamp(m_low, m_minimum, m_maximum);
    m_high = std::clamp(m_high, m_low, m_maximum);
    return bringInside();
}

bool SliderGeometry::setSelection(int maximum)
{
    m_low = m_minimum;
    m_high = std::clamp(maximum, m_minimum, m_maximum);
    m_limit = true;
    m_selStartPixel = m_track * (m_low - m_minimum) / m_rangeSize + m_thumbWidth / 2 + 1;
    m_selEndPixel = m_track * (m_high - m_minimum) / m_rangeSize + m_thumbWidth / 2 + 1;
    return bringInside();
}

bool SliderGeometry::setPosition(int value)
{
    const int v = clampToAllowed(value);
    if (v == m_position)
        return false;
    m_position = v;
    return true;
}

void SliderGeometry::setSecondPosition(int value)
{
    m_second = value;
    m_secondPixel = (value - m_minimum) * m_track / m_rangeSize + m_thumbWidth / 2 + 1;
}

int SliderGeometry::valueForClick(int x) const
{
    const int xp = x - m_thumbWidth / 2;
    if (xp < 0 || xp > m_track || m_track <= 0)
        return -1;
    // Right of the thumb the value is rounded up half a step, so a click lands where it
    // points even when one value spans several pixels.
    const int r = xp > thumbLeft() ? m_track / m_rangeSize / 2 : 0;
    // With track 100 and range 10, r is 5: xp = 47 right of the thumb gives 5, left of it 4.
    return (xp + r) * m_rangeSize / m_track + m_minimum;
}

int SliderGeometry::valueForDrag(int d) const
{
    if (d > m_track)
        return m_maximum;
    if (d < 0 || m_track <= 0)
        return m_minimum;
    // Half a step is added in both directions, so the thumb snaps to the nearest value.
    return m_rangeSize * (d + m_track / m_rangeSize / 2) / m_track + m_minimum;
}

std::vector<SliderGeometry::Strip> SliderGeometry::trackStrips(bool enabled) const
{
    if (!enabled)
        return {{0, 0, m_secondPixel}, {1, m_secondPixel, m_width}};
    if (m_selStartPixel >= m_selEndPixel)
        return {{1, 0, m_width}};
    if (m_secondPixel != 0)
        return {{2, 0, m_secondPixel}, {3, m_secondPixel, m_width}};
    // These strips overlap from m_selEndPixel onward, so the second must be painted last.
    return {{2, 0, m_width}, {1, m_selEndPixel, m_width}};
}

int SliderGeometry::clampToAllowed(int value) const
{
    if (m_limit)
        return std::clamp(value, m_low, m_high);
    return std::clamp(value, m_minimum, m_maximum);
}

bool SliderGeometry::bringInside()
{
    const int v = clampToAllowed(m_position);
    if (v == m_position)
        return false;
    m_position = v;
    return true;
}
