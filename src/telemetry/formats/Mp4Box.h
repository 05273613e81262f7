#pragma once

#include <QByteArray>

#include <cstdint>

class QIODevice;

// One box of an MP4/QuickTime file, and bounded reading of boxes: a box's size is only
// believed where it stays inside its parent and the file. Thread contract: pure functions on
// the given device, any one thread.
class Mp4Box {
public:
    std::int64_t offset = 0;  // of the header
    std::int64_t header = 0;  // 8, or 16 with a 64-bit size
    std::int64_t size = 0;    // header included
    std::uint32_t type = 0;

    std::int64_t payload() const { return offset + header; }
    std::int64_t end() const { return offset + size; }

    // The box at `at`, which must end by `limit`; a size of 0 runs to `limit`.
    static bool readAt(QIODevice &file, std::int64_t at, std::int64_t limit, Mp4Box &box);
    // The first child of [from, limit) of the given type.
    static bool find(QIODevice &file, std::int64_t from, std::int64_t limit, std::uint32_t type, Mp4Box &box);
    // Up to `cap` bytes from `at`, fewer at the end of the file; empty when `at` is outside it.
    static QByteArray read(QIODevice &file, std::int64_t at, std::int64_t cap);

    static constexpr std::uint32_t tag(const char (&t)[5])
    {
        return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16
               | std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint32_t(std::uint8_t(t[3]));
    }
    static std::uint32_t be32(const char *p);
    static std::uint16_t be16(const char *p);
    static std::uint64_t be64(const char *p);
    static std::uint32_t le32(const char *p);
};
