#pragma once

#include <QString>
#include <QStringList>

// Small helpers for building card folders and looking into index files in tests.
namespace fixtures {
// Creates the file (and its folders) under root; returns its absolute path.
QString makeFile(const QString &root, const QString &relativePath, const QByteArray &content = {});
void makeDir(const QString &root, const QString &relativePath);
bool exists(const QString &root, const QString &relativePath);

// Raw SQLite access, independent of the layer under test.
void exec(const QString &dbPath, const QString &sql);
// Rows of a query as "a|b|c", NULL shown as "NULL".
QStringList rows(const QString &dbPath, const QString &sql);

// An index file in folder (ending with '/') with both tables, made through the player's load.
void makeIndex(const QString &folder);
// Both tables, sorted, for comparing whole files.
QStringList dumpIndex(const QString &folder);
}  // namespace fixtures

namespace fixtures {
// Another process holding an exclusive lock on a database file until destroyed.
class LockHolder {
public:
    explicit LockHolder(const QString &dbPath);
    ~LockHolder();
    bool locked() const { return m_locked; }

private:
    int m_pid = -1;
    int m_release = -1;  // closing it lets the child go
    bool m_locked = false;
};
}  // namespace fixtures
