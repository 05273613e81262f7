/*
 * Turns a stretch of time into an ordered list of pieces, each a recording with its from and to
 * seconds. The files of a folder, or a given list, are first reduced to recordings sorted by start
 * time. Both entry points then walk from the start recording to the end and refuse the span when
 * two neighbours do not follow each other. Lengths are probed only as the walk needs them, and a
 * refusal returns no span, with its reason in `why`.
 */
#include "ClipPlanner.h"

#include "DriveFinder.h"
#include "RearFileFinder.h"
#include "RecordingInfo.h"
#include "RecordingName.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {
// The recordings of a folder in time order, their lengths probed on first use.
class FolderRecordings {
public:
    // Takes in the whole folder around the file, because a span may run on into the recordings
    // after it.
    explicit FolderRecordings(const QString &anyFile)
    {
        const QDir dir = QFileInfo(anyFile).absoluteDir();
        QStringList paths;
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            paths << dir.filePath(name);
        add(paths);
    }
    explicit FolderRecordings(const QStringList &paths) { add(paths); }

    // Compares absolute paths. -1 also stands for a file that add() left out, such as a rear file
    // whose front is present.
    int indexOf(const QString &file) const
    {
        const QString path = QFileInfo(file).absoluteFilePath();
        for (int i = 0; i < int(m_items.size()); ++i) {
            if (m_items[i].path == path)
                return i;
        }
        return -1;
    }
    int count() const { return int(m_items.size()); }
    const QString &path(int i) const { return m_items[i].path; }
    // The length in seconds; negative when the file cannot be read.
    double seconds(int i) { return recording(i).seconds; }
    const DriveFinder::Recording &recording(int i)
    {
        Item &item = m_items[i];
        // -2 means not probed yet and -1 means unreadable. Both results are stored, so a file is
        // probed once at most, even a broken one.
        if (item.recording.seconds == -2) {
            const RecordingInfo info = RecordingInfo::probe(item.path);
            item.recording.seconds = info.ok && info.durationMs > 0 ? double(info.durationMs) / 1000.0 : -1;
        }
        return item.recording;
    }
    // Probes both recordings if their lengths are not known yet.
    bool follows(int previous, int next) { return DriveFinder::follows(recording(previous), recording(next)); }

private:
    // Works in two passes: the start times of all fronts are gathered first, so that a rear file
    // finds its front whatever the order of the paths.
    void add(const QStringList &paths)
    {
        // A rear file whose front is here plays with it: it is no recording of its own.
        QHash<QString, std::vector<QDateTime>> fronts;
        for (const QString &path : paths) {
            const QString name = QFileInfo(path).fileName();
            // The folder is part of the key, so files in different folders never pair up. Several
            // fronts can share a key, hence a list of start times for each.
            if (!RearFileFinder::isRear(path) && !RecordingName::pairKey(name).isEmpty())
                fronts[QFileInfo(path).absolutePath() + u'/' + RecordingName::pairKey(name)].push_back(
                    RecordingName::startTime(name));
        }
        const auto hasFront = [&fronts](const QFileInfo &file, const QDateTime &start) {
            const auto it = fronts.constFind(file.absolutePath() + u'/' + RecordingName::pairKey(file.fileName()));
            if (it == fronts.cend())
                return false;
            // The shared key alone is not enough: the starts must also lie within kMaxGapSeconds
            // of each other, whichever came first.
            return std::any_of(it->begin(), it->end(), [&start](const QDateTime &front) {
                return std::abs(front.secsTo(start)) <= qint64(DriveFinder::kMaxGapSeconds);
            });
        };
        for (const QString &path : paths) {
            const QFileInfo file(path);
            const QDateTime start = RecordingName::startTime(file.fileName());
            // Files whose names give no start time are dropped. A rear file without a front stays
            // in as a recording of its own.
            if (start.isValid() && !(RearFileFinder::isRear(path) && hasFront(file, start)))
                m_items.push_back({file.absoluteFilePath(), {start, -2}});
        }
        // Neighbours in this order are what follows() is asked about, so the walks below depend on
        // it. Recordings with equal starts keep the order they were given in.
        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const Item &a, const Item &b) { return a.recording.start < b.recording.start; });
    }

    struct Item {
        QString path;
        DriveFinder::Recording recording;  // seconds -2: not probed yet
    };
    std::vector<Item> m_items;
};

// The part of a recording a clip takes, with its rear file when its camera writes one.
ClipPiece piece(const QString &path, double from, double to)
{
    ClipPiece p{path, from, to};
    if (const std::optional<RearFileFinder::Rear> rear = RearFileFinder::find(path)) {
        p.rear = rear->path;
        p.rearOffsetSeconds = rear->offsetSeconds;
    }
    return p;
}

