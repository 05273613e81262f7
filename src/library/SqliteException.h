#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The one error type of the SQLite access layer: an SQLite result code (or 1000 for an
// error found by the layer itself) and the text "<code name>[<code>]: <sqlite message>".
// Thread contract: a plain value; safe to copy and read on any thread.
class SqliteException : public std::exception {
public:
    static constexpr int LayerError = 1000;

    SqliteException(int code, const QString &sqliteMessage);

    int Code() const noexcept { return m_code; }
    const QString &Message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // "SQLITE_BUSY" for 5, "CPPSQLITE_ERROR" for 1000, "UNKNOWN_ERROR" for codes without a name.
    static const char *CodeName(int code) noexcept;

private:
    int m_code = 0;
    QString m_message;
    QByteArray m_utf8;
};
