#pragma once

#include "RecordingFiles.h"
#include "RecordingListFill.h"
#include "RecordingRecord.h"

#include <QString>

#include <memory>
#include <vector>

class PlayerViewPort;

// The recordings of the open folder, their drives, and the play list made of them (kind
// filters, order), with the line playing and its recording; it shows them in the list window
// (drive headers, collapsed drives) and the filter and order buttons. Lines are recordings in
// shown order, collapsed drives included: the player steps through them. UI thread only.
class FolderPlayList {
public:
    using Filter = RecordingListFill::Filter;

    explicit FolderPlayList(PlayerViewPort &view);

    // A newly chosen folder (ending with '/'), with no recordings yet.
    void openFolder(const QString &folder);
    // The folder's recordings (ascending RecId), listed in the present order and filters, in
    // drives by their estimated lengths (`drives` when found already, e.g. by the scan's worker).
    void setRecordings(std::vector<RecordingRecord> recordings,
                       std::shared_ptr<const RecordingListFill::Drives> drives = nullptr);
    // What is known of each recording (indexed like recordings(); negative: not known): the
    // drives are found again (or taken from `drives`, found over these facts and records on a
    // worker), the lines, the playing line and the selection stay.
    void setRecordingFacts(std::vector<float> seconds, std::vector<float> meters,
                           std::shared_ptr<const RecordingListFill::Drives> drives = nullptr);
    // No recordings and nothing playing (the card went): the list shows its placeholder line.
    void clear();
    // Every kind listed, oldest first, no line playing; the buttons say so.
    void resetView();

    // The line's recording plays; false for a line the list does not have.
    bool choose(int line);
    // No line plays.
    void unchoose();
    // No recording is open (the line may stay until the next choice).
    void forgetRecording() { m_recording = -1; }
    // Lists or hides a kind; false, changing nothing, when that would hide the last kind listed.
    bool showKind(RecordingKind kind, bool on);
    void reverseOrder();
    // What the place cache told setRecordingFacts(), indexed like recordings() (negative: unknown).
    const std::vector<float> &recordingSeconds() const { return m_seconds; }
    const std::vector<float> &recordingMeters() const { return m_meters; }
    // Shows a drive's header alone, or its recordings again; the lines stay.
    void setCollapsed(int drive, bool collapsed);

    const QString &folder() const { return m_folder; }
    const std::vector<RecordingRecord> &recordings() const { return *m_recordings; }
    // The same records, shared with a worker that reads them while the list lives.
    std::shared_ptr<const std::vector<RecordingRecord>> sharedRecordings() const { return m_recordings; }
    const std::vector<int> &lines() const { return m_listing->playlist; }
    int line() const { return m_line; }            // -1: none
    int recording() const { return m_recording; }  // -1: none
    const Filter &filter() const { return m_filter; }
    bool ascending() const { return m_ascending; }
    bool hasLine(int line) const { return line >= 0 && line < int(lines().size()); }
    // The file of `recording`; empty for an index the folder does not have.
    QString path(int recording) const;
    // The files `recording` plays from: path() and, for a camera that writes the rear to a file
    // of its own, the rear's (worked out from the name; it may be missing).
    RecordingFiles files(int recording) const;
    // The drives and how the list shows them.
    const RecordingListFill::Result &listing() const { return *m_listing; }
    // The first line of a drive as listed; -1 when none of its recordings is.
    int firstLineOf(int drive) const;

private:
    // The lines again from the recordings, order and filters; the playing recording keeps its line.
    void refill();
    void showList();
    void showButtons();
    void findDrives();

    PlayerViewPort &m_view;
    QString m_folder;
    std::shared_ptr<const std::vector<RecordingRecord>> m_recordings;
    std::vector<float> m_seconds;  // known lengths, per recording (may be empty)
    std::vector<float> m_meters;   // known distances
    std::shared_ptr<const RecordingListFill::Drives> m_drives;
    std::vector<char> m_collapsed;  // per drive
    std::shared_ptr<const RecordingListFill::Result> m_listing;
    int m_line = -1;
    int m_recording = -1;
    Filter m_filter;
    bool m_ascending = true;
};
