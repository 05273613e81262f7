/*
 * Keeps one SQLite file per card folder with the facts and the positions of its recordings, and
 * answers from it what was recorded near a place, at a time or along a route. An update compares
 * the card with the rows by size and time, removes what is gone and enters the rest in batches;
 * cut slices a track into stretches whose boxes the R*Tree searches, and near and fixes unpack
 * them again. The queries need an open database and come back empty without one. Damage met on the
 * way goes through noteDamage, whose mark makes the next open start a new file.
 */
#include "PlaceCache.h"

#include "Geodesic.h"
#include "RecordingName.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Must equal the user_version that kSchema sets: openFile refuses a file with another number and
// open then makes it anew, so a change to the tables raises both.
constexpr int kSchemaVersion = 2;
// A stretch's R*Tree id: the recording's id above, the stretch's number below.
constexpr int kStretchBits = 16;
// The largest number that fits below the recording's id. Stretch 2 of recording 3 has the id 3 *
// 65536 + 2 = 196610, and shifting that right by 16 bits gives 3 again.
constexpr qint64 kMaxStretch = (qint64(1) << kStretchBits) - 1;
// The last second cut looks at, 1048575 or about twelve days; what follows in a longer track is
// not kept.
constexpr int kMaxSecond = (1 << 20) - 1;
// A fix this far (in degrees, either way) from its stretch's first one starts the next stretch:
// a GPS jump or the date line never makes a box that covers the world, and the offsets kept
// in 32-bit floats stay within a millimetre.
constexpr double kStretchSpan = 0.05;
// Good enough for a search box with a margin; the distance itself comes from Geodesic.
constexpr double kMetresPerDegree = 111320.0;

// The seconds of a track, cut into stretches of at most PlaceCache::kStretchSeconds: one R*Tree
// box each, the seconds kept beside it as offsets from its first fix (no fix: NaN).
const char *const kSchema = "CREATE TABLE recordings(id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE,"
                            " size INTEGER NOT NULL, mtime INTEGER NOT NULL, start INTEGER, seconds REAL NOT NULL,"
                            " meters REAL NOT NULL, clock_offset INTEGER, stretches INTEGER NOT NULL);"
                            "CREATE INDEX recordings_start ON recordings(start);"
                            // The box is kept in 32-bit floats (rounded outwards).
                            "CREATE VIRTUAL TABLE stretches USING rtree(id, min_lat, max_lat, min_lon, max_lon,"
                            " +first INTEGER, +anchor_lat REAL, +anchor_lon REAL, +seconds BLOB);"
                            "PRAGMA user_version = 2;";

// One second in a stretch's blob: latitude and longitude offsets (float), speed (int16).
struct PackedSecond {
    // NaN here marks a second without a fix.
    float dLat;
    float dLon;
    qint16 speed;
};
// 4 + 4 + 2 bytes. The struct itself is usually padded to 12, so sizeof must not be used to walk a
// blob.
constexpr int kPackedSize = 10;

void pack(char *to, const PackedSecond &p)
{
    // Copied field by field: entries lie 10 bytes apart, so their floats are not aligned for
    // direct access.
    std::memcpy(to, &p.dLat, 4);
    std::memcpy(to + 4, &p.dLon, 4);
    std::memcpy(to + 8, &p.speed, 2);
}

PackedSecond unpack(const char *from)
{
    PackedSecond p;
    std::memcpy(&p.dLat, from, 4);
    std::memcpy(&p.dLon, from + 4, 4);
    std::memcpy(&p.speed, from + 8, 2);
    return p;
}

// A run of seconds that begins and ends with a fix. Seconds without one inside the run are kept as
// NaN, those between two runs are not stored at all.
struct Stretch {
    // Index in the track, thus seconds since the recording's start; entry k of the blob is second
    // first + k.
    int first = 0;
    double anchorLat = 0;
    double anchorLon = 0;
    double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    QByteArray seconds;
};

