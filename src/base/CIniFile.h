#pragma once

#include <QString>

// The application settings file: INI text with [sections] and key=value lines, found without
// regard to case. Every write re-reads the file, changes one value and replaces the file
// through a temporary file in the same folder, so a crash never leaves half a file behind.
// Window-free; not thread-safe (used by the UI thread only).
class CIniFile {
public:
    explicit CIniFile(QString path = QString());

    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }

    // The stored text, or an empty text when the file, section or key is missing.
    QString readString(const QString &section, const QString &key) const;
    // Replaces the key's value, or appends the key to its section (creating section and file
    // when missing). False when the file cannot be written; nothing else is reported.
    bool writeString(const QString &section, const QString &key, const QString &value);

    // The C library's leading-integer reading: optional blanks and sign, then digits;
    // no digits gives 0, values beyond int saturate.
    static int toInt(const QString &text);

private:
    bool replaceFile(const QByteArray &bytes) const;
    QString m_path;
};
