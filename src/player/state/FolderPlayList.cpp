#include "FolderPlayList.h"

#include "PlayerIds.h"
#include "PlayerViewPort.h"

#include <utility>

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
    showList();
}

void FolderPlayList::clear()
{
    m_recordings.clear();
    m_lines.clear();
    unchoose();
    m_view.showEmptyList();
}

void FolderPlayList::resetView()
{
    m_line = -1;
    m_filter = {};
    m_ascending = true;
    showButtons();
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
    showButtons();
    showList();
    return true;
}

void FolderPlayList::reverseOrder()
{
    m_ascending = !m_ascending;
    showButtons();
    if (m_lines.size() >= 2) {
        refill();
        showList();
    }
}

void FolderPlayList::showList()
{
    m_view.fillList(m_recordings, m_ascending, m_filter.normal, m_filter.event, m_filter.parking, m_recording);
}

void FolderPlayList::showButtons()
{
    using Id = PlayerIds;
    const std::pair<int, bool> shown[] = {{Id::NormalOn, m_filter.normal},   {Id::NormalOff, !m_filter.normal},
                                          {Id::EventOn, m_filter.event},     {Id::EventOff, !m_filter.event},
                                          {Id::ParkingOn, m_filter.parking}, {Id::ParkingOff, !m_filter.parking},
                                          {Id::SortAscending, m_ascending},  {Id::SortDescending, !m_ascending}};
    for (const auto &[id, visible] : shown)
        m_view.setButtonVisible(id, visible);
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

void FolderPlayList::setRecordingFacts(std::vector<float> seconds, std::vector<float> meters)
{
    m_seconds = std::move(seconds);
    m_meters = std::move(meters);
}
