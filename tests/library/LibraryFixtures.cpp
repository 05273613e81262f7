/*
 * Helpers for tests that need real files: they build folders and files, run SQL on an index
 * directly, and turn query results into strings that are easy to compare. exec, rows and
 * LockHolder use SQLite themselves instead of going through RecordingIndex, so they can prepare or
 * check a file independently of it. LockHolder keeps a database locked from a child process for as
 * long as the object lives.
 */
#include "LibraryFixtures.h"

#include "RecordingIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace fixtures {
// Creates missing parent folders and replaces an existing file. The content is flushed when f is
// destroyed on return.
QString makeFile(const QString &root, const QString &relativePath, const QByteArray &content)
{
    const QString path = QDir(root).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
    return path;
}

void makeDir(const QString &root, const QString &relativePath)
{
    EXPECT_TRUE(QDir().mkpath(QDir(root).filePath(relativePath)));
}

bool exists(const QString &root, const QString &relativePath)
{
    return QFileInfo::exists(QDir(root).filePath(relativePath));
}

// Creates the database if it is missing, unlike rows(). A failed ASSERT returns from this function
// only; the calling test runs on.
void exec(const QString &dbPath, const QString &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

QStringList rows(const QString &dbPath, const QString &sql)
{
    QStringList out;
    sqlite3 *db = nullptr;
    // Without the CREATE flag a missing file is reported instead of being made. Write access lets
    // SQLite roll back a journal left by a killed writer.
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << dbPath.toStdString();
        return out;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
        sqlite3_close(db);
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cols;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // Numbers arrive converted to text, and a null pointer stands for SQL NULL. The buffer
            // lasts only until the next step, hence the copy.
            const unsigned char *t = sqlite3_column_text(st, i);
            cols << (t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QStringLiteral("NULL"));
        }
        out << cols.join(u'|');
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

void makeIndex(const QString &folder)
{
    RecordingIndex index;
    // Any RecId: the fixture's caller deletes or adds the rows it wants.
    const auto loaded = index.load(folder, 0);
    ASSERT_FALSE(loaded.recoveryFailed);
    index.close();
    // Load adds a memo row for RecId 0; deleting it leaves both tables empty.
    exec(folder + QStringLiteral("info"), QStringLiteral("DELETE FROM zaradod_tbl_rec_memo"));
}

QStringList dumpIndex(const QString &folder)
{
    const QString path = folder + QStringLiteral("info");
    QStringList all = rows(path, QStringLiteral("SELECT 'memo', * FROM zaradod_tbl_rec_memo"));
    all += rows(path, QStringLiteral("SELECT 'bookmark', * FROM zaradod_tbl_rec_bookmark"));
    // Sorting makes dumps comparable whatever order the rows were written in; the leading tag
    // keeps the tables apart.
    all.sort();
    return all;
}
}  // namespace fixtures

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fixtures {
// Returns once the child has reported. If fork or the lock fails, the read yields no byte or a 0,
// and m_locked becomes false.
LockHolder::LockHolder(const QString &dbPath)
{
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0)
        return;
    const QByteArray path = dbPath.toUtf8();
    m_pid = fork();
    if (m_pid == 0) {
        close(ready[0]);
        // If the child kept this write end, its read below would never see the parent close the
        // pipe.
        close(release[1]);
        sqlite3 *db = nullptr;
        char ok = 0;
        if (sqlite3_open(path.constData(), &db) == SQLITE_OK
            && sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK)
            ok = 1;
        (void)!write(ready[1], &ok, 1);
        char c;
        (void)!read(release[0], &c, 1);  // returns when the parent closes its end
        // Ending the process drops the lock; the open transaction has changed nothing.
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    m_release = release[1];
    char ok = 0;
    m_locked = read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
}

// Closing the pipe must precede the wait, or both processes would wait for each other. After
// waitpid the lock is gone.
LockHolder::~LockHolder()
{
    if (m_release >= 0)
        close(m_release);
    if (m_pid > 0) {
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}
}  // namespace fixtures
