/*
 * Works out thumb size, offset, hit test and drag position from the bar's length, arrow size and
 * scroll information on every call, so nothing needs refreshing after a setter.
 */
#include "ScrollBarGeometry.h"

#include <algorithm>

int ScrollBarGeometry::trackLength() const
{
    return std::max(0, m_length - 2 * m_part);
}

int ScrollBarGeometry::arrowLength() const
{
    return trackLength() == 0 ? m_length / 2 : m_part;
}

int ScrollBarGeometry::thumbSize() const
{
    const int t = trackLength();
    if (t <= 5)
        return 0;
    const int span = m_info.maximum - m_info.minimum + 1;
    // A 100-pixel track, range 0 to 99 and page 20 give a 20-pixel thumb; page 1 would give 1 and
    // is raised to 6.
    int th = span > 0 ? m_info.page * t / span : t;
    th = std::clamp(th, 6, t);
    return th;
}

int ScrollBarGeometry::thumbOffset() const
{
    const int t = trackLength();
    const int th = thumbSize();
    const int p = m_info.trackPosition >= 0 ? m_info.trackPosition : m_info.position;
    const int denominator = m_info.maximum - m_info.minimum - m_info.page + 1;
    if (denominator <= 0)
        return (t - th) / 2;
    return std::clamp((t - th) * (p - m_info.minimum) / denominator, 0, t - th);
}

ScrollBarGeometry::Code ScrollBarGeometry::hitTest(int c) const
{
    const int s = arrowLength();
    const int r = thumbOffset();
    const int th = thumbSize();
    if (c < s)
        return LineUp;
    if (c < s + r)
        return PageUp;
    if (c < s + r + th)
        return ThumbTrack;
    if (c < m_length - s)
        return PageDown;
    return LineDown;
}

int ScrollBarGeometry::dragPosition(int startPosition, int travel) const
{
    const int free = trackLength() - thumbSize();
    // max keeps the upper bound from falling below minimum, which std::clamp requires.
    const int top = std::max(m_info.minimum, maximumPosition());
    if (free <= 0)
        return std::clamp(startPosition, m_info.minimum, top);
    // Inverse of thumbOffset: with 80 free pixels and 80 steps, travel 20 adds 20.
    const int pos = startPosition + travel * (m_info.maximum - m_info.minimum - m_info.page + 1) / free;
    return std::clamp(pos, m_info.minimum, top);
}
