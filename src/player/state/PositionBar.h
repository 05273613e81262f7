#pragma once

#include "SliderPixelTable.h"

#include <QString>

// The position bar of the open recording: the pixel of each second, where the thumb stands and
// a drag in progress. Window-free; the controller shows the thumb and seeks. UI thread only.
class PositionBar {
public:
    // The pixels of a recording of `durationSeconds` (see SliderPixelTable).
    void build(int durationSeconds) { m_pixels.build(durationSeconds); }
    void clear() { m_pixels.clear(); }
    // No recording: the thumb at the start and no drag.
    void reset();

    const SliderPixelTable &pixels() const { return m_pixels; }
    // The pixel of a moment between whole seconds, taken along the line from one second's
    // pixel to the next.
    int pixelAt(double second) const;
    int thumb() const { return m_thumb; }
    void thumbTo(int second) { m_thumb = m_pixels.pixel(second); }
    void thumbToStart() { m_thumb = 0; }
    // "mm:ss" of the second under a hovering mouse at offset x.
    QString hoverText(int x) const;

    bool dragging() const { return m_dragging; }
    int dragTarget() const { return m_target; }
    void press() { m_dragging = true; }
    // The thumb follows the mouse at offset x; the second it points at.
    int dragTo(int x);
    // The drag ends at its second, kept within `durationSeconds`.
    int release(int durationSeconds);
    // The drag ends with nothing open: the thumb goes back to the start.
    void cancel();

private:
    SliderPixelTable m_pixels;
    int m_thumb = 0;
    bool m_dragging = false;
    int m_target = 0;
};
