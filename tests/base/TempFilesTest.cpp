/*
 * Runs the temporary-folder helper on real directories that vanish with each test. A resource is
 * copied out alone or from a table of entries, and the files on disk are then compared with what
 * was asked for. Deletion is checked from the other side: the names the class itself lists are
 * created first, then removed by one call. The failures are made with a folder under a file's name
 * or a resource path that does not exist, so they strike root as well.
 */
#include "TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TempFiles, WriterCopiesResourceAndReplacesExistingFile)
{
    QTemporaryDir dir;
    TempFiles files(dir.filePath(QStringLiteral("temp")));
    ASSERT_TRUE(files.ensureFolder());
    // Qt reports the owner's rights a second time as the User bits when the running user owns the
    // folder, so both groups are listed. The comparison is exact: a single right for group or
    // others fails it.
    EXPECT_EQ(QFileInfo(files.folder()).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                           | QFileDevice::WriteUser | QFileDevice::ExeUser);

    QFile old(files.path(QStringLiteral("_map.html")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // At 53 bytes this is longer than the 23-byte resource, so a copy that did not truncate would
    // leave a tail behind the new page.
    old.write("an older and longer page that must disappear entirely");
    old.close();

    ASSERT_TRUE(files.writeResourceFile(QStringLiteral("_map.html"), QStringLiteral(":/testdata/page.html")));
    QFile f(files.path(QStringLiteral("_map.html")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<html>test page</html>\n"));

    EXPECT_FALSE(files.writeResourceFile(QStringLiteral("_x.png"), QStringLiteral(":/no/such/resource")));
    EXPECT_FALSE(QFile::exists(files.path(QStringLiteral("_x.png"))));
}

TEST(TempFiles, ExtractionSkipsWhatCannotBeWrittenAndKeepsGoing)
{
    QTemporaryDir dir;
    TempFiles files(dir.filePath(QStringLiteral("a/b/temp/")));
    // A folder standing where a file should go cannot be written; the entries after it still are.
    QDir().mkpath(files.path(QStringLiteral("_one.html")));
    const TempFiles::Entry entries[] = {
        {"_one.html", 1, ":/testdata/page.html"},
        {"_two.html", 2, ":/no/such/resource"},
        {"_three.html", 3, ":/testdata/page.html"},
    };
    // The result counts the files written, not the entries tried: the first is blocked by the
    // folder, the second has no resource, the third succeeds.
    EXPECT_EQ(files.extract(entries), 1);
    EXPECT_TRUE(QFileInfo(files.path(QStringLiteral("_three.html"))).isFile());
    EXPECT_FALSE(QFile::exists(files.path(QStringLiteral("_two.html"))));
}

TEST(TempFiles, DeletionRemovesEverythingItOwnsAndStopsAtAFailureSilently)
{
    QTemporaryDir dir;
    TempFiles files(dir.filePath(QStringLiteral("temp")));
    ASSERT_TRUE(files.ensureFolder());
    QStringList owned;
    for (const TempFiles::Entry &e : TempFiles::reportImages())
        owned << QString::fromLatin1(e.fileName);
    for (const char *name : TempFiles::reportOutputs())
        owned << QString::fromLatin1(name);
    // Six images and five outputs; a name added to either list has to be counted here too.
    ASSERT_EQ(owned.size(), 11);
    for (const QString &name : owned) {
        QFile f(files.path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // One that cannot be deleted (even by root): a non-empty folder under a file's name.
    QFile::remove(files.path(QStringLiteral("_dot.gif")));
    QDir().mkpath(files.path(QStringLiteral("_dot.gif/inner")));
    QFile unrelated(files.path(QStringLiteral("user-notes.txt")));
    ASSERT_TRUE(unrelated.open(QIODevice::WriteOnly));

    files.deleteReportFiles();
    files.deleteReportFiles();  // again: missing files are skipped silently

    // The one failure must not shield the other ten, wherever _dot.gif stands in the order of
    // deletion.
    for (const QString &name : owned) {
        if (name != QLatin1String("_dot.gif")) {
            EXPECT_FALSE(QFile::exists(files.path(name))) << qPrintable(name);
        }
    }
    EXPECT_TRUE(QFileInfo(files.path(QStringLiteral("_dot.gif"))).isDir());
    EXPECT_TRUE(QFile::exists(files.path(QStringLiteral("user-notes.txt"))));
    EXPECT_TRUE(QFileInfo(files.folder()).isDir());  // the folder itself stays
}

TEST(TempFiles, ReportImagesAreSix)
{
    EXPECT_EQ(TempFiles::reportImages().size(), 6u);
}
