#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text handling shared by both settings-file forms: the camera's code page (CP949),
// line splitting as the camera's line reader does it, the bracket value rule, and
// crash-safe file replacement. Pure functions apart from the file calls; any thread.
class SettingsFileText {
public:
    // Lines are at most this many bytes (line end included); longer ones are split.
    static constexpr int kMaxLineBytes = 1023;
    // Files beyond this size are not settings files; only their start is examined.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // CP949 (Windows Korean) <-> text. Invalid bytes decode to U+FFFD; characters without
    // a CP949 form encode as '?'.
    static QString decode(const QByteArray &bytes);
    static QByteArray encode(const QString &text);

    // Splits file bytes into decoded lines: CR LF counts as one line end, a line of more
    // than kMaxLineBytes bytes is returned as several lines, a last line without a line
    // end is kept, and a line stops at a NUL byte.
    static QStringList splitLines(const QByteArray &bytes);

    // Text between the first '[' and the first ']' after it, trimmed; empty when either
    // is missing.
    static QString bracketValue(const QString &line);

    // Reads the file (up to kMaxFileBytes); false when it cannot be opened.
    static bool readFile(const QString &path, QByteArray *bytes);
    // Regular file that this process may both read and write.
    static bool isReadWritable(const QString &path);
    // Writes `bytes` to a temporary file beside `path` and renames it over `path`, so an
    // interrupted write never leaves a half-written file. An existing file that is not
    // writable is refused (it stays as it is). False on any failure.
    static bool replaceFile(const QString &path, const QByteArray &bytes);
};
