#pragma once

#include "GpsFix.h"

#include <cstddef>
#include <vector>

class QIODevice;

// The "free GPS" blocks a chip maker's cameras write into the media data: `free` boxes whose
// payload starts "GPS ", one a second, listed by a `gps ` table (offset, size pairs) in the
// movie box. Where the table is missing the blocks are found by their signature. The record
// layouts read are little-endian from byte 0x30 of the block: hour, minute, second, year,
// month, day as 32-bit numbers, then the status 'A', 'N'/'S' and 'E'/'W' as characters, then
// latitude, longitude and speed either as floats (ddmm.mmmm, knots) or as 32-bit integers
// (degrees x 1e7, m/s x 100); and a third with the status and hemispheres as 32-bit words
// between doubles (ddmm.mmmm, knots) and the date after them. A block with the camera's date as
// 14 digits at byte 52 holds an RMC sentence instead, with the G axes (1/256 g) at byte 68. Nothing in the file is
// trusted: every offset and size is checked against the file and the counts are capped. Thread contract: any one
// thread.
class FreeGpsReader {
public:
    // The blocks the table lists; false when the file has no table.
    static bool readIndexed(QIODevice &file, std::vector<GpsFix> &fixes);
    // The blocks found by their signature in the media data (the first within its first 4 MB).
    static bool readScanned(QIODevice &file, std::vector<GpsFix> &fixes);
    // One block (starting at its box header); false when it holds no record with a valid time.
    // The position stays 0, 0 without a fix.
    static bool parseBlock(const char *data, std::size_t size, GpsFix &fix);

    static constexpr std::size_t kMaxBlocks = 7 * 24 * 3600;
};