// Walks the fixes with one open stretch from `first` to `last`. A fix too late or too far from the
// first one closes the stretch and opens the next: after a first fix at latitude 37.50, one at
// 37.56 is 0.06 degrees away, more than 0.05, and starts anew.
std::vector<Stretch> cut(const std::vector<PlaceCache::Second> &track)
{
    std::vector<Stretch> stretches;
    // Limited while still a size_t, so the cast to int cannot overflow.
    const int count = int(std::min<size_t>(track.size(), size_t(kMaxSecond) + 1));
    int first = -1;
    int last = -1;
    auto finish = [&] {
        // `first` is set on fixes alone, so the anchor is a real position and the box can start
        // from it.
        const GeoPoint anchor = track[size_t(first)].position;
        Stretch s;
        s.first = first;
        s.anchorLat = s.minLat = s.maxLat = anchor.latitude;
        s.anchorLon = s.minLon = s.maxLon = anchor.longitude;
        // Sized up to the last fix: seconds 10 to 14 make 5 entries, 50 bytes.
        s.seconds.resize((last - first + 1) * kPackedSize);
        for (int i = first; i <= last; ++i) {
            const PlaceCache::Second &second = track[size_t(i)];
            // A second without a fix still takes its entry, or the later ones would shift to wrong
            // seconds.
            PackedSecond p{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 0};
            if (second.position.hasFix()) {
                const double lat = second.position.latitude;
                const double lon = second.position.longitude;
                s.minLat = std::min(s.minLat, lat);
                s.maxLat = std::max(s.maxLat, lat);
                s.minLon = std::min(s.minLon, lon);
                s.maxLon = std::max(s.maxLon, lon);
                // Clamped before it is narrowed: a speed of 40000 is kept as 32767 instead of
                // wrapping to a negative one.
                p = PackedSecond{float(lat - anchor.latitude), float(lon - anchor.longitude),
                                 qint16(std::clamp(second.speedKmh, 0, 32767))};
            }
            pack(s.seconds.data() + (i - first) * kPackedSize, p);
        }
        stretches.push_back(std::move(s));
    };
    for (int i = 0; i < count && qint64(stretches.size()) < kMaxStretch; ++i) {
        const GeoPoint p = track[size_t(i)].position;
        // Skipped without moving `last`, so a stretch does not end in a tail of empty seconds.
        if (!p.hasFix())
            continue;
        if (first >= 0) {
            // Measured from the first fix, not the previous one: a slow drift adds up too, and no
            // side of a box grows beyond 0.1 degrees.
            const GeoPoint anchor = track[size_t(first)].position;
            if (i - first >= PlaceCache::kStretchSeconds || std::abs(p.latitude - anchor.latitude) > kStretchSpan
                || std::abs(p.longitude - anchor.longitude) > kStretchSpan) {
                finish();
                first = -1;
            }
        }
        if (first < 0)
            first = i;
        last = i;
    }
    // The loop closes a stretch when a later fix does not fit it, so the last one is still open
    // here.
    if (first >= 0 && qint64(stretches.size()) < kMaxStretch)
        finish();
    return stretches;
}

