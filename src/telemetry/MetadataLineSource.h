#pragma once

#include <cstddef>
#include <cstdint>

// One metadata line as the recording stores it: raw bytes (text or the 7-byte 'M' record)
// and its time in milliseconds from the start of the recording.
struct MetadataBytes {
    const char *data = nullptr;  // valid until the next call of next()
    std::size_t size = 0;
    std::int64_t ms = 0;
};

// Where the track builder gets its lines from: a recording's metadata stream, or memory
// (tests, benchmarks, the fuzzer). Thread contract: used from one thread at a time.
class MetadataLineSource {
public:
    virtual ~MetadataLineSource() = default;
    // Next line in file order; false at the end (or when the stream cannot be read further).
    virtual bool next(MetadataBytes &line) = 0;
};
