/*
 * Keeps the open recording's memo and bookmark flags in step with its index file. load() reads the
 * file through the index connection, show() then turns the result into flags and memo text, and
 * later edits go back through the same connection. An edit reaches the file first and the memory
 * and view only after it succeeds, so what is shown matches what was stored.
 */
#include "RecordingNotes.h"

#include "MemoText.h"
#include "PlayerViewPort.h"

namespace {
// A write for `recording` may go to the index file: it is the recording open now.
bool writesTo(const QString &recording, const QString &open)
{
    // Two empty names would compare equal, so the empty one is ruled out first: with nothing open,
    // nothing is written.
    return !recording.isEmpty() && recording == open;
}
}  // namespace

RecordingNotes::RecordingNotes(PlayerViewPort &view) : m_view(view)
{
}

RecordingIndex::LoadResult RecordingNotes::load(const QString &folder, double recId)
{
    return m_index.load(folder, recId);
}

void RecordingNotes::show(const RecordingIndex::LoadResult &loaded, int durationSeconds)
{
    m_memo = loaded.memo;
    m_view.setText(PlayerViewPort::Text::Memo, MemoText::shown(m_memo));
    // Assigning also wipes the flags of the recording before. A 60 s recording gets flags 0 to 59,
    // and a bookmark at 60 is dropped below.
    m_bookmarkFlags.assign(size_t(durationSeconds >= 1 ? durationSeconds : 100), 0);
    for (int second : loaded.bookmarkSeconds)
        if (second >= 0 && second < int(m_bookmarkFlags.size()))
            m_bookmarkFlags[size_t(second)] = 1;
}

void RecordingNotes::clearMemo()
{
    m_memo.clear();
    m_view.setText(PlayerViewPort::Text::Memo, QString());
}

void RecordingNotes::closeIndex()
{
    m_index.close();
}

void RecordingNotes::clear()
{
    m_index.close();
    m_bookmarkFlags.clear();
}

bool RecordingNotes::addBookmark(const QString &recording, const QString &open, int second)
{
    return setBookmark(recording, open, second, true);
}

bool RecordingNotes::removeBookmark(const QString &recording, const QString &open, int second)
{
    return setBookmark(recording, open, second, false);
}

bool RecordingNotes::setBookmark(const QString &recording, const QString &open, int second, bool on)
{
    // The range check comes before the file is touched, so a bookmark without a flag is never
    // written.
    if (!writesTo(recording, open) || second < 0 || second >= int(m_bookmarkFlags.size()))
        return false;
    if (!(on ? m_index.addBookmark(second) : m_index.removeBookmark(second))) {
        m_view.warn(on ? TextTables::BookmarkNotSaved : TextTables::BookmarkNotRemoved);
        return false;
    }
    m_bookmarkFlags[size_t(second)] = on ? 1 : 0;
    // Told last, when the flag already holds its new value.
    m_view.graphBookmarksChanged();
    return true;
}

bool RecordingNotes::saveMemo(const QString &recording, const QString &open, const QString &text)
{
    // The order matters: for another recording the index is not called at all. A refusal gives no
    // warning here, unlike a bookmark's.
    if (!writesTo(recording, open) || !m_index.saveMemo(text))
        return false;
    m_memo = MemoText::stored(text);
    m_view.setText(PlayerViewPort::Text::Memo, MemoText::shown(text));
    return true;
}
