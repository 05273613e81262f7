#include "FolderPlayList.h"

void FolderPlayList::openFolder(const QString &folder)
{
    m_folder = folder;
    m_recordings.clear();
    m_lines.clear();
}

void FolderPlayList::setRecordings(std::vector<RecordingRecord> recordings)
{
    m_recordings = std::move(recordings);
    refill();
}

void FolderPlayList::clear()
{
    m_recordings.clear();
    m_lines.clear();
    unchoose();
}

void FolderPlayList::resetView()
{
    m_line = -1;
    m_filter = {};
    m_ascending = true;
}

bool FolderPlayList::choose(int line)
{
    if (!hasLine(line))
        return false;
    m_line = line;
    m_recording = m_lines[size_t(line)];
    return true;
}

void FolderPlayList::unchoose()
{
    m_line = -1;
    m_recording = -1;
}

bool FolderPlayList::showKind(RecordingKind kind, bool on)
{
    bool &flag = kind == RecordingKind::Normal  ? m_filter.normal
                 : kind == RecordingKind::Event ? m_filter.event
                                                : m_filter.parking;
    if (!on) {
        const int shown = int(m_filter.normal) + int(m_filter.event) + int(m_filter.parking);
        if (!flag || shown <= 1)
            return false;
    }
    flag = on;
    m_line = -1;
    refill();
    return true;
}

void FolderPlayList::reverseOrder()
{
    m_ascending = !m_ascending;
    if (m_lines.size() >= 2)
        refill();
}

void FolderPlayList::refill()
{
    const auto mapping = RecordingListFill::playList(m_recordings, m_ascending, m_filter, m_recording);
    m_lines = mapping.playlist;
    m_line = mapping.playlistPosition;
}

QString FolderPlayList::path(int recording) const
{
    if (recording < 0 || recording >= int(m_recordings.size()))
        return {};
    return m_folder + m_recordings[size_t(recording)].relativePath();
}
