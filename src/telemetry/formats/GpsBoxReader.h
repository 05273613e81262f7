#pragma once

#include "GpsFix.h"

#include <cstddef>
#include <vector>

class QIODevice;

// A top-level `GPS ` box of fixed-size records, one a second from the recording's start. Each
// 32-byte record, little-endian: UTC as seconds since 1970 (32 bits), the status 'A' (fix) or
// anything else (none), three spare bytes, latitude and longitude in 1e-7 degrees (signed,
// south and west negative), speed in 0.1 km/h (16 bits), the G axes in 1/1000 g (signed 16
// bits each; all zero: none), eight spare bytes. A partial last record is dropped; the count is
// capped. Thread contract: any one thread.
class GpsBoxReader {
public:
    // False when the file has no such box.
    static bool read(QIODevice &file, std::vector<GpsFix> &fixes);
    // The records of a payload (for tests and the fuzzer).
    static void parse(const char *data, std::size_t size, std::vector<GpsFix> &fixes);

    static constexpr std::size_t kRecordSize = 32;
    static constexpr std::size_t kMaxRecords = 7 * 24 * 3600;
};
