#include "SqliteDatabase.h"

#include "SqliteException.h"

#include <sqlite3.h>

namespace {
QString errorText(sqlite3 *db)
{
    if (!db)
        return {};
    return QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(db)));
}

// SQLite re-prepares on schema changes by itself; this only bounds the layer's own retry so a
// file whose schema keeps changing cannot spin forever.
constexpr int MaxSchemaRetries = 8;
}  // namespace

SqliteDatabase::~SqliteDatabase()
{
    if (!m_db)
        return;
    try {
        Close();
    } catch (const SqliteException &) {
        // Statements still alive: let SQLite close the handle once they are finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteDatabase::Open(const QString &path)
{
    // Callers close first; a second Open must still not leak the first handle.
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open16(path.utf16(), &db);
    if (rc != SQLITE_OK) {
        const QString message = errorText(db);
        sqlite3_close(db);  // a failed open still allocates a handle
        throw SqliteException(rc, message);
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
}

void SqliteDatabase::Close()
{
    if (!m_db)
        return;
    const int rc = sqlite3_close(m_db);
    if (rc != SQLITE_OK)
        throw SqliteException(rc, errorText(m_db));
    m_db = nullptr;
}

void SqliteDatabase::SetBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
}

SqliteQuery SqliteDatabase::Execute(const QString &sql, const QStringList &textParams)
{
    if (!m_db)
        throw SqliteException(SqliteException::LayerError, QStringLiteral("Database not open"));

    for (int attempt = 0;; ++attempt) {
        sqlite3_stmt *statement = nullptr;
        int rc = sqlite3_prepare16_v2(m_db, sql.utf16(), -1, &statement, nullptr);
        if (rc != SQLITE_OK) {
            const QString message = errorText(m_db);
            sqlite3_finalize(statement);
            throw SqliteException(rc, message);
        }
        if (!statement)  // only blanks or a comment: nothing to run
            return SqliteQuery(m_db, nullptr, true, true);

        for (int i = 0; i < textParams.size(); ++i) {
            const QString &value = textParams.at(i);
            // An empty text must stay an empty text, never NULL.
            const void *data = value.isEmpty() ? static_cast<const void *>(u"") : value.utf16();
            rc = sqlite3_bind_text16(statement, i + 1, data, int(value.size() * 2), SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) {
                const QString message = errorText(m_db);
                sqlite3_finalize(statement);
                throw SqliteException(rc, message);
            }
        }

        rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW)
            return SqliteQuery(m_db, statement, rc == SQLITE_DONE, true);

        const int finalizeRc = sqlite3_finalize(statement);
        if (finalizeRc == SQLITE_SCHEMA && attempt < MaxSchemaRetries)
            continue;
        throw SqliteException(finalizeRc != SQLITE_OK ? finalizeRc : rc, errorText(m_db));
    }
}
