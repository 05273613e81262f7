/*
 * Walks the rows of a statement that has already been stepped once, and finalizes it when it is
 * owned. The caller reads columns, calls Next() and stops once the end flag is set; a failed step
 * drops the statement. Moving passes on the statement pointer, so a single object ends up
 * finalizing it.
 */
#include "SqliteQuery.h"

#include "SqliteException.h"

#include <sqlite3.h>

namespace {
QString errorText(sqlite3 *db)
{
    if (!db)
        return {};
    return QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(db)));
}
}  // namespace

SqliteQuery::SqliteQuery(sqlite3 *db, sqlite3_stmt *statement, bool atEnd, bool ownsStatement)
    : m_db(db), m_statement(statement), m_atEnd(atEnd), m_ownsStatement(ownsStatement)
{
    m_columnCount = statement ? sqlite3_column_count(statement) : 0;
}

SqliteQuery::SqliteQuery(SqliteQuery &&other) noexcept
    : m_db(other.m_db),
      m_statement(other.m_statement),
      m_atEnd(other.m_atEnd),
      m_columnCount(other.m_columnCount),
      m_ownsStatement(other.m_ownsStatement)
{
    // With a null pointer the source's destructor does nothing, so the statement is not finalized
    // twice.
    other.m_statement = nullptr;
}

SqliteQuery &SqliteQuery::operator=(SqliteQuery &&other) noexcept
{
    if (this == &other)
        return *this;
    // The old statement must go before its pointer is overwritten, or it would leak; an error from
    // it is swallowed.
    finalizeQuietly();
    m_db = other.m_db;
    m_statement = other.m_statement;
    m_atEnd = other.m_atEnd;
    m_columnCount = other.m_columnCount;
    m_ownsStatement = other.m_ownsStatement;
    other.m_statement = nullptr;
    return *this;
}

SqliteQuery::~SqliteQuery()
{
    finalizeQuietly();
}

void SqliteQuery::finalizeQuietly() noexcept
{
    try {
        Finalize();
    } catch (const SqliteException &) {
        // The statement is gone either way; a destructor has nobody to tell.
    }
    // A statement we do not own is only forgotten.
    m_statement = nullptr;
}

void SqliteQuery::Next()
{
    if (!m_statement)
        throw SqliteException(SqliteException::LayerError, QStringLiteral("Null Virtual Machine pointer"));
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE) {
        m_atEnd = true;
        return;
    }
    if (rc == SQLITE_ROW)
        return;
    const int finalizeRc = sqlite3_finalize(m_statement);
    // The pointer is dangling now. Clearing it makes a later Next() throw the layer's own error
    // instead of stepping freed memory.
    m_statement = nullptr;
    m_atEnd = true;
    throw SqliteException(finalizeRc != SQLITE_OK ? finalizeRc : rc, errorText(m_db));
}

QString SqliteQuery::TextColumn(int index) const
{
    if (!m_statement)
        throw SqliteException(SqliteException::LayerError, QStringLiteral("Null Virtual Machine pointer"));
    if (index < 0 || index >= m_columnCount)
        throw SqliteException(SqliteException::LayerError, QStringLiteral("Invalid field index requested"));
    // Past the last row SQLite's column values are undefined; read them as no value.
    if (m_atEnd)
        return {};
    const void *text = sqlite3_column_text16(m_statement, index);
    if (!text)
        return {};
    // The byte count is asked for after the text, when the value is already in UTF-16; "abc" gives
    // 6 bytes, hence 3 code units.
    const int bytes = sqlite3_column_bytes16(m_statement, index);
    return QString::fromUtf16(static_cast<const char16_t *>(text), bytes / 2);
}

void SqliteQuery::Finalize()
{
    if (!m_statement || !m_ownsStatement)
        return;
    const int rc = sqlite3_finalize(m_statement);
    // Cleared before the possible throw, so a repeated call or the destructor returns early above.
    m_statement = nullptr;
    if (rc != SQLITE_OK)
        throw SqliteException(rc, errorText(m_db));
}
