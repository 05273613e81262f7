#pragma once

#include <QString>

#include <vector>

// The per-folder index file `info` as the folder scan keeps it: stamping the rows of
// recordings that are present and purging the rest. Every database error is rolled back and
// swallowed; the return value only tells the scan whether the file is now in step.
// Thread contract: any thread; each call opens and closes its own connection.
class IndexFile {
public:
    static constexpr const char *MemoTable = "zaradod_tbl_rec_memo";
    static constexpr const char *BookmarkTable = "zaradod_tbl_rec_bookmark";

    // folderPath ends with '/'.
    static QString pathIn(const QString &folderPath);
    static QString backupPathIn(const QString &folderPath);
    static bool existsIn(const QString &folderPath);

    // One recording in its own open/begin/commit/close. True when there is no file or the
    // stamp was committed.
    static bool markSeen(const QString &folderPath, double recId, qint32 scanStamp, int busyTimeoutMs);
    // Every recording of the folder in one open and one transaction: the same rows as calling
    // markSeen for each, at one commit's cost.
    static bool markSeenAll(const QString &folderPath, const std::vector<double> &recIds, qint32 scanStamp,
                            int busyTimeoutMs);
    // A recording's memo and bookmarks (TimeIndex values, in stored order), read without
    // writing anything: no file is created and no row added. Empty when there is no file or it
    // cannot be read.
    struct Notes {
        QString memo;
        std::vector<int> bookmarkSeconds;
    };
    static Notes read(const QString &folderPath, double recId, int busyTimeoutMs);
    // The same for a recording file: its folder's index, keyed by the RecId its name gives
    // (empty for a name that is not a recording's).
    static Notes readFor(const QString &recordingPath, int busyTimeoutMs);
    // Deletes the rows whose ReadId is not this scan's stamp (NULL ReadIds survive).
    static bool purgeUnseen(const QString &folderPath, qint32 scanStamp, int busyTimeoutMs);
};
