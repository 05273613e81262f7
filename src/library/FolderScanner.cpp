#include "FolderScanner.h"

#include "DriveFinder.h"
#include "IndexFile.h"
#include "RecordingDrives.h"
#include "RecordingName.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <optional>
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

// What the folder names other cameras write say about a folder's recordings: the kind of names
// without one, and in a Front/Rear (F/R) folder the channel. Such names count at the card's root
// or in its DCIM folder only, a channel folder also inside a kind folder there ("Normal/F"):
// elsewhere "Event" or "F" is just a folder's name. A Photo folder there is not walked.
struct Place {
    enum class Spot : std::uint8_t { Top, Dcim, Kind, Channel, Other };
    Spot spot = Spot::Top;
    std::optional<RecordingKind> kind;
    RecordingName::Channel channel = RecordingName::Channel::None;

    static Place other() { return {Spot::Other, std::nullopt, RecordingName::Channel::None}; }

    // nullopt: the folder is skipped.
    std::optional<Place> child(const QString &name) const
    {
        if (spot == Spot::Channel || spot == Spot::Other)
            return other();
        if (spot == Spot::Top && name.compare(QLatin1String("DCIM"), Qt::CaseInsensitive) == 0)
            return Place{Spot::Dcim, std::nullopt, RecordingName::Channel::None};
        using Role = RecordingName::FolderRole;
        const Role role = RecordingName::folderRole(name);
        if (role == Role::Front || role == Role::Rear)
            return Place{Spot::Channel, kind,
                         role == Role::Front ? RecordingName::Channel::Front : RecordingName::Channel::Rear};
        if (spot == Spot::Kind)
            return other();
        switch (role) {
        case Role::Normal: return Place{Spot::Kind, RecordingKind::Normal, RecordingName::Channel::None};
        case Role::Event: return Place{Spot::Kind, RecordingKind::Event, RecordingName::Channel::None};
        case Role::Parking: return Place{Spot::Kind, RecordingKind::Parking, RecordingName::Channel::None};
        case Role::Photo: return std::nullopt;
        default: return other();
        }
    }
};

// A file with a channel mark, to be paired with its other channel after the walk.
struct ChannelFile {
    QString key;   // folder (or pair of sibling folders) + the name without its start
    qint64 start;  // seconds, from the name
    quint32 record;
    RecordingName::Channel channel;
    bool siblingFolders;
};

// Fronts and rears of one key whose starts are within DriveFinder's two seconds become one
// record, the front's; each front takes the nearest rear not yet taken. The rears' records go.
void pairChannels(std::vector<RecordingRecord> &records, std::vector<ChannelFile> &files)
{
    if (files.empty())
        return;
    std::sort(files.begin(), files.end(), [](const ChannelFile &a, const ChannelFile &b) {
        return a.key != b.key ? a.key < b.key : a.start < b.start;
    });
    std::vector<char> taken(files.size());
    std::vector<char> dropped(records.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const ChannelFile &front = files[i];
        if (front.channel != RecordingName::Channel::Front)
            continue;
        const auto near = [&](size_t j) {
            return files[j].key == front.key
                   && std::abs(files[j].start - front.start) <= qint64(DriveFinder::kMaxGapSeconds);
        };
        size_t best = files.size();
        const auto consider = [&](size_t j) {
            if (taken[j] || files[j].channel != RecordingName::Channel::Rear)
                return;
            if (best == files.size()
                || std::abs(files[j].start - front.start) < std::abs(files[best].start - front.start))
                best = j;
        };
        for (size_t j = i; j-- > 0 && near(j);)
            consider(j);
        for (size_t j = i + 1; j < files.size() && near(j); ++j)
            consider(j);
        if (best == files.size())
            continue;
        taken[best] = 1;
        dropped[files[best].record] = 1;
        records[front.record].setRear(int(files[best].start - front.start), front.siblingFolders);
    }
    size_t kept = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (!dropped[i])
            records[kept++] = std::move(records[i]);
    }
    records.resize(kept);
}

// The recordings of one folder, in scan order, for its index file.
struct FolderRecordings {
    QString subFolder;
    std::vector<double> recIds;
};

struct Walk {
    const FolderScanner::Options &options;
    FolderScanner::Result &result;
    // One record per accepted name, straight from the listing: a card of a million names holds
    // no second copy of them.
    std::vector<RecordingRecord> records;
    std::vector<FolderRecordings> folders;  // in order of their first recording
    std::vector<ChannelFile> channelFiles;  // other cameras' front and rear files

    void report()
    {
        if (options.progress)
            options.progress(result.folders, int(records.size()));
    }

    // What a front or rear file of this folder pairs by: the folder, or for a Front/Rear folder
    // the pair of them.
    static QString pairGroup(const QString &subFolder, const Place &place)
    {
        if (place.spot != Place::Spot::Channel)
            return subFolder + QChar(1);
        const qsizetype slash = subFolder.lastIndexOf(u'/');
        const QStringView name = QStringView(subFolder).mid(slash + 1);
        const QString rear =
            place.channel == RecordingName::Channel::Front ? RecordingName::rearFolderName(name) : name.toString();
        return subFolder.left(slash + 1) + rear + QChar(2);
    }

