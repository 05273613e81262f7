#pragma once

#include "SqliteQuery.h"

#include <QString>
#include <QStringList>

struct sqlite3;

// A connection to one SQLite database file. Every failure throws SqliteException.
// Thread contract: one thread at a time; each thread (scan worker, player) uses its own object.
class SqliteDatabase {
public:
    static constexpr int DefaultBusyTimeoutMs = 60000;

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Opens (creating when missing, with UTF-16 text) and applies the busy time-out.
    // Callers close first; an open connection is released without its errors being reported.
    void Open(const QString &path);
    // Closes an open connection; on failure throws and the connection stays open.
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // Stored and applied on every Open (and at once when open).
    void SetBusyTimeout(int milliseconds);
    int BusyTimeout() const { return m_busyTimeoutMs; }

    // Prepares and steps once. Each entry of textParams is bound, as text, to the next "?"
    // of the statement: values never become part of the SQL text.
    SqliteQuery Execute(const QString &sql, const QStringList &textParams = {});

private:
    sqlite3 *m_db = nullptr;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
};
