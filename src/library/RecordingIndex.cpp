/*
 * Keeps one SQLite connection to a folder's index file and serves the current recording's memo and
 * bookmarks through it. load() must come first: it sets the RecId that later statements bind, and
 * reuses the connection when folder and file are unchanged; otherwise it opens the file and, on an
 * error, tries to repair it. m_usable records whether that succeeded, and run(), which carries out
 * the edits, refuses to work without it.
 */
#include "RecordingIndex.h"

#include "IndexFile.h"
#include "MemoText.h"
#include "RecordingName.h"
#include "SqliteDatabase.h"
#include "SqliteException.h"

#include <QFile>

#include <limits>

#include <sys/stat.h>

namespace {
const QString createBookmarkTable = QStringLiteral(
    "CREATE TABLE zaradod_tbl_rec_bookmark ( RecId VARCHAR(14), TimeIndex VARCHAR(3) NOT NULL, ReadId VARCHAR(12) )");
const QString createMemoTable =
    QStringLiteral("CREATE TABLE zaradod_tbl_rec_memo ( RecId VARCHAR(14), RecMemo VARCHAR(300), ReadId VARCHAR(12) )");
// Both readers take the value from column 1, so the column order in the CREATE statements above
// matters.
const QString selectMemo = QStringLiteral("SELECT * from zaradod_tbl_rec_memo WHERE RecId = ?");
const QString insertMemo = QStringLiteral("INSERT INTO zaradod_tbl_rec_memo ( RecId, RecMemo ) VALUES ( ?, '' )");
const QString updateMemo = QStringLiteral("UPDATE zaradod_tbl_rec_memo SET RecMemo = ? WHERE RecId = ?");
const QString selectBookmarks = QStringLiteral("SELECT * from zaradod_tbl_rec_bookmark WHERE RecId = ?");
const QString insertBookmark =
    QStringLiteral("INSERT INTO zaradod_tbl_rec_bookmark ( RecId, TimeIndex, ReadId ) VALUES ( ?, ?, '' )");
const QString deleteBookmark = QStringLiteral("DELETE FROM zaradod_tbl_rec_bookmark WHERE RecId = ? AND TimeIndex = ?");

constexpr int NotADatabase = 26;

// Bookmarks are matched as text, so adding and removing must share one format: 7 becomes "007".
QString timeIndexText(int second)
{
    return QString::asprintf("%03d", second);
}
}  // namespace

RecordingIndex::RecordingIndex(int busyTimeoutMs) : m_db(std::make_unique<SqliteDatabase>())
{
    m_db->SetBusyTimeout(busyTimeoutMs);
}

// Defined here, where SqliteDatabase is a complete type, as unique_ptr needs for deletion.
RecordingIndex::~RecordingIndex() = default;

bool RecordingIndex::isOpen() const
{
    return m_db->IsOpen();
}

void RecordingIndex::close()
{
    m_usable = false;
    m_openedFile = {};
    try {
        m_db->Close();
    } catch (const SqliteException &e) {
        m_lastError = e.Message();
        // Replace the object: its destructor hands the handle back to SQLite for good.
        const int timeout = m_db->BusyTimeout();
        m_db = std::make_unique<SqliteDatabase>();
        m_db->SetBusyTimeout(timeout);
    }
}

RecordingIndex::LoadResult RecordingIndex::load(const QString &folderPath, double recId)
{
    m_recIdText = RecordingName::formatRecId(recId);
    const QString file = IndexFile::pathIn(folderPath);
    // Another recording of the same folder keeps the connection: opening the file and reading
    // its schema again is most of a load. A file replaced since, or gone with its card, gets a
    // new connection, and so does any error on the kept one.
    if (m_usable && folderPath == m_folderPath && m_openedFile.valid() && m_openedFile == FileIdentity::of(file)) {
        m_lastError.clear();
        // Local to this attempt: rows read before an error are dropped with it, and the full load
        // below starts empty.
        LoadResult result;
        try {
            readMemo(result);
            readBookmarks(result);
            return result;
        } catch (const SqliteException &) {
        }
    }

    LoadResult result;
    close();
    m_folderPath = folderPath;
    m_lastError.clear();

    try {
        m_db->Open(file);
        // A missing table shows up at this first query, so it shares the try with Open() and leads
        // to the same repair.
        readMemo(result);
    } catch (const SqliteException &e) {
        m_lastError = e.Message();
        recreateIndexFile(e.Code(), result);
        if (result.recoveryFailed) {
            result.error = m_lastError;
            return result;
        }
    }
    m_usable = true;
    // Taken after opening, since the file may only now have been created, or replaced by the
    // repair.
    m_openedFile = FileIdentity::of(file);

    try {
        // A failure here does not fail the load: the memo stays usable, with no bookmarks and
        // bookmarksLoaded false.
        readBookmarks(result);
    } catch (const SqliteException &e) {
        m_lastError = e.Message();
        result.bookmarkSeconds.clear();
    }
    result.error = m_lastError;
    return result;
}

