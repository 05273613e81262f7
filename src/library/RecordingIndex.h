#pragma once

#include <QString>

#include <memory>
#include <vector>

class SqliteDatabase;

// The player's connection to the index file of the playing recording's folder: loading its
// memo and bookmarks (repairing the file when needed), adding and removing bookmarks and saving
// the memo. The connection stays open from load() until close() or a load() in another folder.
// Thread contract: one thread at a time, never shared at once (the player loads it on a worker
// while the engine opens, then uses it on its own thread).
class RecordingIndex {
public:
    struct LoadResult {
        QString memo;                      // empty when none
        std::vector<int> bookmarkSeconds;  // TimeIndex values, in stored order
        bool memoLoaded = false;           // memo read, or its row created
        bool bookmarksLoaded = false;
        bool recovered = false;       // the file was repaired (tables created)
        bool backupMade = false;      // a non-database file was moved aside to info.bak
        bool recoveryFailed = false;  // play without bookmarks and memo
        QString error;                // last database error text, for diagnostics only
    };

    explicit RecordingIndex(int busyTimeoutMs = 60000);
    ~RecordingIndex();
    RecordingIndex(const RecordingIndex &) = delete;
    RecordingIndex &operator=(const RecordingIndex &) = delete;

    // folderPath is the recording's folder, ending with '/'. A missing file is created.
    LoadResult load(const QString &folderPath, double recId);
    // False on a database error (nothing changed) or when the last load could not be repaired.
    bool addBookmark(int second);
    bool removeBookmark(int second);
    // The text is bound as a value: quotes and any other characters are stored as typed.
    // Any line ends in `text` are stored as CR LF.
    bool saveMemo(const QString &text);
    // Closes the connection; errors are swallowed.
    void close();

    bool isOpen() const;
    QString lastError() const { return m_lastError; }

    // The leading integer of a stored text ("012" -> 12, "7x" -> 7, "x" -> 0), as C's atoi.
    static int leadingInt(const QString &text);

private:
    // Which file the connection has open: a different one under the same name is another file.
    struct FileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        bool valid() const { return inode != 0; }
        bool operator==(const FileIdentity &) const = default;
        static FileIdentity of(const QString &path);
    };

    void readMemo(LoadResult &result);
    void readBookmarks(LoadResult &result);
    void recreateIndexFile(int code, LoadResult &result);
    bool run(const QString &sql, const QStringList &params);

    std::unique_ptr<SqliteDatabase> m_db;
    QString m_folderPath;
    QString m_recIdText;
    FileIdentity m_openedFile;
    bool m_usable = false;
    QString m_lastError;
};
