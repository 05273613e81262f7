#pragma once

#include "MetadataLineSource.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Metadata lines held in memory, handed out in the order they were added.
// Thread contract: one thread at a time.
class MemoryLineSource : public MetadataLineSource {
public:
    MemoryLineSource() = default;

    void add(std::string_view bytes, std::int64_t ms);
    void clear();
    // Starts handing out the lines from the first one again.
    void rewind() { m_next = 0; }
    std::size_t size() const { return m_lines.size(); }

    bool next(MetadataBytes &line) override;

private:
    struct Entry {
        std::string bytes;
        std::int64_t ms = 0;
    };
    std::vector<Entry> m_lines;
    std::size_t m_next = 0;
};
