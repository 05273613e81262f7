#pragma once

#include "RecordingIndex.h"

#include <QString>

#include <cstdint>
#include <vector>

class PlayerViewPort;

// The notes of the recording the player has open: its folder's index connection, one bookmark
// flag per second and the memo, and writing them back. Every write names the recording its
// strip or memo box was made for and is given the recording open now: nothing is written unless
// the two are the same, since the connection outlives its recording. A write the index file
// refuses (a write-protected card) is told, and the flags and the memo stay as they were.
// Thread contract: the UI thread, except load(), which the player runs on its worker while the
// engine opens; from posting that job until taking its result (or waiting for it) the UI
// thread leaves the notes alone.
class RecordingNotes {
public:
    explicit RecordingNotes(PlayerViewPort &view);

    // On the worker: the memo and bookmarks of recording `recId` from the index file in
    // `folder` (ending with '/'), keeping the connection open for the writes.
    RecordingIndex::LoadResult load(const QString &folder, double recId);
    // The loaded memo in the memo text, and one flag per second of `durationSeconds` (100 when
    // the length is unknown). Bookmarks for seconds the recording does not have (a replaced or
    // cut file) get no flag.
    void show(const RecordingIndex::LoadResult &loaded, int durationSeconds);
    // Nothing plays: the memo text is blank (the flags and the connection stay).
    void clearMemo();
    // The recording did not open: no bookmark or memo is written for it.
    void closeIndex();
    // No folder: the connection is closed and there are no flags.
    void clear();

    // `open` is the recording open now, empty when none.
    bool addBookmark(const QString &recording, const QString &open, int second);
    bool removeBookmark(const QString &recording, const QString &open, int second);
    // False when refused: the memo box says so itself and keeps the text.
    bool saveMemo(const QString &recording, const QString &open, const QString &text);

    const std::vector<std::uint8_t> &bookmarkFlags() const { return m_bookmarkFlags; }
    const QString &memo() const { return m_memo; }  // as the index file holds it

private:
    bool setBookmark(const QString &recording, const QString &open, int second, bool on);

    PlayerViewPort &m_view;
    RecordingIndex m_index;
    std::vector<std::uint8_t> m_bookmarkFlags;
    QString m_memo;
};