// Lets the planners leave with a reason in one statement; `why` may be null.
std::optional<ClipSpan> refuse(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

QString secondsText(double seconds)
{
    return QString::number(seconds, 'f', 3);
}
}  // namespace

std::optional<ClipSpan> ClipPlanner::fromFile(const QString &file, double from, double to, QString *why)
{
    // Written as negated comparisons so that NaN is refused as well.
    if (!(from >= 0) || !(to > from))
        return refuse(why, QStringLiteral("the span is empty or reversed: %1 to %2 s").arg(from).arg(to));
    if (!RecordingName::startTime(QFileInfo(file).fileName()).isValid())
        return refuse(why, QStringLiteral("not a recording's name: %1").arg(file));
    FolderRecordings folder(file);
    int index = folder.indexOf(file);
    if (index < 0)
        return refuse(why, QStringLiteral("file does not exist: %1").arg(file));
    double length = folder.seconds(index);
    if (length < 0)
        return refuse(why, QStringLiteral("not a media file: %1").arg(file));
    if (from >= length)
        return refuse(why, QStringLiteral("the start %1 s is past the end of %2 (%3 s)")
                               .arg(from)
                               .arg(QFileInfo(file).fileName(), secondsText(length)));
    ClipSpan span;
    double offset = 0;  // where the current recording starts, in seconds from FILE's start
    double pieceFrom = from;
    // `to` counts recorded seconds from the start of the first file; gaps between files take no
    // time. With three files of 60 s, 50 to 130 gives 50 to 60, 0 to 60 and 0 to 10. An end
    // exactly on a file's end stays in that file, so no empty piece follows.
    while (to > offset + length) {
        span.pieces.push_back(piece(folder.path(index), pieceFrom, length));
        // Checked before index moves on, so the next path and length are read only for a recording
        // that exists and continues the drive. The reason names the seconds available up to here.
        if (index + 1 >= folder.count() || !folder.follows(index, index + 1))
            return refuse(why, QStringLiteral("the end %1 s is past the end of the drive (%2 s)")
                                   .arg(to)
                                   .arg(secondsText(offset + length)));
        offset += length;
        ++index;
        length = folder.seconds(index);
        pieceFrom = 0;
    }
    span.pieces.push_back(piece(folder.path(index), pieceFrom, to - offset));
    return span;
}

std::optional<ClipSpan> ClipPlanner::fromMarks(const QString &startRecording, double startSecond,
                                               const QString &endRecording, double endSecond, QString *why,
                                               const QStringList &recordings)
{
    const QString notOneDrive = QStringLiteral("the marks are not in one drive");
    // Without a list only one folder is read, so marks in two folders could not both be found. A
    // given list may span folders.
    if (recordings.isEmpty() && QFileInfo(startRecording).absoluteDir() != QFileInfo(endRecording).absoluteDir())
        return refuse(why, notOneDrive);
    FolderRecordings folder = recordings.isEmpty() ? FolderRecordings(startRecording) : FolderRecordings(recordings);
    int index = folder.indexOf(startRecording);
    const int last = folder.indexOf(endRecording);
    if (index < 0 || last < 0)
        return refuse(why, QStringLiteral("a marked recording does not exist"));
    // Within one recording the end must come after the start. Across recordings their order
    // decides, so an end second smaller than the start second is fine.
    if (last < index || (last == index && !(endSecond > startSecond)) || !(startSecond >= 0) || !(endSecond >= 0))
        return refuse(why, QStringLiteral("the span is empty or reversed"));
    if (folder.seconds(index) < 0 || startSecond >= folder.seconds(index))
        return refuse(why, QStringLiteral("the start mark is past the end of its recording"));
    ClipSpan span;
    double pieceFrom = startSecond;
    // Takes each recording before the last up to its end. From second 50 of a 60 s file to second
    // 10 of the file two further on, this adds 50 to 60 and the whole middle file; the last piece,
    // 0 to 10, is added after the loop.
    for (; index < last; ++index) {
        if (!folder.follows(index, index + 1))
            return refuse(why, notOneDrive);
        span.pieces.push_back(piece(folder.path(index), pieceFrom, folder.seconds(index)));
        pieceFrom = 0;
    }
    // Allows a millisecond of rounding: with a length of 60 s, 60.0005 passes and is cut to 60
    // below, while 60.002 is refused. An unreadable last recording has length -1 and is refused
    // here too.
    if (endSecond > folder.seconds(last) + 1e-3)
        return refuse(why, QStringLiteral("the end mark is past the end of its recording"));
    span.pieces.push_back(piece(folder.path(last), pieceFrom, std::min(endSecond, folder.seconds(last))));
    return span;
}
