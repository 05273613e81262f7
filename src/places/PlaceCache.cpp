#include "PlaceCache.h"

#include "Geodesic.h"
#include "RecordingName.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int kSchemaVersion = 1;
// A point's R*Tree id: the recording's id above, the second below.
constexpr int kSecondBits = 20;
constexpr qint64 kMaxSecond = (qint64(1) << kSecondBits) - 1;
constexpr double kMetresPerDegree = 111320.0;

const char *const kSchema = "CREATE TABLE recordings(id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE,"
                            " size INTEGER NOT NULL, mtime INTEGER NOT NULL, start INTEGER, seconds REAL NOT NULL,"
                            " meters REAL NOT NULL, clock_offset INTEGER);"
                            "CREATE INDEX recordings_start ON recordings(start);"
                            // The box is kept in 32-bit floats (rounded outwards); the exact fix
                            // and the speed ride along as extra columns.
                            "CREATE VIRTUAL TABLE points USING rtree(id, min_lat, max_lat, min_lon, max_lon,"
                            " +lat REAL, +lon REAL, +speed INTEGER);"
                            "PRAGMA user_version = 1;";

// One prepared statement; values are bound, never pasted into the SQL.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return m_stmt != nullptr; }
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
        sqlite3_bind_text(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bindNull(int index)
    {
        sqlite3_bind_null(m_stmt, index);
        return *this;
    }
    // True while a row is there.
    bool step() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW; }
    // Runs a statement that returns no rows; true when it succeeded. Ready to be bound again.
    bool run()
    {
        if (!m_stmt)
            return false;
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    void reset() { sqlite3_reset(m_stmt); }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double real(int column) const { return sqlite3_column_double(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QDateTime fromSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

struct Known {
    qint64 id = 0;
    qint64 size = 0;
    qint64 mtime = 0;
    double seconds = -1;
};

bool removePoints(Statement &deletePoint, qint64 id, double seconds)
{
    // The track has a slot for every whole second up to the length, and one more.
    const qint64 last = std::min(qint64(seconds) + 1, kMaxSecond);
    for (qint64 s = 0; s <= last; ++s) {
        if (!deletePoint.bind(1, (id << kSecondBits) | s).run())
            return false;
    }
    return true;
}
}  // namespace

PlaceCache::PlaceCache(const QString &cacheRoot) : m_cacheRoot(cacheRoot)
{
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
    const QString absolute = QDir::cleanPath(QFileInfo(cardFolder).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return m_cacheRoot + u'/' + QString::fromLatin1(hash) + QStringLiteral(".sqlite");
}

void PlaceCache::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_openPath.clear();
}

// Opens an existing database that passes its check, or makes the schema in an empty one.
bool PlaceCache::openChecked(const QString &path)
{
    close();
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 10000);
    bool good = false;
    {
        Statement check(m_db, "PRAGMA quick_check");
        good = check.step() && check.text(0) == QLatin1String("ok");
    }
    qint64 version = -1;
    qint64 tables = -1;
    if (good) {
        Statement v(m_db, "PRAGMA user_version");
        if (v.step())
            version = v.integer(0);
        Statement t(m_db, "SELECT count(*) FROM sqlite_master");
        if (t.step())
            tables = t.integer(0);
    }
    if (good && version == 0 && tables == 0)
        good = exec(m_db, "BEGIN") && exec(m_db, kSchema) && exec(m_db, "COMMIT");
    else
        good = good && version == kSchemaVersion;
    if (!good) {
        close();
        return false;
    }
    exec(m_db, "PRAGMA synchronous = NORMAL");
    m_openPath = path;
    return true;
}

bool PlaceCache::open(const QString &path, QString *error)
{
    m_rebuilt = false;
    if (m_db && m_openPath == path)
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (openChecked(path))
        return true;
    m_rebuilt = true;
    // Damaged or of another make: it is only a cache, so it is made anew.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    if (openChecked(path))
        return true;
    if (error)
        *error = QStringLiteral("cannot create the place cache: %1").arg(path);
    return false;
}

bool PlaceCache::update(const QString &cardFolder, const std::vector<RecordingRecord> &recordings,
                        const Progress &progress, const std::atomic<bool> *cancel, UpdateResult *result, QString *error)
{
    UpdateResult local;
    UpdateResult &r = result ? *result : local;
    r = UpdateResult{};
    const QString path = databasePath(cardFolder);
    // Opened and checked again each time: the file may have been deleted or damaged meanwhile.
    close();
    if (!open(path, error))
        return false;
    r.rebuilt = m_rebuilt;

    QHash<QString, Known> known;
    {
        Statement all(m_db, "SELECT path, id, size, mtime, seconds FROM recordings");
        while (all.step())
            known.insert(all.text(0), Known{all.integer(1), all.integer(2), all.integer(3), all.real(4)});
    }

    struct Work {
        QString path;
        qint64 size = 0;
        qint64 mtime = 0;
        std::optional<Known> old;
    };
    std::vector<Work> work;
    const QDir card(cardFolder);
    QSet<QString> present;
    for (const RecordingRecord &record : recordings) {
        const QString relative = record.relativePath();
        present.insert(relative);
        const QFileInfo info(card.filePath(relative));
        const qint64 size = info.size();
        const qint64 mtime = info.lastModified().toMSecsSinceEpoch();
        const auto it = known.constFind(relative);
        if (it != known.constEnd() && it->size == size && it->mtime == mtime) {
            ++r.kept;
            continue;
        }
        work.push_back(Work{relative, size, mtime, it != known.constEnd() ? std::optional<Known>(*it) : std::nullopt});
    }

    Statement deletePoint(m_db, "DELETE FROM points WHERE id = ?");
    Statement deleteRecording(m_db, "DELETE FROM recordings WHERE id = ?");
    Statement insertRecording(m_db, "INSERT INTO recordings(path, size, mtime, start, seconds, meters, clock_offset)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?)");
    Statement insertPoint(m_db, "INSERT INTO points VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!deletePoint.ok() || !deleteRecording.ok() || !insertRecording.ok() || !insertPoint.ok()) {
        if (error)
            *error = QStringLiteral("the place cache cannot be written: %1").arg(path);
        return false;
    }

    auto fail = [&](const QString &what) {
        exec(m_db, "ROLLBACK");
        if (error)
            *error = QStringLiteral("the place cache cannot be written (%1): %2").arg(what, path);
        return false;
    };

    // Recordings gone from the card, in one transaction.
    exec(m_db, "BEGIN");
    for (auto it = known.constBegin(); it != known.constEnd(); ++it) {
        if (present.contains(it.key()))
            continue;
        if (!removePoints(deletePoint, it->id, it->seconds) || !deleteRecording.bind(1, it->id).run())
            return fail(it.key());
        ++r.removed;
    }
    if (!exec(m_db, "COMMIT"))
        return fail(QStringLiteral("commit"));

    const int total = int(work.size());
    TelemetryTrack track;
    for (int i = 0; i < total;) {
        if (cancel && cancel->load()) {
            r.cancelled = true;
            break;
        }
        // Tracks are read outside the transaction, so a slow file keeps the database free.
        struct Entry {
            const Work *work = nullptr;
            double seconds = -1;
            double meters = -1;
            std::optional<qint64> clockOffset;
            std::vector<std::pair<GeoPoint, int>> points;  // by second
        };
        std::vector<Entry> batch;
        for (; i < total && int(batch.size()) < kBatchSize; ++i) {
            if (cancel && cancel->load())
                break;
            const Work &w = work[size_t(i)];
            Entry entry;
            entry.work = &w;
            qint64 ms = 0;
            if (TrackFileLoader::load(card.filePath(w.path), track, nullptr, &ms)) {
                entry.seconds = ms > 0 ? double(ms) / 1000.0 : -1.0;
                entry.clockOffset = track.clockOffsetSeconds();
                bool anyFix = false;
                for (int s = 0; s < track.slotCount() && s <= kMaxSecond; ++s) {
                    const GeoPoint p = track.positionAt(s);
                    entry.points.emplace_back(p, track.speedAt(s));
                    anyFix = anyFix || p.hasFix();
                }
                if (anyFix)
                    entry.meters = track.distanceMeters();
            }
            batch.push_back(std::move(entry));
            if (progress)
                progress(i + 1, total);
        }
        if (!exec(m_db, "BEGIN"))
            return fail(QStringLiteral("begin"));
        for (const Entry &e : batch) {
            if (e.work->old) {
                if (!removePoints(deletePoint, e.work->old->id, e.work->old->seconds)
                    || !deleteRecording.bind(1, e.work->old->id).run())
                    return fail(e.work->path);
            }
            const QDateTime start = RecordingName::startTime(QFileInfo(e.work->path).fileName());
            insertRecording.bind(1, e.work->path).bind(2, e.work->size).bind(3, e.work->mtime);
            if (start.isValid())
                insertRecording.bind(4, qint64(start.toSecsSinceEpoch()));
            else
                insertRecording.bindNull(4);
            insertRecording.bind(5, e.seconds).bind(6, e.meters);
            if (e.clockOffset)
                insertRecording.bind(7, *e.clockOffset);
            else
                insertRecording.bindNull(7);
            if (!insertRecording.run())
                return fail(e.work->path);
            const qint64 id = sqlite3_last_insert_rowid(m_db);
            for (size_t s = 0; s < e.points.size(); ++s) {
                const GeoPoint &p = e.points[s].first;
                if (!p.hasFix())
                    continue;
                insertPoint.bind(1, (id << kSecondBits) | qint64(s))
                    .bind(2, p.latitude)
                    .bind(3, p.latitude)
                    .bind(4, p.longitude)
                    .bind(5, p.longitude)
                    .bind(6, p.latitude)
                    .bind(7, p.longitude)
                    .bind(8, qint64(e.points[s].second));
                if (!insertPoint.run())
                    return fail(e.work->path);
            }
            ++r.entered;
        }
        if (!exec(m_db, "COMMIT"))
            return fail(QStringLiteral("commit"));
    }
    return true;
}

std::vector<PlaceCache::Moment> PlaceCache::near(double latitude, double longitude, double radiusMeters) const
{
    std::vector<Moment> moments;
    if (!m_db || !(radiusMeters >= 0) || !std::isfinite(latitude) || !std::isfinite(longitude))
        return moments;
    // A box a little larger than the circle; the exact distance decides.
    const double dLat = radiusMeters / kMetresPerDegree * 1.01 + 1e-5;
    const double cosLat = std::max(std::cos(latitude * M_PI / 180.0), 1e-6);
    const double dLon = std::min(radiusMeters / (kMetresPerDegree * cosLat) * 1.01 + 1e-5, 360.0);

    struct Hit {
        qint64 recording;
        int second;
        int speed;
        double distance;
    };
    std::vector<Hit> hits;
    {
        Statement box(m_db, "SELECT id, lat, lon, speed FROM points"
                            " WHERE max_lat >= ? AND min_lat <= ? AND max_lon >= ? AND min_lon <= ?");
        box.bind(1, latitude - dLat).bind(2, latitude + dLat).bind(3, longitude - dLon).bind(4, longitude + dLon);
        while (box.step()) {
            const double d = Geodesic::distanceMeters(latitude, longitude, box.real(1), box.real(2));
            if (d <= radiusMeters) {
                const qint64 id = box.integer(0);
                hits.push_back(Hit{id >> kSecondBits, int(id & kMaxSecond), int(box.integer(3)), d});
            }
        }
    }
    std::sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) {
        return a.recording != b.recording ? a.recording < b.recording : a.second < b.second;
    });

    Statement recording(m_db, "SELECT path, start FROM recordings WHERE id = ?");
    for (size_t i = 0; i < hits.size();) {
        // One pass: the seconds that follow one another within a recording; its closest one.
        size_t best = i;
        size_t j = i + 1;
        for (; j < hits.size() && hits[j].recording == hits[i].recording && hits[j].second == hits[j - 1].second + 1;
             ++j) {
            if (hits[j].distance < hits[best].distance)
                best = j;
        }
        const Hit &h = hits[best];
        recording.bind(1, h.recording);
        if (recording.step()) {
            Moment m;
            m.recording = recording.text(0);
            m.second = h.second;
            if (!recording.isNull(1))
                m.cameraTime = fromSeconds(recording.integer(1) + h.second);
            m.speedKmh = h.speed;
            m.distanceMeters = h.distance;
            moments.push_back(m);
        }
        recording.reset();
        i = j;
    }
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
    if (wall.timeSpec() != Qt::UTC)
        wall = QDateTime(wall.date(), wall.time(), Qt::UTC);
    const qint64 t = wall.toSecsSinceEpoch();

    qint64 longest = 0;
    {
        Statement s(m_db, "SELECT max(seconds) FROM recordings WHERE start IS NOT NULL");
        if (s.step())
            longest = qint64(std::ceil(s.real(0)));
    }
    std::optional<TimeHit> earlier;
    std::optional<qint64> latestStart;
    {
        Statement s(m_db, "SELECT max(start) FROM recordings WHERE start <= ? AND seconds >= 0");
        s.bind(1, t);
        if (s.step() && !s.isNull(0))
            latestStart = s.integer(0);
    }
    if (latestStart) {
        // Only recordings starting this close can hold the moment or end nearest before it.
        Statement s(m_db, "SELECT path, start, seconds FROM recordings"
                          " WHERE seconds >= 0 AND start BETWEEN ? AND ? ORDER BY start DESC, path");
        s.bind(1, *latestStart - longest).bind(2, t);
        qint64 bestEnd = std::numeric_limits<qint64>::min();
        while (s.step()) {
            // A recording holds the whole seconds that begin before its end; the latest start
            // wins where two overlap.
            const qint64 start = s.integer(1);
            const qint64 held = std::max<qint64>(qint64(std::ceil(s.real(2))), 1);
            if (t < start + held)
                return TimeHit{s.text(0), int(t - start), 0};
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
        if (s.step())
            later = TimeHit{s.text(0), 0, s.integer(1) - t};
    }
    if (earlier && later)
        return -earlier->gapSeconds < later->gapSeconds ? earlier : later;  // a tie goes forward
    return earlier ? earlier : later;
}

