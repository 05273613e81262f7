#pragma once

#include <vector>

// The numbers behind the skinned slider: range, allowed range, position, thumb place, and
// the click and drag arithmetic (integer, as the slider has always computed it).
// Window-free; plain value object, any thread.
class SliderGeometry {
public:
    // One stretched strip of the track picture: strip index, from x0 to x1 (exclusive).
    struct Strip {
        int strip;
        int x0;
        int x1;
        bool operator==(const Strip &) const = default;
    };

    void setSize(int controlWidth, int thumbWidth);
    // Range 0..maximum (0 gives 0..1); position and allowed range brought inside.
    // True when the position changed.
    bool setRange(int maximum);
    // Allowed range 0..maximum, limited to the range; turns the limit on. True when the
    // position changed.
    bool setSelection(int maximum);
    // Stores a value (clamped to the allowed range while the limit is on). True when changed.
    bool setPosition(int value);
    void setSecondPosition(int value);

    // New value for a press at x beside the thumb; -1 when x lies outside the track.
    int valueForClick(int x) const;
    // New value while dragging with the thumb's left edge wanted at d.
    int valueForDrag(int d) const;
    bool onThumb(int x) const { return thumbLeft() < x && x < thumbLeft() + m_thumbWidth; }

    // Strips of the track picture for the current state (see the paint rules).
    std::vector<Strip> trackStrips(bool enabled) const;

    int position() const { return m_position; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int rangeSize() const { return m_rangeSize; }
    int allowedLow() const { return m_low; }
    int allowedHigh() const { return m_high; }
    bool limited() const { return m_limit; }
    int trackLength() const { return m_track; }
    int thumbWidth() const { return m_thumbWidth; }
    int controlWidth() const { return m_width; }
    int thumbLeft() const { return m_rangeSize > 0 ? m_track * (m_position - m_minimum) / m_rangeSize : 0; }
    int secondPosition() const { return m_second; }
    int secondPixel() const { return m_secondPixel; }
    int selectionStartPixel() const { return m_selStartPixel; }
    int selectionEndPixel() const { return m_selEndPixel; }

private:
    int clampToAllowed(int value) const;
    bool bringInside();

    int m_selStartPixel = 0;
    int m_selEndPixel = 0;
    int m_minimum = 0;
    int m_maximum = 1;
    int m_rangeSize = 1;
    int m_low = 0;
    int m_high = 1;
    int m_second = 0;
    int m_secondPixel = 0;
    int m_position = 0;
    int m_track = 0;
    int m_thumbWidth = 0;
    int m_width = 0;
    bool m_limit = false;
};
