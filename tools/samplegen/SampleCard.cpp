/*
 * Describes a fixed set of sample recordings and writes them as a card folder. Tables of plans are
 * expanded by recordings() into descriptions with a recipe each, and the writer, the expected
 * route and metadata, and the stamp all start from that list. write() makes the folders, lets
 * workers produce the files, adds the settings file and puts the stamp down last. isComplete()
 * relies on that order: a matching stamp means that a run got through to its end.
 */
#include "SampleCard.h"

#include "DeviceSettingsFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// One row of the tables below. Rows are filled by position, so a field added or moved here must be
// moved in both tables as well. Durations are in seconds, and -1 stands for no impact, no tunnel
// or no empty status.
struct Plan {
    const char *path;
    SampleKind kind;
    int hour, minute, second;
    int duration;
    int channels;
    bool avi;
    bool binaryG;
    int impact;
    int gpsAcquire;
    int tunnelStart;
    int tunnelLength;
    int emptyStatus;
};

// Times are those in the names; the drive continues from one to the next.
constexpr Plan kPlan[] = {
    // path                                   kind                 time        dur ch avi    binG   imp acq tun len
    // empty
    {"240521_090000_I0.mp4", SampleKind::Normal, 9, 0, 0, 60, 2, false, false, -1, 3, -1, 0, -1},
    {"240521_090100_I0.mp4", SampleKind::Normal, 9, 1, 0, 60, 2, false, false, -1, 0, 31, 4, -1},
    {"EVENT/240521_090148_E0.mp4", SampleKind::Event, 9, 1, 48, 16, 2, false, false, 8, 0, -1, 0, -1},
    {"240521_090200_I0.mp4", SampleKind::Normal, 9, 2, 0, 60, 2, false, false, -1, 0, -1, 0, 17},
    {"H240521_090300_N.mp4", SampleKind::Normal, 9, 3, 0, 60, 2, false, false, -1, 0, -1, 0, -1},
    {"H240521_090400_N.mp4", SampleKind::Normal, 9, 4, 0, 60, 1, false, false, -1, 0, -1, 0, -1},
    {"EVENT/H240521_090433_E.mp4", SampleKind::Event, 9, 4, 33, 15, 2, false, true, 7, 0, -1, 0, -1},
    {"DCIM/100REC/20240521_091000_I0.mp4", SampleKind::Normal, 9, 10, 0, 60, 2, false, false, -1, 0, -1, 0, -1},
    {"DCIM/100REC/20240521_091100_I0.avi", SampleKind::Normal, 9, 11, 0, 60, 2, true, false, -1, 0, -1, 0, -1},
    {"DCIM/100REC/20240521_091200_E0.mp4", SampleKind::Event, 9, 12, 0, 60, 1, false, false, 41, 0, -1, 0, -1},
    {"240521_093000_P0.mp4", SampleKind::Parking, 9, 30, 0, 60, 2, false, false, -1, 0, -1, 0, -1},
    {"PARK/H240521_093500_P.mp4", SampleKind::Parking, 9, 35, 0, 60, 1, false, false, -1, 0, -1, 0, -1},
    {"PARK/240521_094000_M0.mp4", SampleKind::Parking, 9, 40, 0, 60, 2, false, false, -1, 0, -1, 0, -1},
    {"BACKUP/2024/0521/240521_100000_I0.mp4", SampleKind::Normal, 10, 0, 0, 60, 2, false, false, -1, 0, -1, 0, -1},
};

// The real-size card: one drive in three parts, the last an event, as short as still shows it;
// the car moves from the first second, so the pictures cost what a drive's do.
constexpr Plan kUhdPlan[] = {
    {"240521_090010_I0.mp4", SampleKind::Normal, 9, 0, 10, 20, 2, false, false, -1, 3, -1, 0, -1},
    {"240521_090030_I0.mp4", SampleKind::Normal, 9, 0, 30, 20, 2, false, false, -1, 0, -1, 0, -1},
    {"EVENT/240521_090050_E0.mp4", SampleKind::Event, 9, 0, 50, 20, 2, false, false, 8, 0, -1, 0, -1},
};

// What depends on the card's size and not on the single recording.
struct SizeRecipe {
    QSize front, rear;
    int frontBitrate, rearBitrate;
    bool hevcFront, roadNoise;
    int encoderThreads;
};

// An encoderThreads of 1 also tells write() that several files may be made at once; another value
// keeps it to one file at a time.
SizeRecipe sizeRecipe(SampleSize size)
{
    switch (size) {
    case SampleSize::Hd: return {QSize(1920, 1080), QSize(1280, 720), 8'000'000, 4'000'000, false, false, 1};
    case SampleSize::Uhd:
        // A 4K camera's: H.265 front at 20 Mbit/s, H.264 rear at 8. Threaded encoders: single
        // threads would take an hour for the card.
        return {QSize(3840, 2160), QSize(1920, 1080), 20'000'000, 8'000'000, true, true, 0};
    case SampleSize::Sd: break;
    }
    // Sd leaves the switch by break and ends here, so the function returns a value for any input.
    return {QSize(640, 360), QSize(320, 240), 0, 0, false, false, 1};
}

}  // namespace

