/*
 * Stamps, purges and reads the memo and bookmark rows in a folder's SQLite index file. A scan must
 * stamp first, with markSeen() or markSeenAll(), and call purgeUnseen() with the same stamp
 * afterwards: the purge deletes rows carrying a different stamp, so running it early would lose
 * notes of recordings still present. These writers go through inTransaction(), so both tables
 * change together or not at all, while read() uses a connection of its own. Folder paths must end
 * with a slash, because the file name is appended directly.
 */
#include "IndexFile.h"

#include "RecordingIndex.h"
#include "RecordingName.h"
#include "SqliteDatabase.h"
#include "SqliteException.h"

#include <QFileInfo>

namespace {
const QString stampMemo = QStringLiteral("UPDATE zaradod_tbl_rec_memo SET ReadId = ? WHERE RecId = ?");
const QString stampBookmark = QStringLiteral("UPDATE zaradod_tbl_rec_bookmark SET ReadId = ? WHERE RecId = ?");
// The same rows as one stamp per RecId, in one pass over each table.
const QString stampMemoAll =
    QStringLiteral("UPDATE zaradod_tbl_rec_memo SET ReadId = ? WHERE RecId IN ( SELECT value FROM json_each(?) )");
const QString stampBookmarkAll =
    QStringLiteral("UPDATE zaradod_tbl_rec_bookmark SET ReadId = ? WHERE RecId IN ( SELECT value FROM json_each(?) )");
const QString purgeMemo = QStringLiteral("DELETE FROM zaradod_tbl_rec_memo WHERE ReadId != ?");
const QString purgeBookmark = QStringLiteral("DELETE FROM zaradod_tbl_rec_bookmark WHERE ReadId != ?");

// Runs `work` inside begin/commit on the folder's file; on any error rolls back and closes.
template <typename Work>
bool inTransaction(const QString &folderPath, int busyTimeoutMs, Work &&work)
{
    // Success here keeps a folder without an index from being reported as a failed stamp.
    if (!IndexFile::existsIn(folderPath))
        return true;  // the scan never creates an index file
    SqliteDatabase db;
    db.SetBusyTimeout(busyTimeoutMs);
    try {
        db.Open(IndexFile::pathIn(folderPath));
        db.Execute(QStringLiteral("begin"));
        work(db);
        db.Execute(QStringLiteral("commit"));
        // Close() is inside the try as well, so false can also be returned after the commit has
        // gone through.
        db.Close();
        return true;
    } catch (const SqliteException &) {
        try {
            db.Execute(QStringLiteral("rollback"));
        } catch (const SqliteException &) {
            // No transaction left to roll back, or the file is unusable: nothing more to do.
        }
        try {
            db.Close();
        } catch (const SqliteException &) {
        }
        return false;
    }
}
}  // namespace

QString IndexFile::pathIn(const QString &folderPath)
{
    return folderPath + QStringLiteral("info");
}

QString IndexFile::backupPathIn(const QString &folderPath)
{
    return folderPath + QStringLiteral("info.bak");
}

bool IndexFile::existsIn(const QString &folderPath)
{
    return QFileInfo::exists(pathIn(folderPath));
}

bool IndexFile::markSeen(const QString &folderPath, double recId, qint32 scanStamp, int busyTimeoutMs)
{
    // The order matches the placeholders: the stamp for SET, then the RecId for WHERE.
    const QStringList params{QString::number(scanStamp), RecordingName::formatRecId(recId)};
    return inTransaction(folderPath, busyTimeoutMs, [&](SqliteDatabase &db) {
        db.Execute(stampMemo, params);
        db.Execute(stampBookmark, params);
    });
}

bool IndexFile::markSeenAll(const QString &folderPath, const std::vector<double> &recIds, qint32 scanStamp,
                            int busyTimeoutMs)
{
    // Most folders have no index: their names need no formatting.
    if (!existsIn(folderPath))
        return true;
    // RecIds are twelve digits: a JSON array of them needs no escaping.
    QString ids = QStringLiteral("[");
    // Each id takes twelve digits, two quotes and a comma, 15 in all; the 2 is for the brackets.
    ids.reserve(int(recIds.size()) * 15 + 2);
    for (size_t i = 0; i < recIds.size(); ++i) {
        if (i)
            ids += u',';
        // The quotes make json_each yield text rather than numbers. With no ids the array stays
        // "[]" and matches no row.
        ids += u'"' + RecordingName::formatRecId(recIds[i]) + u'"';
    }
    ids += u']';
    const QStringList params{QString::number(scanStamp), ids};
    return inTransaction(folderPath, busyTimeoutMs, [&](SqliteDatabase &db) {
        db.Execute(stampMemoAll, params);
        db.Execute(stampBookmarkAll, params);
    });
}

bool IndexFile::purgeUnseen(const QString &folderPath, qint32 scanStamp, int busyTimeoutMs)
{
    const QStringList params{QString::number(scanStamp)};
    return inTransaction(folderPath, busyTimeoutMs, [&](SqliteDatabase &db) {
        // The test is for difference, not age: with stamp 500, rows at 400 and at 600 both go. A
        // NULL ReadId would not match != and would stay.
        db.Execute(purgeMemo, params);
        db.Execute(purgeBookmark, params);
    });
}

IndexFile::Notes IndexFile::readFor(const QString &recordingPath, int busyTimeoutMs)
{
    const QFileInfo file(recordingPath);
    const auto parsed = RecordingName::parse(file.fileName());
    // A name that does not parse gives empty notes without touching the index. absolutePath() has
    // no trailing slash, which pathIn() needs.
    return parsed ? read(file.absolutePath() + QLatin1Char('/'), parsed->recId, busyTimeoutMs) : Notes();
}

IndexFile::Notes IndexFile::read(const QString &folderPath, double recId, int busyTimeoutMs)
{
    Notes notes;
    if (!existsIn(folderPath))
        return notes;
    const QString recIdText = RecordingName::formatRecId(recId);
    SqliteDatabase db;
    db.SetBusyTimeout(busyTimeoutMs);
    try {
        db.Open(pathIn(folderPath));
        // The statements end before the connection closes: an open one makes the close fail.
        {
            SqliteQuery memo =
                db.Execute(QStringLiteral("SELECT RecMemo FROM zaradod_tbl_rec_memo WHERE RecId = ?"), {recIdText});
            if (!memo.AtEnd())
                notes.memo = memo.TextColumn(0);
            SqliteQuery rows = db.Execute(
                QStringLiteral("SELECT TimeIndex FROM zaradod_tbl_rec_bookmark WHERE RecId = ?"), {recIdText});
            // Without an ORDER BY the bookmarks come in whatever order SQLite returns them, so
            // callers cannot count on ascending times.
            while (!rows.AtEnd()) {
                notes.bookmarkSeconds.push_back(RecordingIndex::leadingInt(rows.TextColumn(0)));
                rows.Next();
            }
        }
        db.Close();
    } catch (const SqliteException &) {
        // A failure part-way also drops a memo already read, so the caller gets either complete
        // notes or none, and cannot tell an error from a recording without notes.
        return {};
    }
    return notes;
}
