#pragma once

#include <QString>

#include <array>

// The time-zone city of each whole-hour offset from -12 to +13, one column per text language
// (Korean, English, English short, Chinese, Russian). Immutable; any thread.
class CityTable {
public:
    static constexpr int kMinOffset = -12;
    static constexpr int kMaxOffset = 13;
    static constexpr int kRowCount = kMaxOffset - kMinOffset + 1;
    using Record = std::array<const char8_t *, 5>;

    // City text of `offset` in column `languageIndex`; empty for an offset or column
    // outside the table.
    static QString city(int offset, int languageIndex);
    // Row of `offset` (offset + 12); nullptr outside the table.
    static const Record *record(int offset);
};
