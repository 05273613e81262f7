/*
 * Turns an SQLite result code and its message into an exception whose full text is built once, in
 * the constructor, and afterwards only read.
 */
#include "SqliteException.h"

SqliteException::SqliteException(int code, const QString &sqliteMessage) : m_code(code)
{
    // The message goes in last, so a percent sign inside it is not taken for a placeholder: code 5
    // with "locked" gives "SQLITE_BUSY[5]: locked".
    m_message = QStringLiteral("%1[%2]: %3").arg(QLatin1String(CodeName(code))).arg(code).arg(sqliteMessage);
    m_utf8 = m_message.toUtf8();
}

const char *SqliteException::CodeName(int code) noexcept
{
    // Only the primary codes up to 25 have names; 26 (not a database) deliberately does not.
    static const char *const names[] = {
        "SQLITE_OK",       "SQLITE_ERROR",      "SQLITE_INTERNAL", "SQLITE_PERM",      "SQLITE_ABORT", "SQLITE_BUSY",
        "SQLITE_LOCKED",   "SQLITE_NOMEM",      "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR", "SQLITE_CORRUPT",
        "SQLITE_NOTFOUND", "SQLITE_FULL",       "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",  "SQLITE_EMPTY", "SQLITE_SCHEMA",
        "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT", "SQLITE_MISMATCH", "SQLITE_MISUSE",    "SQLITE_NOLFS", "SQLITE_AUTH",
        "SQLITE_FORMAT",   "SQLITE_RANGE",
    };
    // Negative codes and extended codes such as 261 miss the table and end as UNKNOWN_ERROR.
    if (code >= 0 && code < int(sizeof names / sizeof names[0]))
        return names[code];
    switch (code) {
    case 100: return "SQLITE_ROW";
    case 101: return "SQLITE_DONE";
    case LayerError: return "CPPSQLITE_ERROR";
    default: return "UNKNOWN_ERROR";
    }
}
