#pragma once

#include "RecordingListFill.h"
#include "RecordingRecord.h"

#include <QString>

#include <vector>

class PlayerViewPort;

// The recordings of the open folder and the play list made of them (kind filters, order), with
// the line playing and its recording; it shows them in the list window and the filter and order
// buttons. UI thread only.
class FolderPlayList {
public:
    using Filter = RecordingListFill::Filter;

    explicit FolderPlayList(PlayerViewPort &view) : m_view(view) {}

    // A newly chosen folder (ending with '/'), with no recordings yet.
    void openFolder(const QString &folder);
    // The folder's recordings, listed in the present order and filters.
    void setRecordings(std::vector<RecordingRecord> recordings);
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
    // What the place cache knows of each recording, indexed like recordings() (negative: unknown).
    void setRecordingFacts(std::vector<float> seconds, std::vector<float> meters);
    const std::vector<float> &recordingSeconds() const { return m_seconds; }
    const std::vector<float> &recordingMeters() const { return m_meters; }

    const QString &folder() const { return m_folder; }
    const std::vector<RecordingRecord> &recordings() const { return m_recordings; }
    const std::vector<int> &lines() const { return m_lines; }
    int line() const { return m_line; }            // -1: none
    int recording() const { return m_recording; }  // -1: none
    const Filter &filter() const { return m_filter; }
    bool ascending() const { return m_ascending; }
    bool hasLine(int line) const { return line >= 0 && line < int(m_lines.size()); }
    // The file of `recording`; empty for an index the folder does not have.
    QString path(int recording) const;

private:
    // The lines again from the recordings, order and filters; the playing recording keeps its line.
    void refill();
    void showList();
    void showButtons();

    PlayerViewPort &m_view;
    QString m_folder;
    std::vector<RecordingRecord> m_recordings;
    std::vector<int> m_lines;  // the record index of each line
    int m_line = -1;
    int m_recording = -1;
    Filter m_filter;
    bool m_ascending = true;
    std::vector<float> m_seconds;
    std::vector<float> m_meters;
};
