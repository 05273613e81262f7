#pragma once

#include <cstdint>

// G-sensor reading of one second of the track; all zero where the second had none.
struct GSample {
    std::int32_t second = 0;  // slot index, written together with the axes
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
};
