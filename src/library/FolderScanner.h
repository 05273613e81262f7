#pragma once

#include "CRecListData.h"
#include "RecordingRecord.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// The scan of a recording folder: walks it and three levels of sub-folders for recording
// names, prunes empty folders below it (never the chosen folder itself), builds the
// RecId-ordered list and keeps every folder's index file in step (stamp what is present, purge
// what is gone). A reading scan (`upkeep` off) only lists: nothing on the disk changes.
// Other cameras' cards: a name without a kind takes it from a kind folder (Normal, Event, EMR,
// RO, Parking, Movie) at the root or in DCIM, a Photo folder there is not walked, and a front
// file and its rear (RecordingRecord::hasRear) make one record, the front's; every file's RecId
// is still stamped in its folder's index.
// Thread contract: runs wholly on the calling thread (a worker is fine); touches no globals.
// The progress callback is called on that thread; the cancel flag may be set from any thread.
class FolderScanner {
public:
    // PerFolder stamps all of a folder's recordings in one transaction; PerRecording opens and
    // commits once per recording. Both leave the same rows; PerRecording is far slower.
    enum class Marking { PerFolder, PerRecording };

    struct Options {
        int busyTimeoutMs = 60000;
        Marking marking = Marking::PerFolder;
        // Folders and recordings seen so far; called after each folder and while stamping.
        std::function<void(int folders, int recordings)> progress;
        const std::atomic<bool> *cancel = nullptr;
        // Normally the current time; fixed by callers that need a known stamp.
        std::optional<qint32> scanStamp;
        // Off: no pruning, stamping or purging (a tool that only reports what is there).
        bool upkeep = true;
    };

    struct Result {
        std::vector<RecordingRecord> recordings;  // ascending RecId, ties in scan order; rears folded in
        qint32 scanStamp = 0;
        int folders = 0;         // folders walked
        bool cancelled = false;  // then recordings is empty and no row was purged
        // Folders (relative, "" for the recording folder) whose listing failed part-way:
        // they were neither pruned nor purged.
        QStringList unreadableFolders;
        // Folders whose stamping failed (locked, damaged): not purged either.
        QStringList unstampedFolders;
    };

    static Result scanRecordingFolder(const QString &folderPath, const Options &options);
    static Result scanRecordingFolder(const QString &folderPath) { return scanRecordingFolder(folderPath, Options{}); }

    // The walk alone (pruning included unless `upkeep` is off; rear files not folded), for callers that want the raw
    // entries.
    static std::vector<CRecListData> collect(const QString &folderPath, const Options &options, Result &result);

    static constexpr int MaxDepth = 3;
    static constexpr int MaxSubFolderNameLength = 16;
};