void RecordingIndex::readMemo(LoadResult &result)
{
    SqliteQuery memo = m_db->Execute(selectMemo, {m_recIdText});
    // saveMemo() only updates, so a recording without a row gets one here; otherwise its text
    // would go nowhere.
    if (memo.AtEnd())
        m_db->Execute(insertMemo, {m_recIdText});
    else
        result.memo = memo.TextColumn(1);
    result.memoLoaded = true;
}

void RecordingIndex::readBookmarks(LoadResult &result)
{
    SqliteQuery rows = m_db->Execute(selectBookmarks, {m_recIdText});
    while (!rows.AtEnd()) {
        result.bookmarkSeconds.push_back(leadingInt(rows.TextColumn(1)));
        rows.Next();
    }
    result.bookmarksLoaded = true;
}

// A failed stat gives zeros, which valid() rejects, so load() then opens the file anew.
RecordingIndex::FileIdentity RecordingIndex::FileIdentity::of(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

void RecordingIndex::recreateIndexFile(int code, LoadResult &result)
{
    // Set before the attempt, so it stays true on failure; recoveryFailed tells how it ended.
    result.recovered = true;
    try {
        if (code == NotADatabase) {
            m_db->Close();
            const QString path = IndexFile::pathIn(m_folderPath);
            const QString backup = IndexFile::backupPathIn(m_folderPath);
            // QFile::copy() does not overwrite, so an older backup has to go first.
            QFile::remove(backup);
            // Without a copy of the user's file, leave it in place rather than lose it.
            if (!QFile::copy(path, backup))
                throw SqliteException(SqliteException::LayerError, QStringLiteral("Cannot back up ") + path);
            result.backupMade = true;
            if (!QFile::remove(path))
                throw SqliteException(SqliteException::LayerError, QStringLiteral("Cannot remove ") + path);
            m_db->Open(path);
        }
        // For other codes the file is kept and only the tables are added. CREATE TABLE fails if
        // one is already there, which ends in recoveryFailed with the existing rows untouched.
        m_db->Execute(createBookmarkTable);
        m_db->Execute(createMemoTable);
        m_db->Execute(insertMemo, {m_recIdText});
        result.memoLoaded = true;
        result.memo.clear();
    } catch (const SqliteException &e) {
        m_lastError = e.Message();
        result.recoveryFailed = true;
        result.memoLoaded = false;
        result.memo.clear();
    }
}

// True means the statement ran without an error, not that a row changed.
bool RecordingIndex::run(const QString &sql, const QStringList &params)
{
    if (!m_usable)
        return false;
    try {
        m_db->Execute(sql, params);
        return true;
    } catch (const SqliteException &e) {
        m_lastError = e.Message();
        return false;
    }
}

bool RecordingIndex::addBookmark(int second)
{
    return run(insertBookmark, {m_recIdText, timeIndexText(second)});
}

// Removes every row of this recording with this time, so a bookmark added twice goes in one call.
bool RecordingIndex::removeBookmark(int second)
{
    return run(deleteBookmark, {m_recIdText, timeIndexText(second)});
}

bool RecordingIndex::saveMemo(const QString &text)
{
    return run(updateMemo, {MemoText::stored(text), m_recIdText});
}

int RecordingIndex::leadingInt(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || (text.at(i) >= u'\t' && text.at(i) <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    long long value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        value = value * 10 + (text.at(i).unicode() - u'0');
        // Tested after each digit, so value stays far below the long long limit. "-2147483648"
        // stops here too and still gives the right minimum.
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}
