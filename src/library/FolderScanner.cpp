#include "FolderScanner.h"

#include "IndexFile.h"
#include "RecordingName.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString withSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

QString prefixOf(const QString &subFolder)
{
    return subFolder.isEmpty() ? QString() : subFolder + u'/';
}

bool cancelled(const FolderScanner::Options &options)
{
    return options.cancel && options.cancel->load(std::memory_order_relaxed);
}

enum class EntryType { Directory, LinkedDirectory, File };

EntryType typeOf(const QByteArray &folder, const dirent *entry)
{
    if (entry->d_type == DT_DIR)
        return EntryType::Directory;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return EntryType::File;
    const QByteArray path = folder + entry->d_name;
    struct stat st {};
    if (lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return EntryType::Directory;
    // A link to a folder counts as a sub-folder but is not followed: the walk stays on the card.
    if (stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return EntryType::LinkedDirectory;
    return EntryType::File;
}

struct Walk {
    const FolderScanner::Options &options;
    FolderScanner::Result &result;
    std::vector<CRecListData> entries;

    void report()
    {
        if (options.progress)
            options.progress(result.folders, int(entries.size()));
    }

    // folder: native path ending with '/'.
    void collectFolder(const QByteArray &folder, const QString &subFolder, int depth)
    {
        if (cancelled(options)) {
            result.cancelled = true;
            return;
        }
        DIR *dir = opendir(folder.constData());
        ++result.folders;
        if (!dir) {
            result.unreadableFolders.append(subFolder);
            report();
            return;
        }
        QString dedupKey;
        bool anyEntry = false;
        bool listingFailed = false;
        int seen = 0;
        for (;;) {
            if ((++seen & 255) == 0 && cancelled(options)) {
                result.cancelled = true;
                break;
            }
            errno = 0;
            const dirent *entry = readdir(dir);
            if (!entry) {
                listingFailed = errno != 0;
                break;
            }
            const char *raw = entry->d_name;
            if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
                continue;
            const QString name = QFile::decodeName(raw);
            const EntryType type = typeOf(folder, entry);
            if (type != EntryType::File) {
                anyEntry = true;
                if (type == EntryType::LinkedDirectory || name.size() > FolderScanner::MaxSubFolderNameLength
                    || depth >= FolderScanner::MaxDepth)
                    continue;
                const QString child = subFolder.isEmpty() ? name : subFolder + u'/' + name;
                collectFolder(folder + raw + '/', child, depth + 1);
                if (result.cancelled)
                    break;
                continue;
            }
            if (!RecordingName::isAccepted(name))
                continue;
            const QString stem = name.left(name.size() - 4);
            if (stem == dedupKey)
                continue;
            dedupKey = stem.startsWith(u'H') ? stem.mid(1) : stem;
            entries.push_back({subFolder, name});
            anyEntry = true;
        }
        closedir(dir);

        if (listingFailed)
            result.unreadableFolders.append(subFolder);
        // Prune only after a complete listing that found nothing at all. The folder the user
        // chose stays, empty or not: only its stale index goes.
        if (options.upkeep && !anyEntry && !listingFailed && !result.cancelled) {
            unlink((folder + "info").constData());
            if (depth > 0)
                rmdir(folder.constData());
        }
        report();
    }
};

// Stamps every present recording in its folder's index, then purges the rows of the ones
// gone. False when cancelled part-way.
bool keepIndexFiles(const QString &root, const std::vector<CRecListData> &entries,
                    const std::vector<RecordingRecord> &records, const FolderScanner::Options &options,
                    FolderScanner::Result &result)
{
    // Folders in order of their first entry, each with its recordings' RecIds in scan order.
    std::vector<std::pair<QString, std::vector<double>>> folders;
    QHash<QString, size_t> folderIndex;
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString &sub = entries[i].subFolder;
        auto it = folderIndex.constFind(sub);
        if (it == folderIndex.constEnd()) {
            it = folderIndex.insert(sub, folders.size());
            folders.push_back({sub, {}});
        }
        folders[*it].second.push_back(records[i].recId);
    }

    // Every stamp precedes every purge, so a folder's stamps can share one transaction.
    for (const auto &[sub, recIds] : folders) {
        if (cancelled(options)) {
            result.cancelled = true;
            return false;
        }
        const QString folder = root + prefixOf(sub);
        bool ok = true;
        if (options.marking == FolderScanner::Marking::PerFolder) {
            ok = IndexFile::markSeenAll(folder, recIds, result.scanStamp, options.busyTimeoutMs);
        } else {
            for (double recId : recIds)
                ok = IndexFile::markSeen(folder, recId, result.scanStamp, options.busyTimeoutMs) && ok;
        }
        if (!ok)
            result.unstampedFolders.append(sub);
        // Everything is seen by now; the call lets a window repaint during long stamping.
        if (options.progress)
            options.progress(result.folders, int(entries.size()));
    }

    // A purge after a failed listing or a failed stamp would delete rows of recordings that are
    // still on the card.
    auto purge = [&](const QString &sub) {
        if (result.unreadableFolders.contains(sub) || result.unstampedFolders.contains(sub))
            return;
        IndexFile::purgeUnseen(root + prefixOf(sub), result.scanStamp, options.busyTimeoutMs);
    };
    purge(QString());
    for (const auto &folder : folders) {
        if (!folder.first.isEmpty())
            purge(folder.first);
    }

    return true;
}
}  // namespace

std::vector<CRecListData> FolderScanner::collect(const QString &folderPath, const Options &options, Result &result)
{
    Walk walk{options, result, {}};
    walk.collectFolder(QFile::encodeName(withSlash(folderPath)), QString(), 0);
    return std::move(walk.entries);
}

FolderScanner::Result FolderScanner::scanRecordingFolder(const QString &folderPath, const Options &options)
{
    Result result;
    result.scanStamp = options.scanStamp ? *options.scanStamp : qint32(std::time(nullptr));
    const QString root = withSlash(folderPath);

    const std::vector<CRecListData> entries = collect(root, options, result);
    if (result.cancelled)
        return result;

    std::vector<RecordingRecord> records;
    records.reserve(entries.size());
    for (const CRecListData &entry : entries) {
        const auto parsed = RecordingName::parse(entry.fileName);
        RecordingRecord r;
        r.folderPrefix = prefixOf(entry.subFolder);
        r.baseName = parsed->baseName;
        r.extension = parsed->extension;
        r.recId = parsed->recId;
        r.kind = parsed->kind;
        records.push_back(std::move(r));
    }

    if (options.upkeep && !keepIndexFiles(root, entries, records, options, result))
        return result;  // cancelled

    std::stable_sort(records.begin(), records.end(),
                     [](const RecordingRecord &a, const RecordingRecord &b) { return a.recId < b.recId; });
    result.recordings = std::move(records);
    return result;
}
