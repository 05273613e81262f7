/*
 * Steps through the rows of a prepared SQLite statement and reads their columns as text. The
 * object starts at the position its creator reports through atEnd; the caller then alternates
 * TextColumn and Next until the end. Once the statement pointer is null, as after a move or a
 * failed step, reading or stepping throws.
 */
#include "CppSQLite3Query.h"

#include "CppSQLite3Exception.h"

#include <sqlite3.h>

namespace {
QString errorText(sqlite3 *db)
{
    if (!db)
        return {};
    // sqlite3_errmsg16 returns memory that SQLite may overwrite on a later call, so the text is
    // copied at once.
    return QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(db)));
}
}  // namespace

CppSQLite3Query::CppSQLite3Query(sqlite3 *db, sqlite3_stmt *statement, bool atEnd, bool ownsStatement)
    : m_db(db), m_statement(statement), m_atEnd(atEnd), m_ownsStatement(ownsStatement)
{
    m_columnCount = statement ? sqlite3_column_count(statement) : 0;
}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query &&other) noexcept
    : m_db(other.m_db), m_statement(other.m_statement), m_atEnd(other.m_atEnd),
      m_columnCount(other.m_columnCount), m_ownsStatement(other.m_ownsStatement)
{
    // Leaves the source nothing to finalize, so the statement is released once.
    other.m_statement = nullptr;
}

CppSQLite3Query &CppSQLite3Query::operator=(CppSQLite3Query &&other) noexcept
{
    if (this == &other)
        return *this;
    finalizeQuietly();
    m_db = other.m_db;
    m_statement = other.m_statement;
    m_atEnd = other.m_atEnd;
    m_columnCount = other.m_columnCount;
    m_ownsStatement = other.m_ownsStatement;
    other.m_statement = nullptr;
    return *this;
}

CppSQLite3Query::~CppSQLite3Query()
{
    finalizeQuietly();
}

void CppSQLite3Query::finalizeQuietly() noexcept
{
    try {
        Finalize();
    } catch (const CppSQLite3Exception &) {
        // The statement is gone either way; a destructor has nobody to tell.
    }
    // A statement we do not own is only forgotten.
    m_statement = nullptr;
}

void CppSQLite3Query::Next()
{
    if (!m_statement)
        throw CppSQLite3Exception(CppSQLite3Exception::LayerError, QStringLiteral("Null Virtual Machine pointer"));
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE) {
        m_atEnd = true;
        return;
    }
    if (rc == SQLITE_ROW)
        return;
    // Finalizing returns the error of the failed step, which is more exact than the step's own
    // code for statements from the older prepare calls, so it is preferred.
    const int finalizeRc = sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_atEnd = true;
    throw CppSQLite3Exception(finalizeRc != SQLITE_OK ? finalizeRc : rc, errorText(m_db));
}

QString CppSQLite3Query::TextColumn(int index) const
{
    if (!m_statement)
        throw CppSQLite3Exception(CppSQLite3Exception::LayerError, QStringLiteral("Null Virtual Machine pointer"));
    if (index < 0 || index >= m_columnCount)
        throw CppSQLite3Exception(CppSQLite3Exception::LayerError, QStringLiteral("Invalid field index requested"));
    // Past the last row SQLite's column values are undefined; read them as no value.
    if (m_atEnd)
        return {};
    const void *text = sqlite3_column_text16(m_statement, index);
    if (!text)
        return {};
    // Asked after the text call, which may convert the value to UTF-16 and so change its size.
    // Bytes are halved into code units: 10 bytes make 5.
    const int bytes = sqlite3_column_bytes16(m_statement, index);
    return QString::fromUtf16(static_cast<const char16_t *>(text), bytes / 2);
}

void CppSQLite3Query::Finalize()
{
    if (!m_statement || !m_ownsStatement)
        return;
    const int rc = sqlite3_finalize(m_statement);
    // Cleared before the throw, so the destructor cannot finalize the same statement again.
    m_statement = nullptr;
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, errorText(m_db));
}
