#pragma once

#include "RecordingIndex.h"

#include <QString>

// The FILE argument `bookmarks` and `memo` share: an existing recording whose folder's index
// is loaded as the player loads it (created when missing, a damaged one moved aside).
class CliRecordingFile {
public:
    // 0 with `index` open and `loaded` filled; otherwise the exit status (2 for a missing file
    // or a name that is not a recording's), its message already printed.
    static int load(const QString &path, RecordingIndex &index, RecordingIndex::LoadResult &loaded);
    // Prints "norvane-cli: <message>" and returns 1, the status of a database error.
    static int databaseError(const QString &message);
};
