#pragma once

#include "IndexFile.h"
#include "SqliteDatabase.h"
#include "SqliteException.h"

#include <QString>

namespace testsupport {
// Makes the index file `info` of `folderPath` refuse every change to its bookmarks and memos
// with SQLite's own read-only error, as a write-protected card does. File modes cannot stand
// in for the card: the tests may run as root, whom no mode stops. Reading still works. False
// when the file could not be prepared.
inline bool refuseIndexWrites(const QString &folderPath)
{
    try {
        SqliteDatabase db;
        db.Open(IndexFile::pathIn(folderPath));
        const char *const tables[] = {"zaradod_tbl_rec_bookmark", "zaradod_tbl_rec_memo"};
        const char *const changes[] = {"INSERT", "UPDATE", "DELETE"};
        for (const char *table : tables)
            for (const char *change : changes)
                db.Execute(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN "
                                          "SELECT RAISE(ABORT, 'attempt to write a readonly database'); END")
                               .arg(QLatin1String(table), QLatin1String(change)));
        db.Close();
        return true;
    } catch (const SqliteException &) {
        return false;
    }
}
}  // namespace testsupport
