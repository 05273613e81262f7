#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// What the strip is loaded with after a recording opens: copies of the player's per-second
// arrays (the player replaces them on the next opening, so the strip keeps its own).
struct GraphData {
    QString recording;              // the recording drawn (its path); its bookmarks are written for it
    int durationSeconds = 0;        // 0 or less: the length is unknown (percent scale)
    std::vector<int> sliderPixels;  // pixel column of every second, 0..duration
    std::vector<std::int32_t> gMagnitude;
    std::vector<std::int32_t> speedKmh;
    std::vector<std::uint8_t> bookmarkFlags;  // 1 where a bookmark is set
};
