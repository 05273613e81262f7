/*
 * Keeps the thumb on the pixel of a whole second, translating mouse offsets to seconds and back
 * through the pixel table, which has to be built before the thumb can leave the start.
 */
#include "PositionBar.h"

#include "PlayerRules.h"

#include <algorithm>
#include <cmath>

void PositionBar::reset()
{
    m_thumb = 0;
    m_dragging = false;
}

QString PositionBar::hoverText(int x) const
{
    if (m_pixels.isEmpty())
        return PlayerRules::clockText(0);
    return PlayerRules::clockText(SliderPixelTable::hoverShownSecond(m_pixels.secondAtHover(x)));
}

int PositionBar::pixelAt(double second) const
{
    const int whole = int(std::floor(std::max(second, 0.0)));
    const double part = std::max(second, 0.0) - whole;
    const int here = m_pixels.pixel(whole);
    // With 12 pixels a second, 10.5 gives 120 + 6 = 126. Past the last entry both lookups clamp to
    // the same pixel, so nothing is added.
    return here + int(std::lround(part * (m_pixels.pixel(whole + 1) - here)));
}

int PositionBar::dragTo(int x)
{
    m_target = m_pixels.secondAtClick(x);
    thumbTo(m_target);
    return m_target;
}

int PositionBar::release(int durationSeconds)
{
    m_dragging = false;
    m_target = std::min(m_target, durationSeconds);
    thumbTo(m_target);
    return m_target;
}

void PositionBar::cancel()
{
    m_dragging = false;
    m_thumb = 0;
}
