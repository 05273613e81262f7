/*
 * Decodes box headers and byte-order numbers, and finds boxes by stepping from one sibling's end
 * to the next. find() relies on readAt() to refuse a box that would leave its range, and readAt()
 * gets its bytes through read(), which cuts requests at the end of the file.
 */
#include "Mp4Box.h"

#include <QIODevice>

#include <algorithm>

namespace {
// Sibling boxes looked at per level: a damaged file cannot make a walk run for long.
constexpr int kMaxSiblings = 4096;
}  // namespace

std::uint32_t Mp4Box::be32(const char *p)
{
    // Through plain char, a byte of 0x80 or more could be negative and spoil the bits above it.
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint32_t(u[0]) << 24 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 8 | u[3];
}

std::uint16_t Mp4Box::be16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint16_t(u[0] << 8 | u[1]);
}

std::uint64_t Mp4Box::be64(const char *p)
{
    return std::uint64_t(be32(p)) << 32 | be32(p + 4);
}

std::uint32_t Mp4Box::le32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint32_t(u[3]) << 24 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[1]) << 8 | u[0];
}

QByteArray Mp4Box::read(QIODevice &file, std::int64_t at, std::int64_t cap)
{
    const std::int64_t size = file.size();
    if (at < 0 || at >= size || cap <= 0 || !file.seek(at))
        return {};
    return file.read(std::min(cap, size - at));
}

bool Mp4Box::readAt(QIODevice &file, std::int64_t at, std::int64_t limit, Mp4Box &box)
{
    limit = std::min<std::int64_t>(limit, file.size());
    if (at < 0 || limit - at < 8)
        return false;
    // Sixteen bytes cover both header forms in one read; a short box at the end of the file may
    // give just eight.
    const QByteArray head = read(file, at, 16);
    if (head.size() < 8)
        return false;
    box.offset = at;
    box.type = be32(head.constData() + 4);
    box.header = 8;
    std::uint64_t size = be32(head.constData());
    if (size == 1) {
        if (head.size() < 16)
            return false;
        size = be64(head.constData() + 8);
        box.header = 16;
    } else if (size == 0) {
        size = std::uint64_t(limit - at);
    }
    // A size below the header's would stop find() from moving forward. Comparing with the space
    // left avoids adding an unchecked 64-bit size to the offset.
    if (size < std::uint64_t(box.header) || size > std::uint64_t(limit - at))
        return false;
    box.size = std::int64_t(size);
    return true;
}

// The box is overwritten by the siblings passed on the way, so its content means nothing after
// false. A malformed sibling ends the search.
bool Mp4Box::find(QIODevice &file, std::int64_t from, std::int64_t limit, std::uint32_t type, Mp4Box &box)
{
    std::int64_t at = from;
    for (int i = 0; i < kMaxSiblings && readAt(file, at, limit, box); ++i) {
        if (box.type == type)
            return true;
        at = box.end();
    }
    return false;
}
