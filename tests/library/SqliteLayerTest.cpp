/*
 * Runs SqliteDatabase, SqliteQuery and SqliteException against real database files in a temporary
 * folder. Execute prepares a statement, binds its values, steps to the first row and hands back a
 * query that owns the statement; callers read that row and then move on with Next. Failures arrive
 * as exceptions, which the tests catch through thrown() and check by code and text. Code 1000
 * marks errors raised by the layer itself, the lower codes come from SQLite. A query that is still
 * alive keeps its connection from closing, so scopes matter in these tests.
 */
#include "LibraryFixtures.h"
#include "SqliteDatabase.h"
#include "SqliteException.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Runs fn, which must throw; returns the exception.
template <typename Fn>
SqliteException thrown(Fn &&fn)
{
    // Only SqliteException is caught; another type would pass through and fail the test by itself.
    try {
        fn();
    } catch (const SqliteException &e) {
        // Returns a copy, as the caught object ends with the handler.
        return e;
    }
    // Records the failure and carries on, because the fatal gtest macros cannot be used in a
    // function that returns a value.
    ADD_FAILURE() << "no exception";
    // No test expects code -1, so the caller's own check fails as well.
    return SqliteException(-1, {});
}

// gtest builds a new fixture for each test, so each starts with an empty folder. The connections
// are locals of the test body and close before the folder is removed.
struct SqliteLayer : ::testing::Test {
    QTemporaryDir dir;
    // The same file on each call, which is how two connections in one test come to share a
    // database.
    QString path() const { return dir.filePath(QStringLiteral("db")); }
};
}  // namespace

TEST(SqliteException, CodeNamesAndMessageFormat)
{
    // Codes are looked up whole: 261 is an extended code whose low byte is 5, yet it must not be
    // reported as SQLITE_BUSY.
    const struct {
        int code;
        const char *name;
    } names[] = {{0, "SQLITE_OK"},      {1, "SQLITE_ERROR"},       {5, "SQLITE_BUSY"},    {14, "SQLITE_CANTOPEN"},
                 {17, "SQLITE_SCHEMA"}, {25, "SQLITE_RANGE"},      {26, "UNKNOWN_ERROR"}, {100, "SQLITE_ROW"},
                 {101, "SQLITE_DONE"},  {1000, "CPPSQLITE_ERROR"}, {-1, "UNKNOWN_ERROR"}, {261, "UNKNOWN_ERROR"}};
    for (const auto &n : names)
        EXPECT_STREQ(SqliteException::CodeName(n.code), n.name) << n.code;

    const SqliteException e(26, QStringLiteral("file is not a database"));
    EXPECT_EQ(e.Message(), QStringLiteral("UNKNOWN_ERROR[26]: file is not a database"));
    // thrown() hands exceptions back by value, so a copy has to keep its full text.
    const SqliteException copy = e;
    EXPECT_EQ(copy.Message(), e.Message());
    EXPECT_STREQ(copy.what(), "UNKNOWN_ERROR[26]: file is not a database");
    // An empty message still leaves the colon and the space.
    EXPECT_EQ(SqliteException(5, {}).Message(), QStringLiteral("SQLITE_BUSY[5]: "));
}

TEST_F(SqliteLayer, LayerErrors)
{
    SqliteDatabase closed;
    auto e = thrown([&] { closed.Execute(QStringLiteral("SELECT 1")); });
    EXPECT_EQ(e.Code(), 1000);
    EXPECT_EQ(e.Message(), QStringLiteral("CPPSQLITE_ERROR[1000]: Database not open"));

    SqliteDatabase db;
    db.Open(path());
    SqliteQuery q = db.Execute(QStringLiteral("SELECT 1, 2"));
    // Columns count from 0, so with two of them 2 is the first index outside.
    EXPECT_EQ(thrown([&] { q.TextColumn(2); }).Message(),
              QStringLiteral("CPPSQLITE_ERROR[1000]: Invalid field index requested"));
    EXPECT_EQ(thrown([&] { q.TextColumn(-1); }).Code(), 1000);

    // The statement moves together with its current row: other can read column 1 at once, and q is
    // left without a statement.
    SqliteQuery other = std::move(q);
    EXPECT_EQ(other.TextColumn(1), QStringLiteral("2"));
    EXPECT_FALSE(q.HasStatement());
    EXPECT_EQ(thrown([&] { q.Next(); }).Message(),
              QStringLiteral("CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer"));
    // Index 0 would be valid, so this shows that the missing statement is noticed first.
    EXPECT_EQ(thrown([&] { q.TextColumn(0); }).Message(),
              QStringLiteral("CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer"));
    other.Finalize();
    other.Finalize();  // finalized already: nothing happens, and the destructor does nothing either
}

TEST_F(SqliteLayer, SqliteErrorsCarryTheLibraryMessage)
{
    SqliteDatabase db;
    db.Open(path());
    auto e = thrown([&] { db.Execute(QStringLiteral("SELECT * FROM nope")); });
    EXPECT_EQ(e.Code(), 1);
    EXPECT_EQ(e.Message(), QStringLiteral("SQLITE_ERROR[1]: no such table: nope"));

    // Not a database: code 26, which has no name of its own.
    const QString text = fixtures::makeFile(dir.path(), QStringLiteral("text"), QByteArray(4096, 'x'));
    SqliteDatabase notDb;
    // Opening succeeds even though the file is plain text, since SQLite does not read the header
    // until the first statement needs it. The error therefore belongs to Execute.
    notDb.Open(text);
    e = thrown([&] { notDb.Execute(QStringLiteral("SELECT * FROM sqlite_master")); });
    EXPECT_EQ(e.Code(), 26);
    EXPECT_EQ(e.Message(), QStringLiteral("UNKNOWN_ERROR[26]: file is not a database"));

    SqliteDatabase folder;
    // SQLite creates a missing file but not a missing folder.
    e = thrown([&] { folder.Open(dir.path() + QStringLiteral("/missing/db")); });
    EXPECT_EQ(e.Code(), 14);
    EXPECT_FALSE(folder.IsOpen());
}