// Fills two views of a recording from one plan row: the outer fields say what to expect of the
// file, the recipe says how to make it. Both must be set from the same values, or checks against
// the description will not match the file.
std::vector<SampleRecording> SampleCard::recordings(SampleSize size)
{
    const SizeRecipe sized = sizeRecipe(size);
    std::vector<SampleRecording> out;
    // The tables differ in length and so in type; as pairs of pointers both fit the same variable.
    const auto plan = size == SampleSize::Uhd ? std::make_pair(std::begin(kUhdPlan), std::end(kUhdPlan))
                                              : std::make_pair(std::begin(kPlan), std::end(kPlan));
    for (auto it = plan.first; it != plan.second; ++it) {
        const Plan &p = *it;
        SampleRecording r;
        r.relativePath = QString::fromLatin1(p.path);
        r.kind = p.kind;
        r.start = QDateTime(QDate(2024, 5, 21), QTime(p.hour, p.minute, p.second));
        r.durationSeconds = p.duration;
        r.channels = p.channels;
        r.frontSize = sized.front;
        // A single-channel recording has an invalid rear size in its description, while its recipe
        // below still gets 320x240.
        r.rearSize = p.channels > 1 ? sized.rear : QSize();
        r.avi = p.avi;
        r.hasSound = true;
        // An AVI carries no metadata, and below it is kept from H.265 even where the size asks for
        // it.
        r.hasMetadata = !p.avi;
        r.binaryGRecords = p.binaryG;
        r.frontHevc = sized.hevcFront && !p.avi;

        // A reference into r, so the recipe is filled in place and must be finished before r is
        // copied into the list.
        RecordingRecipe &s = r.recipe;
        s.drive.start = r.start;
        s.drive.durationSeconds = p.duration;
        s.drive.parked = p.kind == SampleKind::Parking;
        s.drive.impactSecond = p.impact;
        s.drive.binaryG = p.binaryG;
        s.drive.gpsAcquireSeconds = p.gpsAcquire;
        s.drive.tunnelStart = p.tunnelStart;
        s.drive.tunnelLength = p.tunnelLength;
        s.drive.emptyStatusSecond = p.emptyStatus;
        s.channels = p.channels;
        s.frontSize = r.frontSize;
        s.rearSize = p.channels > 1 ? r.rearSize : QSize(320, 240);
        s.frontBitrate = sized.frontBitrate;
        s.rearBitrate = sized.rearBitrate;
        // An empty name is passed when the front is not H.265.
        s.frontEncoder = r.frontHevc ? QByteArray("libx265") : QByteArray();
        s.roadNoise = sized.roadNoise;
        s.encoderThreads = sized.encoderThreads;
        s.avi = p.avi;
        s.metadata = r.hasMetadata;
        s.sound = true;
        out.push_back(r);
    }
    return out;
}

// Rebuilds the drive from the recipe, so the route is computed from the same values as the file
// and need not be stored.
std::vector<RoutePoint> SampleCard::route(const SampleRecording &recording)
{
    return SampleDrive(recording.recipe.drive).route();
}

// Without metadata there are no lines, although route() still gives the points of such a
// recording.
std::vector<SampleLine> SampleCard::metadataLines(const SampleRecording &recording)
{
    if (!recording.hasMetadata)
        return {};
    return SampleDrive(recording.recipe.drive).lines();
}

// Holds the version, the size and the paths in plan order. A change to durations, bitrates or
// pictures leaves the rest of this text alone, so kVersion has to change for existing cards to be
// made again.
QByteArray SampleCard::stampText(SampleSize size)
{
    const char *name = size == SampleSize::Uhd ? " uhd\n" : size == SampleSize::Hd ? " hd\n" : " default\n";
    QByteArray text = "norvane-samplegen " + QByteArray::number(kVersion) + name;
    for (const SampleRecording &r : recordings(size))
        text += r.relativePath.toUtf8() + "\n";
    return text;
}

// The stamp must match byte for byte, so a card of another size or version counts as incomplete.
// Files are checked for presence and a size above zero, not for content.
bool SampleCard::isComplete(const QString &outDir, SampleSize size)
{
    QFile stamp(QDir(outDir).filePath(QLatin1String(kStampName)));
    if (!stamp.open(QIODevice::ReadOnly) || stamp.readAll() != stampText(size))
        return false;
    for (const SampleRecording &r : recordings(size)) {
        const QFileInfo info(QDir(outDir).filePath(r.relativePath));
        if (!info.isFile() || info.size() == 0)
            return false;
    }
    return true;
}

bool SampleCard::writeHdRecording(const QString &path, int seconds, QString *error)
{
    return writeFirstRecording(SampleSize::Hd, path, seconds, error);
}

bool SampleCard::writeUhdRecording(const QString &path, int seconds, QString *error)
{
    return writeFirstRecording(SampleSize::Uhd, path, seconds, error);
}