    void addChannelFile(const QString &name, const RecordingName::Parsed &parsed, const QString &subFolder,
                        const Place &place, QString &group)
    {
        // In a channel folder the name must agree with it.
        if (place.spot == Place::Spot::Channel && parsed.channel != place.channel)
            return;
        const qint64 start = RecordingDrives::startSeconds(parsed.recId);
        if (start < 0)
            return;
        if (group.isEmpty())
            group = pairGroup(subFolder, place);
        channelFiles.push_back({group + RecordingName::pairKey(name), start, quint32(records.size() - 1),
                                parsed.channel, place.spot == Place::Spot::Channel});
    }

    // folder: native path ending with '/'.
    void collectFolder(const QByteArray &folder, const QString &subFolder, int depth, const Place &place)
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
        const RecordingRecord::Folder prefix = RecordingRecord::folder(prefixOf(subFolder));  // shared
        std::ptrdiff_t mine = -1;  // this folder's entry in `folders`, made on its first recording
        QString dedupKey;
        QString group;  // pairGroup(), made on the first front or rear file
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
                const std::optional<Place> inner = place.child(name);
                if (!inner)
                    continue;
                const QString child = subFolder.isEmpty() ? name : subFolder + u'/' + name;
                collectFolder(folder + raw + '/', child, depth + 1, *inner);
                if (result.cancelled)
                    break;
                continue;
            }
            const auto parsed = RecordingName::parse(name);
            if (!parsed)
                continue;
            const QStringView stem = QStringView(name).left(name.size() - 4);
            if (stem == dedupKey)
                continue;
            dedupKey = (stem.startsWith(u'H') ? stem.mid(1) : stem).toString();
            if (mine < 0) {
                mine = std::ptrdiff_t(folders.size());
                folders.push_back({subFolder, {}});
            }
            folders[size_t(mine)].recIds.push_back(parsed->recId);
            const RecordingKind kind = !parsed->kindInName && place.kind ? *place.kind : parsed->kind;
            records.emplace_back(prefix, name, parsed->recId, kind);
            if (parsed->channel != RecordingName::Channel::None)
                addChannelFile(name, *parsed, subFolder, place, group);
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
bool keepIndexFiles(const QString &root, const std::vector<FolderRecordings> &folders, int recordings,
                    const FolderScanner::Options &options, FolderScanner::Result &result)
{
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
            options.progress(result.folders, recordings);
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
        if (!folder.subFolder.isEmpty())
            purge(folder.subFolder);
    }

    return true;
}
// Ascending RecId, ties in scan order. The keys are sorted and the records then moved once each
// into place: merging the records themselves moves each of a million of them twenty times.
void sortByRecId(std::vector<RecordingRecord> &records)
{
    std::vector<std::pair<double, quint32>> keys(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        keys[i] = {records[i].recId, quint32(i)};
    std::sort(keys.begin(), keys.end());
    // Follow each cycle of the permutation: slot i takes the record from keys[i].second.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].second == i || keys[i].second == quint32(-1))
            continue;
        RecordingRecord held = std::move(records[i]);
        size_t to = i;
        for (;;) {
            const size_t from = keys[to].second;
            keys[to].second = quint32(-1);
            if (from == i) {
                records[to] = std::move(held);
                break;
            }
            records[to] = std::move(records[from]);
            to = from;
        }
    }
}
}  // namespace

std::vector<CRecListData> FolderScanner::collect(const QString &folderPath, const Options &options, Result &result)
{
    Walk walk{options, result, {}, {}, {}};
    walk.collectFolder(QFile::encodeName(withSlash(folderPath)), QString(), 0, Place{});
    std::vector<CRecListData> entries;
    entries.reserve(walk.records.size());
    for (const RecordingRecord &record : walk.records) {
        QString sub = record.folderPrefix();
        sub.chop(1);
        entries.push_back({sub, record.fileName()});
    }
    return entries;
}

FolderScanner::Result FolderScanner::scanRecordingFolder(const QString &folderPath, const Options &options)
{
    Result result;
    result.scanStamp = options.scanStamp ? *options.scanStamp : qint32(std::time(nullptr));
    const QString root = withSlash(folderPath);

    Walk walk{options, result, {}, {}, {}};
    walk.collectFolder(QFile::encodeName(root), QString(), 0, Place{});
    if (result.cancelled)
        return result;

    if (options.upkeep && !keepIndexFiles(root, walk.folders, int(walk.records.size()), options, result))
        return result;  // cancelled
    walk.folders = {};

    // Every file's RecId was stamped above, the rears' too: notes kept under a rear's name
    // stay.
    pairChannels(walk.records, walk.channelFiles);
    sortByRecId(walk.records);
    result.recordings = std::move(walk.records);
    return result;
}