// One prepared statement; values are bound, never pasted into the SQL. Keeps the result of its
// last call, so a damaged file can be told from other failures.
class Statement {
public:
    // A statement that cannot be prepared stays null and keeps the error in m_rc; step and run
    // then return false without changing it, so rc() still tells the cause.
    Statement(sqlite3 *db, const char *sql)
    {
        m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
        if (m_rc != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    // A copy would finalize the same statement twice.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return m_stmt != nullptr; }
    // The last call's result: SQLITE_ROW or SQLITE_DONE when all went well.
    int rc() const { return m_rc; }
    // Tells a loop that ran out of rows (SQLITE_DONE) from one that broke off; step returns false
    // for both.
    bool failed() const { return m_rc != SQLITE_ROW && m_rc != SQLITE_DONE && m_rc != SQLITE_OK; }
    // Parameters count from 1, result columns from 0. A statement that was stepped must be reset
    // before it is bound again, or SQLite refuses the value.
    Statement &bind(int index, qint64 value)
    {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Statement &bind(int index, double value)
    {
        sqlite3_bind_double(m_stmt, index, value);
        return *this;
    }
    Statement &bind(int index, const QString &value)
    {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, since `utf8` is gone when this returns.
        sqlite3_bind_text(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        return *this;
    }
    // The bytes must live until the statement has run.
    Statement &bind(int index, const QByteArray &value)
    {
        sqlite3_bind_blob(m_stmt, index, value.constData(), int(value.size()), SQLITE_STATIC);
        return *this;
    }
    Statement &bindNull(int index)
    {
        sqlite3_bind_null(m_stmt, index);
        return *this;
    }
    // True while a row is there.
    bool step()
    {
        if (!m_stmt)
            return false;
        m_rc = sqlite3_step(m_stmt);
        return m_rc == SQLITE_ROW;
    }
    // Runs a statement that returns no rows; true when it succeeded. Ready to be bound again.
    bool run()
    {
        if (!m_stmt)
            return false;
        m_rc = sqlite3_step(m_stmt);
        // The result of reset is ignored, so m_rc still holds what the step gave. Bound values
        // survive a reset until they are replaced.
        sqlite3_reset(m_stmt);
        return m_rc == SQLITE_DONE || m_rc == SQLITE_ROW;
    }
    void reset() { sqlite3_reset(m_stmt); }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double real(int column) const { return sqlite3_column_double(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    QString text(int column) const
    {
        // A copy, so it may be used after the next step, unlike the pointer from blob().
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
    // The pointer belongs to the statement and ends with its next step or reset; it is null for an
    // empty blob.
    const char *blob(int column, int *size) const
    {
        const char *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        *size = sqlite3_column_bytes(m_stmt, column);
        return data;
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

int exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

QDateTime fromSeconds(qint64 seconds)
{
    // The camera's wall time is stored as if it were UTC, so it is read back without any zone
    // shift.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// A recording's row and its stretches; SQLITE_OK or the failed call's result.
int removeRecording(Statement &deleteStretch, Statement &deleteRecording, qint64 id, qint64 stretches)
{
    // The ids follow from the recording's stored count, so the R*Tree need not be searched. The
    // limit keeps k within its 16 bits, where it cannot reach another recording's stretches.
    // Callers run this inside a transaction, as a failure leaves part of the rows deleted.
    for (qint64 k = 0; k < std::min(stretches, kMaxStretch); ++k) {
        if (!deleteStretch.bind(1, (id << kStretchBits) | k).run())
            return deleteStretch.rc();
    }
    return deleteRecording.bind(1, id).run() ? SQLITE_OK : deleteRecording.rc();
}

// The facts and track of one recording file; a file that cannot be read enters with its length
// and metres unknown.
PlaceCache::Entry readEntry(const QString &file, TelemetryTrack &track)
{
    PlaceCache::Entry entry;
    qint64 ms = 0;
    if (!TrackFileLoader::load(file, track, nullptr, &ms))
        return entry;
    // A length of 0 ms counts as unknown, and the searches by time then pass the recording over;
    // 12500 ms become 12.5.
    entry.seconds = ms > 0 ? double(ms) / 1000.0 : -1.0;
    entry.clockOffsetSeconds = track.clockOffsetSeconds();
    // One entry per slot, with or without a fix, so that an index is also the second.
    entry.track.resize(size_t(std::max(track.slotCount(), 0)));
    bool anyFix = false;
    for (int s = 0; s < track.slotCount(); ++s) {
        entry.track[size_t(s)] = PlaceCache::Second{track.positionAt(s), track.speedAt(s)};
        anyFix = anyFix || entry.track[size_t(s)].position.hasFix();
    }
    // Without any fix the metres stay as the entry began, not a distance that looks measured.
    if (anyFix)
        entry.meters = track.distanceMeters();
    return entry;
}
}  // namespace

PlaceCache::PlaceCache(const QString &cacheRoot) : m_cacheRoot(cacheRoot)
{
    // An empty root stands for the user's general cache location.
    if (m_cacheRoot.isEmpty())
        m_cacheRoot = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                      + QStringLiteral("/Norvane Viewer/places");
}

PlaceCache::~PlaceCache()
{
    close();
}

QString PlaceCache::databasePath(const QString &cardFolder) const
{
    // Made absolute and cleaned first, so that different spellings of one folder, such as a
    // relative path or one with "..", lead to the same file.
    const QString absolute = QDir::cleanPath(QFileInfo(cardFolder).absoluteFilePath());
    // The hash just gives a short file name free of path characters; 20 hex digits are 80 bits.
    const QByteArray hash = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return m_cacheRoot + u'/' + QString::fromLatin1(hash) + QStringLiteral(".sqlite");
}

void PlaceCache::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    // A null handle is what makes the queries return nothing after a close.
    m_db = nullptr;
    m_openPath.clear();
}

bool PlaceCache::noteDamage(int rc) const
{
    // The low byte is the primary code: SQLITE_CORRUPT_VTAB, 267, becomes 11, which is
    // SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    // Other failures, such as a busy database or a full disk, say nothing against the file, so it
    // is kept.
    if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB)
        return false;
    // Left beside the file for the next update, which may run in another instance.
    QFile mark(m_openPath + QStringLiteral(".damaged"));
    // Opening for writing creates the empty file, and its presence is the whole message.
    if (!m_openPath.isEmpty())
        mark.open(QIODevice::WriteOnly);
    return true;
}

// Opens an existing database of this make, or (writing) makes the schema in an empty one. No full
// check: a damaged page is met on use (SQLITE_CORRUPT), a damaged or cut header at once.
bool PlaceCache::openFile(const QString &path, bool writing)
{
    close();
    // A reader opens for reading and writing too, as the write-ahead log has shared files beside
    // the database, but without CREATE, so that asking never leaves an empty database behind.
    const int flags = writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be released.
        close();
        return false;
    }
    // Waits up to ten seconds for another connection's lock before giving SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 10000);
    // -1 means "could not be read" and passes neither test below, so a broken header counts as a
    // bad file.
    qint64 version = -1;
    qint64 tables = -1;
    {
        // In a block of their own: both statements must be finalized before the journal mode is
        // changed, which SQLite does not do while a read is still open.
        Statement v(m_db, "PRAGMA user_version");
        if (v.step())
            version = v.integer(0);
        Statement t(m_db, "SELECT count(*) FROM sqlite_master");
        if (t.step())
            tables = t.integer(0);
    }
    bool good = version == kSchemaVersion && tables > 0;
    // Version 0 without tables is a file just created. Version 0 with tables belongs to something
    // else and is refused like a wrong version.
    if (writing && version == 0 && tables == 0) {
        // Readers on other threads read while the worker writes: write-ahead log.
        good = exec(m_db, "PRAGMA journal_mode = WAL") == SQLITE_OK && exec(m_db, "BEGIN") == SQLITE_OK
               && exec(m_db, kSchema) == SQLITE_OK && exec(m_db, "COMMIT") == SQLITE_OK;
    }
    if (!good) {
        // Closing also undoes a schema transaction that stopped half-way.
        close();
        return false;
    }
    // With a write-ahead log this saves most disk syncs; a power cut may lose the last commits but
    // does not damage the file, and the next update enters them again.
    exec(m_db, "PRAGMA synchronous = NORMAL");
    m_openPath = path;
    return true;
}

bool PlaceCache::open(const QString &cardFolder, QString *error)
{
    const QString path = databasePath(cardFolder);
    m_rebuilt = false;
    // The old connection must be gone before its files may be removed below.
    close();
    // SQLite creates the file but not the folders above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString mark = path + QStringLiteral(".damaged");
    // A marked file is not even tried: its header may open well although a page inside is damaged.
    if (!QFile::exists(mark) && openFile(path, true))
        return true;
    // A first file succeeds above and does not count as rebuilt. The log files are removed
    // together with the database, since an old log must not be applied to a new file.
    m_rebuilt = true;
    // Damaged or of another make: it is only a cache, so it is made anew.
    for (const char *suffix : {"", "-journal", "-wal", "-shm", ".damaged"})
        QFile::remove(path + QLatin1String(suffix));
    if (openFile(path, true))
        return true;
    if (error)
        *error = QStringLiteral("cannot create the place cache: %1").arg(path);
    return false;
}

bool PlaceCache::openForReading(const QString &cardFolder)
{
    const QString path = databasePath(cardFolder);
    // The open connection is used again without another look at the file.
    if (m_db && m_openPath == path)
        return true;  // queried again and again (a route per recording): opened once
    return QFileInfo::exists(path) && openFile(path, false);
}

bool PlaceCache::enter(const std::vector<Entry> &entries, QString *error)
{
    const Outcome outcome = m_db ? enterBatch(entries) : Outcome::Failed;
    if (outcome != Outcome::Done && error)
        *error = QStringLiteral("the place cache cannot be written: %1").arg(m_openPath);
    return outcome == Outcome::Done;
}

// Writes the entries in one transaction, all or none. A recording already known is removed with
// its stretches and entered under a new row, so a changed file leaves nothing of its old track,
// and of two entries with the same path the later one stays.
PlaceCache::Outcome PlaceCache::enterBatch(const std::vector<Entry> &entries)
{
    Statement find(m_db, "SELECT id, stretches FROM recordings WHERE path = ?");
    Statement deleteStretch(m_db, "DELETE FROM stretches WHERE id = ?");
    Statement deleteRecording(m_db, "DELETE FROM recordings WHERE id = ?");
    Statement insertRecording(m_db, "INSERT INTO recordings(path, size, mtime, start, seconds, meters, clock_offset,"
                                    " stretches) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Statement insertStretch(m_db, "INSERT INTO stretches VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Checked before BEGIN, so leaving here needs no rollback.
    for (const Statement *s : {&find, &deleteStretch, &deleteRecording, &insertRecording, &insertStretch}) {
        if (!s->ok())
            return noteDamage(s->rc()) ? Outcome::Damaged : Outcome::Failed;
    }
    // The code is passed in by value, taken before ROLLBACK puts its own result on the connection.
    // After a failed BEGIN the ROLLBACK finds no transaction and merely returns an error.
    auto failed = [&](int rc) {
        exec(m_db, "ROLLBACK");
        return noteDamage(rc) ? Outcome::Damaged : Outcome::Failed;
    };
    if (const int rc = exec(m_db, "BEGIN"); rc != SQLITE_OK)
        return failed(rc);
    for (const Entry &e : entries) {
        find.bind(1, e.recording);
        if (find.step()) {
            const qint64 id = find.integer(0);
            const qint64 stretches = find.integer(1);
            // Reset once both columns are read, so that no read of this table is open while its
            // rows are deleted.
            find.reset();
            if (const int rc = removeRecording(deleteStretch, deleteRecording, id, stretches); rc != SQLITE_OK)
                return failed(rc);
        } else {
            find.reset();
            // No row found ends in SQLITE_DONE, which is not a failure: the recording is new.
            if (find.failed())
                return failed(find.rc());
        }
        const std::vector<Stretch> stretches = cut(e.track);
        const QDateTime start = RecordingName::startTime(QFileInfo(e.recording).fileName());
        insertRecording.bind(1, e.recording).bind(2, e.size).bind(3, e.mtime);
        // A name without a valid time gives NULL. Comparisons with NULL do not hold, so at()
        // passes such a recording over, while near() and fixes() still find it.
        if (start.isValid())
            insertRecording.bind(4, qint64(start.toSecsSinceEpoch()));
        else
            insertRecording.bindNull(4);
        insertRecording.bind(5, e.seconds).bind(6, e.meters);
        if (e.clockOffsetSeconds)
            insertRecording.bind(7, *e.clockOffsetSeconds);
        else
            insertRecording.bindNull(7);
        // removeRecording and fixes work out the stretch ids from this number, so it must match
        // the rows inserted below.
        insertRecording.bind(8, qint64(stretches.size()));
        if (!insertRecording.run())
            return failed(insertRecording.rc());
        // Taken at once: the inserts into `stretches` set a last row id of their own.
        const qint64 id = sqlite3_last_insert_rowid(m_db);
        for (size_t k = 0; k < stretches.size(); ++k) {
            const Stretch &s = stretches[k];
            // The values follow the columns in kSchema: the id, the box as pairs of least and
            // greatest, then the extra columns that are stored but not searched.
            insertStretch.bind(1, (id << kStretchBits) | qint64(k))
                .bind(2, s.minLat)
                .bind(3, s.maxLat)
                .bind(4, s.minLon)
                .bind(5, s.maxLon)
                .bind(6, qint64(s.first))
                .bind(7, s.anchorLat)
                .bind(8, s.anchorLon)
                .bind(9, s.seconds);
            if (!insertStretch.run())
                return failed(insertStretch.rc());
        }
    }
    if (const int rc = exec(m_db, "COMMIT"); rc != SQLITE_OK)
        return failed(rc);
    return Outcome::Done;
}

bool PlaceCache::update(const QString &cardFolder, const std::vector<RecordingRecord> &recordings,
                        const Progress &progress, const std::atomic<bool> *cancel, UpdateResult *result, QString *error)
{
    UpdateResult local;
    // Counts go to a local when the caller wants none, so the code below need not ask.
    UpdateResult &r = result ? *result : local;
    // Opened again each time: the file may have been deleted or damaged meanwhile. Damage met on
    // the way leaves its mark, and the update starts again on a new file.
    for (int attempt = 0;; ++attempt) {
        // Cleared for each attempt, or the counts of one that broke off would be added to the
        // next.
        r = UpdateResult{};
        if (!open(cardFolder, error))
            return false;
        r.rebuilt = m_rebuilt;
        const Outcome outcome = bringInStep(cardFolder, recordings, progress, cancel, r);
        // A cancelled update also ends here with true; the result's `cancelled` tells the two
        // apart.
        if (outcome == Outcome::Done)
            return true;
        // One new start at most. The mark left by noteDamage makes open() throw the file away;
        // damage met a second time is reported instead of tried for ever.
        if (outcome == Outcome::Damaged && attempt == 0)
            continue;
        if (error)
            *error = QStringLiteral("the place cache cannot be written: %1").arg(m_openPath);
        return false;
    }
}

// Three steps in this order: look at the files and sort them into kept and to be read, delete the
// rows whose recording is gone, then read and enter the rest batch by batch. What was entered
// before a stop stays, and the next update finds it as kept.
PlaceCache::Outcome PlaceCache::bringInStep(const QString &cardFolder, const std::vector<RecordingRecord> &recordings,
                                            const Progress &progress, const std::atomic<bool> *cancel, UpdateResult &r)
{
    // A card may hold a million recordings: each is looked up by its path (the UNIQUE index)
    // rather than every row's path held in memory, and the work keeps record indices.
    Statement find(m_db, "SELECT id, size, mtime FROM recordings WHERE path = ?");
    if (!find.ok())
        return noteDamage(find.rc()) ? Outcome::Damaged : Outcome::Failed;
    struct Work {
        int record = 0;
        qint64 size = 0;
        qint64 mtime = 0;
    };
    std::vector<Work> work;
    std::vector<qint64> present;  // the ids of rows whose recording is still on the card
    const QDir card(cardFolder);
    for (int i = 0; i < int(recordings.size()); ++i) {
        // A million files take seconds to look at: a stop (a new folder, the end) is heeded here
        // too, before anything was removed.
        if (cancel && (i & 1023) == 0 && cancel->load()) {
            r.cancelled = true;
            // A stop is not a failure: the database is as it was.
            return Outcome::Done;
        }
        const QString relative = recordings[size_t(i)].relativePath();
        const QFileInfo info(card.filePath(relative));
        const qint64 size = info.size();
        const qint64 mtime = info.lastModified().toMSecsSinceEpoch();
        find.bind(1, relative);
        const bool known = find.step();
        if (!known && find.failed())
            return noteDamage(find.rc()) ? Outcome::Damaged : Outcome::Failed;
        if (known) {
            // Noted for changed recordings as well: the deletion below leaves them, and enterBatch
            // replaces their rows later. Until then the queries still find the old track.
            present.push_back(find.integer(0));
            // Both must be equal, the time to the millisecond; otherwise the file is read again.
            if (find.integer(1) == size && find.integer(2) == mtime) {
                find.reset();
                ++r.kept;
                continue;
            }
        }
        find.reset();
        work.push_back(Work{i, size, mtime});
    }
    // Sorted for the binary search below.
    std::sort(present.begin(), present.end());

    // Recordings gone from the card, in one transaction.
    {
        // Collected first and deleted afterwards, so that no row is removed from under the running
        // SELECT.
        std::vector<std::pair<qint64, qint64>> gone;  // id, stretches
        Statement all(m_db, "SELECT id, stretches FROM recordings");
        while (all.step()) {
            if (!std::binary_search(present.begin(), present.end(), all.integer(0)))
                gone.emplace_back(all.integer(0), all.integer(1));
        }
        // A listing that broke off is not acted on.
        if (all.failed())
            return noteDamage(all.rc()) ? Outcome::Damaged : Outcome::Failed;
        Statement deleteStretch(m_db, "DELETE FROM stretches WHERE id = ?");
        Statement deleteRecording(m_db, "DELETE FROM recordings WHERE id = ?");
        int rc = exec(m_db, "BEGIN");
        // Stops at the first failure, whose code then decides between ROLLBACK alone and a damage
        // mark.
        for (auto it = gone.begin(); it != gone.end() && rc == SQLITE_OK; ++it) {
            rc = removeRecording(deleteStretch, deleteRecording, it->first, it->second);
            ++r.removed;
        }
        if (rc == SQLITE_OK)
            rc = exec(m_db, "COMMIT");
        if (rc != SQLITE_OK) {
            exec(m_db, "ROLLBACK");
            return noteDamage(rc) ? Outcome::Damaged : Outcome::Failed;
        }
    }

    const int total = int(work.size());
    TelemetryTrack track;
    std::vector<Entry> batch;
    // The inner loop moves `i` on, one batch per turn.
    for (int i = 0; i < total;) {
        if (cancel && cancel->load()) {
            r.cancelled = true;
            break;
        }
        // Tracks are read outside the transaction, so a slow file keeps the database free.
        batch.clear();
        for (; i < total && int(batch.size()) < kBatchSize; ++i) {
            // Leaves the batch short but still has it entered, so tracks already read are not
            // lost; the test at the top of the outer loop then reports the stop.
            if (cancel && cancel->load())
                break;
            const Work &w = work[size_t(i)];
            const QString relative = recordings[size_t(w.record)].relativePath();
            batch.push_back(readEntry(card.filePath(relative), track));
            Entry &e = batch.back();
            e.recording = relative;
            // Size and time are those seen before the track was read. If the file changes during
            // the reading, they no longer match at the next update and it is read again.
            e.size = w.size;
            e.mtime = w.mtime;
            // Counts recordings read; their batch may not be committed yet.
            if (progress)
                progress(i + 1, total);
        }
        const Outcome outcome = enterBatch(batch);
        if (outcome != Outcome::Done)
            return outcome;
        // Added after the commit, so a failed batch is not counted.
        r.entered += int(batch.size());
    }
    return Outcome::Done;
}

std::vector<PlaceCache::Moment> PlaceCache::near(double latitude, double longitude, double radiusMeters) const
{
    std::vector<Moment> moments;
    // Written as a negation so that a radius of NaN is refused too.
    if (!m_db || !(radiusMeters >= 0) || !std::isfinite(latitude) || !std::isfinite(longitude))
        return moments;
    // Longitudes run from -180 to 180: a circle over the date line is looked for on both sides.
    longitude = std::remainder(longitude, 360.0);
    // A box a little larger than the circle; the exact distance decides.
    const double dLat = radiusMeters / kMetresPerDegree * 1.01 + 1e-5;
    // Kept above zero, as the cosine vanishes at the poles and is divided by next.
    const double cosLat = std::max(std::cos(latitude * M_PI / 180.0), 1e-6);
    // A degree of longitude shrinks with the cosine: for 100 m at latitude 60, dLat is about
    // 0.000917 and dLon about 0.001825. The small constant leaves the box some width even at
    // radius 0.
    const double dLon = radiusMeters / (kMetresPerDegree * cosLat) * 1.01 + 1e-5;
    std::vector<std::pair<double, double>> lonRanges;
    // So close to a pole, or with so large a radius, any longitude may lie in the circle.
    if (dLon >= 180.0) {
        lonRanges.emplace_back(-180.0, 180.0);
    } else {
        // Longitude 179.5 with dLon 1 gives 178.5 to 180 here and -180 to -179.5 from the last
        // branch.
        lonRanges.emplace_back(std::max(longitude - dLon, -180.0), std::min(longitude + dLon, 180.0));
        if (longitude - dLon < -180.0)
            lonRanges.emplace_back(longitude - dLon + 360.0, 180.0);
        if (longitude + dLon > 180.0)
            lonRanges.emplace_back(-180.0, longitude + dLon - 360.0);
    }

    struct Hit {
        qint64 recording;
        int second;
        int speed;
        double distance;
    };
    std::vector<Hit> hits;
    // One snapshot for the boxes and the names, however the update goes on meanwhile.
    exec(m_db, "BEGIN");
    {
        // Asks for boxes that overlap the search box, not ones inside it: a stretch that merely
        // crosses the circle counts.
        Statement box(m_db, "SELECT id, first, anchor_lat, anchor_lon, seconds FROM stretches"
                            " WHERE max_lat >= ? AND min_lat <= ? AND max_lon >= ? AND min_lon <= ?");
        for (const auto &[west, east] : lonRanges) {
            box.bind(1, latitude - dLat).bind(2, latitude + dLat).bind(3, west).bind(4, east);
            while (box.step()) {
                const qint64 recording = box.integer(0) >> kStretchBits;
                const int first = int(box.integer(1));
                const double anchorLat = box.real(2);
                const double anchorLon = box.real(3);
                int bytes = 0;
                const char *seconds = box.blob(4, &bytes);
                for (int k = 0; k < bytes / kPackedSize; ++k) {
                    const PackedSecond p = unpack(seconds + k * kPackedSize);
                    // An entry without a fix; its place still counts in k, so the later seconds
                    // stay right.
                    if (std::isnan(p.dLat))
                        continue;
                    const double d = Geodesic::distanceMeters(latitude, longitude, anchorLat + double(p.dLat),
                                                              anchorLon + double(p.dLon));
                    if (d <= radiusMeters)
                        hits.push_back(Hit{recording, first + k, p.speed, d});
                }
            }
            box.reset();
            // Reset leaves m_rc alone, so this still sees how the loop ended. The hits found until
            // then are kept.
            if (box.failed())
                noteDamage(box.rc());
        }
    }
    // Brings the seconds of a recording together in rising order, which both the removal of
    // doubles and the passes below rely on.
    std::sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) {
        return a.recording != b.recording ? a.recording < b.recording : a.second < b.second;
    });
    // A stretch whose box reaches into both longitude ranges is read twice. A doubled second would
    // also break a pass in two, since it does not follow its neighbour by 1.
    hits.erase(
        std::unique(hits.begin(), hits.end(),
                    [](const Hit &a, const Hit &b) { return a.recording == b.recording && a.second == b.second; }),
        hits.end());

    Statement recording(m_db, "SELECT path, start FROM recordings WHERE id = ?");
    for (size_t i = 0; i < hits.size();) {
        // One pass: the seconds that follow one another within a recording; its closest one.
        size_t best = i;
        size_t j = i + 1;
        // Seconds 10, 11, 12 and 40 of a recording make two passes, 10 to 12 and 40 alone.
        for (; j < hits.size() && hits[j].recording == hits[i].recording && hits[j].second == hits[j - 1].second + 1;
             ++j) {
            // Strictly smaller, so of equally close seconds the earliest stays.
            if (hits[j].distance < hits[best].distance)
                best = j;
        }
        const Hit &h = hits[best];
        recording.bind(1, h.recording);
        if (recording.step()) {
            Moment m;
            m.recording = recording.text(0);
            m.second = h.second;
            // A recording without a start still gives a moment, with its time left unset.
            if (!recording.isNull(1))
                m.cameraTime = fromSeconds(recording.integer(1) + h.second);
            m.speedKmh = h.speed;
            m.distanceMeters = h.distance;
            moments.push_back(m);
        } else if (recording.failed()) {
            noteDamage(recording.rc());
        }
        recording.reset();
        // Goes on with the first second that did not belong to this pass.
        i = j;
    }
    exec(m_db, "COMMIT");
    // By time over all recordings; path and second settle equal times, so the order is the same at
    // each call.
    std::stable_sort(moments.begin(), moments.end(), [](const Moment &a, const Moment &b) {
        if (a.cameraTime != b.cameraTime)
            return a.cameraTime < b.cameraTime;
        return a.recording != b.recording ? a.recording < b.recording : a.second < b.second;
    });
    return moments;
}

std::optional<PlaceCache::TimeHit> PlaceCache::at(const QDateTime &cameraTime) const
{
    if (!m_db || !cameraTime.isValid())
        return std::nullopt;
    // The camera's wall clock, read as UTC like the names are.
    QDateTime wall = cameraTime;
    // The digits are kept and just the zone is replaced: 08:00 in a zone nine hours ahead stays
    // 08:00 and does not become 23:00 of the day before.
    if (wall.timeSpec() != Qt::UTC)
        wall = QDateTime(wall.date(), wall.time(), Qt::UTC);
    const qint64 t = wall.toSecsSinceEpoch();

    // The longest length, rounded up; it limits how far back the search below must go. It is 0
    // when no recording has a start.
    qint64 longest = 0;
    {
        Statement s(m_db, "SELECT max(seconds) FROM recordings WHERE start IS NOT NULL");
        if (s.step())
            longest = qint64(std::ceil(s.real(0)));
        else if (noteDamage(s.rc()))
            return std::nullopt;
    }
    std::optional<TimeHit> earlier;
    std::optional<qint64> latestStart;
    {
        // The last start at or before the moment, among recordings of known length.
        Statement s(m_db, "SELECT max(start) FROM recordings WHERE start <= ? AND seconds >= 0");
        s.bind(1, t);
        if (s.step() && !s.isNull(0))
            latestStart = s.integer(0);
    }
    if (latestStart) {
        // Only recordings starting this close can hold the moment or end nearest before it.
        Statement s(m_db, "SELECT path, start, seconds FROM recordings"
                          " WHERE seconds >= 0 AND start BETWEEN ? AND ? ORDER BY start DESC, path");
        // With the latest start at 1000 and a longest length of 60, a recording started at 930
        // ends by 990, so it can neither hold the moment nor end nearer to it than the one from
        // 1000.
        s.bind(1, *latestStart - longest).bind(2, t);
        qint64 bestEnd = std::numeric_limits<qint64>::min();
        while (s.step()) {
            // A recording holds the whole seconds that begin before its end; the latest start
            // wins where two overlap.
            const qint64 start = s.integer(1);
            // A length of 59.4 holds the seconds 0 to 59, so 60; a length of 0 still holds its
            // first second.
            const qint64 held = std::max<qint64>(qint64(std::ceil(s.real(2))), 1);
            // Rows come with the latest start first, so the first that holds the moment is the
            // answer.
            if (t < start + held)
                return TimeHit{s.text(0), int(t - start), 0};
            // Compared by the last second held, as a long recording may end after one that started
            // later. Start 1000 with 60 seconds and t = 1070 gives second 59 and a gap of -11;
            // gaps before the moment are negative.
            if (start + held - 1 > bestEnd) {
                bestEnd = start + held - 1;
                earlier = TimeHit{s.text(0), int(held - 1), bestEnd - t};
            }
        }
    }
    std::optional<TimeHit> later;
    {
        Statement s(m_db, "SELECT path, start FROM recordings WHERE seconds >= 0 AND start > ?"
                          " ORDER BY start, path LIMIT 1");
        s.bind(1, t);
        // The next start after the moment, at its second 0 and with a positive gap.
        if (s.step())
            later = TimeHit{s.text(0), 0, s.integer(1) - t};
    }
    // Gaps of -5 and 5 are equal in size, so the later recording is taken.
    if (earlier && later)
        return -earlier->gapSeconds < later->gapSeconds ? earlier : later;  // a tie goes forward
    return earlier ? earlier : later;
}

std::vector<PlaceCache::RecordingFacts> PlaceCache::recordings() const
{
    std::vector<RecordingFacts> facts;
    // Builds the whole list in memory; forEachRecording alone holds one row at a time.
    forEachRecording([&](const RecordingFacts &f) { facts.push_back(f); });
    return facts;
}

void PlaceCache::forEachRecording(const std::function<void(const RecordingFacts &)> &visit) const
{
    if (!m_db)
        return;
    Statement s(m_db, "SELECT path, start, seconds, meters, clock_offset FROM recordings ORDER BY path");
    while (s.step()) {
        // A new object for each row, so a NULL start or offset does not show the value of the row
        // before.
        RecordingFacts f;
        f.recording = s.text(0);
        if (!s.isNull(1))
            f.start = fromSeconds(s.integer(1));
        f.seconds = s.real(2);
        f.meters = s.real(3);
        if (!s.isNull(4))
            f.clockOffsetSeconds = s.integer(4);
        // Called while the query is still open, between two of its steps.
        visit(f);
    }
    // After a complete walk the code is SQLITE_DONE, for which this does nothing.
    noteDamage(s.rc());
}

std::vector<PlaceCache::Fix> PlaceCache::fixes(const QString &recording, int step) const
{
    std::vector<Fix> found;
    if (!m_db)
        return found;
    // A step of 0 would divide by zero below; 0 and negative steps return each fix.
    step = std::max(step, 1);
    qint64 id = -1;
    qint64 stretches = 0;
    {
        Statement r(m_db, "SELECT id, stretches FROM recordings WHERE path = ?");
        r.bind(1, recording);
        // An unknown recording gives an empty list, the same as one without a fix.
        if (!r.step())
            return found;
        id = r.integer(0);
        // The count comes from the file, so it is held to what 16 bits can number before ids are
        // made from it.
        stretches = std::clamp<qint64>(r.integer(1), 0, kMaxStretch + 1);
    }
    // Looked up one by one: the R*Tree finds an id at once but scans for a range of them.
    Statement stretch(m_db, "SELECT first, anchor_lat, anchor_lon, seconds FROM stretches WHERE id = ?");
    for (qint64 n = 0; n < stretches; ++n) {
        stretch.bind(1, (id << kStretchBits) | n);
        if (stretch.step()) {
            const int first = int(stretch.integer(0));
            const double anchorLat = stretch.real(1);
            const double anchorLon = stretch.real(2);
            int bytes = 0;
            const char *seconds = stretch.blob(3, &bytes);
            for (int k = 0; seconds && k < bytes / kPackedSize; ++k) {
                const PackedSecond p = unpack(seconds + k * kPackedSize);
                // The step counts from the recording's start, not the stretch's: with step 10, a
                // stretch from second 57 gives 60, 70 and so on, and the spacing stays even across
                // stretches.
                if ((first + k) % step != 0 || std::isnan(p.dLat) || std::isnan(p.dLon))
                    continue;
                found.push_back(Fix{first + k, anchorLat + double(p.dLat), anchorLon + double(p.dLon)});
            }
        } else {
            // A row that is simply missing ends in SQLITE_DONE and leaves no mark; the other
            // stretches are still returned.
            noteDamage(stretch.rc());
        }
        stretch.reset();
    }
    return found;
}