std::vector<PlaceCache::RecordingFacts> PlaceCache::recordings() const
{
    std::vector<RecordingFacts> facts;
    if (!m_db)
        return facts;
    Statement s(m_db, "SELECT path, start, seconds, meters, clock_offset FROM recordings ORDER BY path");
    while (s.step()) {
        RecordingFacts f;
        f.recording = s.text(0);
        if (!s.isNull(1))
            f.start = fromSeconds(s.integer(1));
        f.seconds = s.real(2);
        f.meters = s.real(3);
        if (!s.isNull(4))
            f.clockOffsetSeconds = s.integer(4);
        facts.push_back(f);
    }
    return facts;
}

bool PlaceCache::openToRead(const QString &cardFolder)
{
    const QString path = databasePath(cardFolder);
    if (m_db && m_openPath == path)
        return true;
    close();
    if (!QFileInfo::exists(path))
        return false;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 10000);
    qint64 version = -1;
    {
        Statement v(m_db, "PRAGMA user_version");
        if (v.step())
            version = v.integer(0);
    }
    if (version != kSchemaVersion) {
        close();
        return false;
    }
    m_openPath = path;
    return true;
}

std::vector<PlaceCache::Fix> PlaceCache::fixes(const QString &recording, int step) const
{
    std::vector<Fix> found;
    if (!m_db)
        return found;
    step = std::max(step, 1);
    qint64 id = -1;
    double seconds = -1;
    {
        Statement r(m_db, "SELECT id, seconds FROM recordings WHERE path = ?");
        r.bind(1, recording);
        if (!r.step())
            return found;
        id = r.integer(0);
        seconds = r.real(1);
    }
    // Looked up one by one: the R*Tree finds an id at once but scans for a range of them.
    Statement point(m_db, "SELECT lat, lon FROM points WHERE id = ?");
    const qint64 last = std::min(qint64(std::max(seconds, 0.0)) + 1, kMaxSecond);
    for (qint64 s = 0; s <= last; s += step) {
        point.bind(1, (id << kSecondBits) | s);
        if (point.step())
            found.push_back(Fix{int(s), point.real(0), point.real(1)});
        point.reset();
    }
    return found;
}
