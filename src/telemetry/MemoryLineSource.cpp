/*
 * Copies each added line into a vector and hands out pointers into those copies by a cursor;
 * adding or clearing can invalidate them.
 */
#include "MemoryLineSource.h"

void MemoryLineSource::add(std::string_view bytes, std::int64_t ms)
{
    m_lines.push_back(Entry{std::string(bytes), ms});
}

void MemoryLineSource::clear()
{
    m_lines.clear();
    m_next = 0;
}

bool MemoryLineSource::next(MetadataBytes &line)
{
    if (m_next >= m_lines.size())
        return false;
    const Entry &e = m_lines[m_next++];
    line.data = e.bytes.data();
    line.size = e.bytes.size();
    line.ms = e.ms;
    return true;
}