// Takes the first recording with two channels and metadata that is not an AVI; for Hd that is the
// very first row. Only the duration is replaced, so the other drive values, such as the 3 seconds
// until GPS, stay as planned. The file is written straight to path, without the temporary name
// that write() uses.
bool SampleCard::writeFirstRecording(SampleSize size, const QString &path, int seconds, QString *error)
{
    for (const SampleRecording &r : recordings(size)) {
        if (r.channels == 2 && !r.avi && r.hasMetadata) {
            RecordingRecipe recipe = r.recipe;
            recipe.drive.durationSeconds = seconds;
            return SampleRecordingWriter::write(path, recipe, error);
        }
    }
    if (error)
        *error = QStringLiteral("the card has no two-channel recording");
    return false;
}

// Does nothing when the card is already complete. Otherwise all files are made again, including
// those that were whole. On failure the files finished so far stay, but without a stamp, so the
// next call starts over.
bool SampleCard::write(const QString &outDir, SampleSize size, QString *error, void (*progress)(const QString &),
                       int threads)
{
    if (isComplete(outDir, size))
        return true;
    const QDir root(outDir);
    // An old stamp must not vouch for a card that is half rewritten.
    QFile::remove(root.filePath(QLatin1String(kStampName)));
    const std::vector<SampleRecording> plan = recordings(size);
    // All folders are made before a thread starts, so the workers have only files to deal with.
    for (const SampleRecording &r : plan) {
        const QString dir = QFileInfo(root.filePath(r.relativePath)).path();
        if (!QDir().mkpath(dir)) {
            if (error)
                *error = QStringLiteral("cannot create %1").arg(dir);
            return false;
        }
    }

    // Longest files first, so the two workers finish together.
    std::vector<size_t> order(plan.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The weight is seconds times channels: 120 for a minute of two channels, 60 for one, 32 for
    // the 16-second event. Equal weights keep their plan order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return plan[a].durationSeconds * plan[a].channels > plan[b].durationSeconds * plan[b].channels;
    });
    std::atomic<size_t> next{0};
    std::mutex lock;
    QString firstError;  // guarded by lock
    // Captures the locals by reference, so every thread must be joined before this function
    // returns.
    auto worker = [&] {
        for (;;) {
            // fetch_add hands each index to one worker only, with no lock needed. Every worker
            // counts once past the end, which is how it learns to stop.
            const size_t k = next.fetch_add(1);
            if (k >= order.size())
                return;
            const SampleRecording &r = plan[order[k]];
            const QString target = root.filePath(r.relativePath);
            // Written under a temporary name, so an interrupted run leaves no file that looks whole.
            const QString part = target + QStringLiteral(".part");
            QString why;
            bool ok = SampleRecordingWriter::write(part, r.recipe, &why);
            if (ok) {
                // QFile::rename does not overwrite, so an existing target has to go first.
                QFile::remove(target);
                ok = QFile::rename(part, target);
                if (!ok)
                    why = QStringLiteral("cannot rename %1").arg(part);
            }
            if (!ok)
                QFile::remove(part);
            // Taken after the slow encoding, so workers do not hold each other up. It also covers
            // the progress call, which may come from a pool thread but not from two at once.
            std::lock_guard<std::mutex> guard(lock);
            // Keeps the error that came first in time, not in plan order. The worker carries on
            // with the remaining files.
            if (!ok && firstError.isEmpty())
                firstError = QStringLiteral("%1: %2").arg(r.relativePath, why);
            if (progress)
                progress((ok ? QStringLiteral("wrote ") : QStringLiteral("FAILED ")) + r.relativePath);
        }
    };
    std::vector<std::thread> pool;
    // Threaded encoders keep the machine busy already; a second 4K file at once would only
    // hold more pictures in memory.
    const int n = plan.front().recipe.encoderThreads == 1 ? std::max(1, threads) : 1;
    // Counts from 1 because the calling thread works too: threads = 2 starts one extra thread.
    // Zero or a negative number still leaves the caller.
    for (int i = 1; i < n; ++i)
        pool.emplace_back(worker);
    worker();
    for (std::thread &t : pool)
        t.join();
    // After the joins no other thread can write firstError, so it is read without the lock.
    if (!firstError.isEmpty()) {
        if (error)
            *error = firstError;
        return false;
    }
    // The card's own settings file, as the camera leaves it.
    if (!DeviceSettingsFiles::writeSampleCardSettings(outDir)) {
        if (error)
            *error = QStringLiteral("cannot write SYSTEM/Setting.cfg in %1").arg(outDir);
        return false;
    }
    // Written after everything else has succeeded. QSaveFile puts the file in place at commit(),
    // so an interrupted write leaves no partial stamp.
    QSaveFile stamp(root.filePath(QLatin1String(kStampName)));
    if (!stamp.open(QIODevice::WriteOnly) || stamp.write(stampText(size)) < 0 || !stamp.commit()) {
        if (error)
            *error = QStringLiteral("cannot write the stamp file in %1").arg(outDir);
        return false;
    }
    return true;
}
