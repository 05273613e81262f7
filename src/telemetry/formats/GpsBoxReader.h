#pragma once

#include "GpsFix.h"

#include <cstddef>
#include <vector>

class QIODevice;

// A top-level `GPS ` box of fixed-size records, one a second from the recording's start, as the
// public structure notes describe it. Each 36-byte record, little-endian: two words (seen 1, 1),
// UTC as seconds since 1970, speed in km/h x 1000, the latitude's 'N' or 'S', the latitude as
// ddmm.mmm x 1000, the longitude's 'E' or 'W', the longitude as dddmm.mmm x 1000, ten bytes not
// read. A record of zeros ends the list; a record without hemisphere letters has no fix. A
// partial last record is dropped; the count is capped. Thread contract: any one thread.
class GpsBoxReader {
public:
    // False when the file has no such box.
    static bool read(QIODevice &file, std::vector<GpsFix> &fixes);
    // The records of a payload (for tests and the fuzzer).
    static void parse(const char *data, std::size_t size, std::vector<GpsFix> &fixes);

    static constexpr std::size_t kRecordSize = 36;
    static constexpr std::size_t kMaxRecords = 7 * 24 * 3600;
};
