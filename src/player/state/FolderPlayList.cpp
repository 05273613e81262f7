/*
 * Holds the folder's recordings, groups them in drives and turns them into the lines the player
 * steps through. A change of records, facts, kinds, order or collapsed drives leads to refill(),
 * which builds a new listing, and showList() hands that to the view. Recordings are named by their
 * index in m_recordings, lines by their place in the listing's playlist. m_collapsed must match
 * m_drives entry for entry, so the two are replaced together.
 */
#include "FolderPlayList.h"

#include "PlayerIds.h"
#include "PlayerViewPort.h"

#include <utility>

FolderPlayList::FolderPlayList(PlayerViewPort &view)
    : m_view(view),
      m_recordings(std::make_shared<const std::vector<RecordingRecord>>()),
      m_drives(std::make_shared<const RecordingListFill::Drives>()),
      m_listing(std::make_shared<const RecordingListFill::Result>())
{
}

void FolderPlayList::openFolder(const QString &folder)
{
    m_folder = folder;
    setRecordings({});
}

void FolderPlayList::setRecordings(std::vector<RecordingRecord> recordings,
                                   std::shared_ptr<const RecordingListFill::Drives> drives)
{
    // A new vector instead of a change in place: a worker holding sharedRecordings() goes on
    // reading the old one undisturbed.
    m_recordings = std::make_shared<const std::vector<RecordingRecord>>(std::move(recordings));
    // The facts are indexed like the old records and would describe the wrong ones.
    m_seconds.clear();
    m_meters.clear();
    // Drives found elsewhere are taken only if they end with the last record: for 500 recordings
    // the last drive must end at 499. Otherwise they are found here.
    if (drives && !drives->drives.empty() && drives->drives.back().last + 1 == int(m_recordings->size())) {
        m_drives = std::move(drives);
        m_collapsed.assign(m_drives->drives.size(), 0);
    } else {
        findDrives();
    }
    refill();
    // An empty list is not sent to the view; clear() shows the placeholder itself.
    if (!m_recordings->empty())
        showList();
}

void FolderPlayList::setRecordingFacts(std::vector<float> seconds, std::vector<float> meters,
                                       std::shared_ptr<const RecordingListFill::Drives> drives)
{
    m_seconds = std::move(seconds);
    m_meters = std::move(meters);
    // A drive stays collapsed when it still starts with the same recording.
    std::vector<int> collapsedFirsts;
    // Gathered before m_drives is replaced, as the drive numbers may mean other drives afterwards.
    for (size_t d = 0; d < m_collapsed.size() && d < m_drives->drives.size(); ++d) {
        if (m_collapsed[d])
            collapsedFirsts.push_back(m_drives->drives[d].first);
    }
    // Found over these records (the worker shares them): its last drive ends with the last one.
    const bool fits = drives && !drives->drives.empty() && drives->drives.back().last + 1 == int(m_recordings->size());
    if (fits) {
        m_drives = std::move(drives);
        m_collapsed.assign(m_drives->drives.size(), 0);
    } else {
        findDrives();
    }
    for (int first : collapsedFirsts) {
        const int drive = m_drives->driveOf(first);
        // If a drive starting at 10 was collapsed and the new drives are 0 to 4, 5 to 9 and 10 to
        // 19, it stays collapsed as number 2. If all became one drive from 0 to 19, its first is
        // 0, not 10, and it opens.
        if (drive >= 0 && m_drives->drives[size_t(drive)].first == first)
            m_collapsed[size_t(drive)] = 1;
    }
    refill();
    if (!m_recordings->empty())
        showList();
}

void FolderPlayList::findDrives()
{
    m_drives = RecordingListFill::drives(*m_recordings, m_seconds, m_meters);
    // Starts every drive open; a caller that wants to keep collapsed drives must note them first.
    m_collapsed.assign(m_drives->drives.size(), 0);
}

void FolderPlayList::setCollapsed(int drive, bool collapsed)
{
    // An unknown drive or an unchanged state costs no rebuild of the list.
    if (drive < 0 || drive >= int(m_collapsed.size()) || bool(m_collapsed[size_t(drive)]) == collapsed)
        return;
    m_collapsed[size_t(drive)] = collapsed ? 1 : 0;
    refill();
    showList();
}

int FolderPlayList::firstLineOf(int drive) const
{
    return m_listing->firstLine(drive);
}

void FolderPlayList::clear()
{
    setRecordings({});
    // After setRecordings(), because its refill() sets m_line again from m_recording.
    unchoose();
    m_view.showEmptyList();
}

void FolderPlayList::resetView()
{
    m_line = -1;
    m_filter = {};
    m_ascending = true;
    // Only the state and the buttons change here; the lines follow at the next refill().
    showButtons();
}

bool FolderPlayList::choose(int line)
{
    if (!hasLine(line))
        return false;
    m_line = line;
    // A line is a place in the shown order, so the playlist translates it to the recording's
    // index, which stays the same when filters or order change.
    m_recording = lines()[size_t(line)];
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
        // Refuses a kind already hidden as well as the last one shown: with only events listed,
        // hiding events or parking both return false.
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
    // Fewer than two lines read the same either way; the new order still holds for the next
    // refill().
    if (lines().size() >= 2) {
        refill();
        showList();
    }
}

void FolderPlayList::showList()
{
    m_view.fillList(m_listing);
}

void FolderPlayList::showButtons()
{
    using Id = PlayerIds;
    // Each setting has a pair of buttons of which exactly one is visible.
    const std::pair<int, bool> shown[] = {{Id::NormalOn, m_filter.normal},   {Id::NormalOff, !m_filter.normal},
                                          {Id::EventOn, m_filter.event},     {Id::EventOff, !m_filter.event},
                                          {Id::ParkingOn, m_filter.parking}, {Id::ParkingOff, !m_filter.parking},
                                          {Id::SortAscending, m_ascending},  {Id::SortDescending, !m_ascending}};
    for (const auto &[id, visible] : shown)
        m_view.setButtonVisible(id, visible);
}

void FolderPlayList::refill()
{
    // Always a new object, so a listing already handed to the view is never altered under it.
    m_listing = std::make_shared<const RecordingListFill::Result>(
        RecordingListFill::build(m_recordings, m_drives, m_ascending, m_filter, m_recording, m_collapsed, {}));
    // The playing recording is found again in the new lines, so line() follows it when they move.
    m_line = m_listing->playlistPosition;
}

QString FolderPlayList::path(int recording) const
{
    if (recording < 0 || recording >= int(m_recordings->size()))
        return {};
    // Joined without a separator, which relies on the folder ending with '/'.
    return m_folder + (*m_recordings)[size_t(recording)].relativePath();
}

RecordingFiles FolderPlayList::files(int recording) const
{
    if (recording < 0 || recording >= int(m_recordings->size()))
        return {};
    const RecordingRecord &record = (*m_recordings)[size_t(recording)];
    if (!record.hasRear())
        return {m_folder + record.relativePath()};
    // The rear file's offset is passed in milliseconds: 2 seconds become 2000.
    return {m_folder + record.relativePath(), m_folder + record.rearRelativePath(), record.rearOffsetSeconds() * 1000};
}
