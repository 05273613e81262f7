#pragma once

// Scroll information of a skinned scroll bar in the platform's terms (maximum inclusive,
// page = visible count) and the arithmetic of its parts: thumb size and place, hit test,
// thumb drag. Window-free; plain value object, any thread.
class ScrollBarGeometry {
public:
    // Part codes, as sent to the scrolled window.
    enum Code { LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, ThumbPosition = 4, ThumbTrack = 5, EndScroll = 8 };

    struct Info {
        int minimum = 0;
        int maximum = 0;
        int page = 0;
        int position = 0;
        int trackPosition = -1;  // -1 while the thumb is not dragged
        bool operator==(const Info &) const = default;
    };

    ScrollBarGeometry(int length = 0, int partSize = 13) : m_length(length), m_part(partSize) {}
    void setLength(int length) { m_length = length; }
    void setPartSize(int partSize) { m_part = partSize; }
    void setInfo(const Info &info) { m_info = info; }
    const Info &info() const { return m_info; }
    Info &info() { return m_info; }

    int length() const { return m_length; }
    int partSize() const { return m_part; }
    // Length of the track between the arrows (at least 0).
    int trackLength() const;
    // Arrow length: the part size, or half the bar when there is no room for a track.
    int arrowLength() const;
    int thumbSize() const;
    int thumbOffset() const;  // from the end of the first arrow
    // Part under coordinate c along the bar: LineUp, PageUp, ThumbTrack, PageDown, LineDown.
    Code hitTest(int c) const;
    // Track position for a thumb drag that started at `startPosition` and travelled `travel`
    // pixels along the bar.
    int dragPosition(int startPosition, int travel) const;
    // Highest position the thumb can reach.
    int maximumPosition() const { return m_info.maximum - m_info.minimum - m_info.page + 1; }
    bool scrollable() const { return m_info.maximum >= m_info.page && m_info.maximum > m_info.minimum; }

private:
    Info m_info;
    int m_length = 0;
    int m_part = 13;
};
