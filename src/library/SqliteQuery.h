#pragma once

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// The result of one executed statement, positioned on its current row. Move-only: assigning
// from another query transfers its statement (the old one is finalized first).
// Thread contract: use on the thread that owns the producing SqliteDatabase.
class SqliteQuery {
public:
    SqliteQuery() = default;
    SqliteQuery(sqlite3 *db, sqlite3_stmt *statement, bool atEnd, bool ownsStatement);
    SqliteQuery(SqliteQuery &&other) noexcept;
    SqliteQuery &operator=(SqliteQuery &&other) noexcept;
    SqliteQuery(const SqliteQuery &) = delete;
    SqliteQuery &operator=(const SqliteQuery &) = delete;
    ~SqliteQuery();

    bool AtEnd() const { return m_atEnd; }
    int ColumnCount() const { return m_columnCount; }
    bool HasStatement() const { return m_statement != nullptr; }

    // Steps to the next row; throws SqliteException (and drops the statement) on failure.
    void Next();
    // Text of a column of the current row; a NULL value reads as a null QString.
    QString TextColumn(int index) const;
    // Finalizes an owned statement; throws when SQLite reports an error for it.
    void Finalize();

private:
    void finalizeQuietly() noexcept;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    bool m_atEnd = true;
    int m_columnCount = 0;
    bool m_ownsStatement = false;
};