TEST_F(SqliteLayer, RowsTransferAndBoundText)
{
    SqliteDatabase db;
    db.Open(path());
    // The encoding of a database is fixed once it has content, so it is read here before the first
    // table is made.
    EXPECT_EQ(db.Execute(QStringLiteral("PRAGMA encoding")).TextColumn(0), QStringLiteral("UTF-16le"));
    // SQLite does not enforce the declared lengths: the 20 characters of the first value below fit
    // in VARCHAR(14).
    db.Execute(QStringLiteral("CREATE TABLE t ( a VARCHAR(14), b VARCHAR(3) )"));
    EXPECT_TRUE(db.Execute(QStringLiteral("SELECT * FROM t")).AtEnd());

    // Values arrive as text exactly as given, whatever they contain.
    const QStringList values{QStringLiteral("'); DROP TABLE t; --"), QStringLiteral("005"), QString(),
                             QStringLiteral("메모 \"x\"")};
    // Each value is bound twice, once to be stored and once for typeof, which shows how it
    // arrived. The null QString must give "text" too, so it is bound as empty text and not as
    // NULL.
    for (const QString &v : values)
        db.Execute(QStringLiteral("INSERT INTO t ( a, b ) VALUES ( ?, typeof(?) )"), {v, v});

    SqliteQuery rows;
    rows = db.Execute(QStringLiteral("SELECT a, b FROM t ORDER BY rowid"));
    QStringList got;
    // Execute already stands on the first row, so the loop reads before it calls Next.
    while (!rows.AtEnd()) {
        EXPECT_EQ(rows.TextColumn(1), QStringLiteral("text"));
        got << rows.TextColumn(0);
        rows.Next();
    }
    EXPECT_EQ(got, QStringList({values[0], values[1], QString(""), values[3]}));
    EXPECT_TRUE(got[2].isEmpty());

    // Too many values for the statement's parameters is an error, not a silent drop.
    EXPECT_EQ(thrown([&] {
                  db.Execute(QStringLiteral("SELECT ?"), {QStringLiteral("1"), QStringLiteral("2")});
              }).Code(),
              25);
}

TEST_F(SqliteLayer, SchemaChangeByAnotherConnectionIsPickedUp)
{
    SqliteDatabase a;
    a.Open(path());
    a.Execute(QStringLiteral("CREATE TABLE t ( x )"));
    a.Execute(QStringLiteral("INSERT INTO t VALUES ( 1 )"));
    // The temporary query ends with this line; left alive on its row, it would hold a read lock
    // and block the ALTER below.
    EXPECT_EQ(a.Execute(QStringLiteral("SELECT * FROM t")).ColumnCount(), 1);
    fixtures::exec(path(), QStringLiteral("ALTER TABLE t ADD COLUMN y; UPDATE t SET y = 'new'"));
    SqliteQuery q = a.Execute(QStringLiteral("SELECT * FROM t"));
    // SELECT * is expanded when a statement is prepared, so two columns mean that the new schema
    // was used. The check is fatal because TextColumn(1) would throw with only one.
    ASSERT_EQ(q.ColumnCount(), 2);
    EXPECT_EQ(q.TextColumn(1), QStringLiteral("new"));
}

TEST_F(SqliteLayer, BusyTimeoutAndCloseWithLiveStatement)
{
    SqliteDatabase holder;
    holder.Open(path());
    holder.Execute(QStringLiteral("CREATE TABLE t ( x )"));
    // Locks out readers as well, so a plain SELECT on the other connection has to wait.
    holder.Execute(QStringLiteral("BEGIN EXCLUSIVE"));

    SqliteDatabase waiter;
    EXPECT_EQ(waiter.BusyTimeout(), 60000);
    // Set before Open and still in force afterwards. With the default of 60000 ms the next check
    // would block for a minute.
    waiter.SetBusyTimeout(50);
    waiter.Open(path());
    const auto e = thrown([&] { waiter.Execute(QStringLiteral("SELECT * FROM t")); });
    EXPECT_EQ(e.Code(), 5);
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("SQLITE_BUSY[5]: ")));
    holder.Execute(QStringLiteral("COMMIT"));

    {
        // With two rows the statement is still in the middle of its result, and it is not
        // finalized until the block ends.
        SqliteQuery live = waiter.Execute(QStringLiteral("SELECT 1 UNION ALL SELECT 2"));
        EXPECT_EQ(thrown([&] { waiter.Close(); }).Code(), 5);
        // The refused Close must leave the connection open, so that it can be closed once the
        // query is gone.
        EXPECT_TRUE(waiter.IsOpen());
    }
    waiter.Close();
    EXPECT_FALSE(waiter.IsOpen());
    waiter.Close();  // closing a closed connection does nothing
}
