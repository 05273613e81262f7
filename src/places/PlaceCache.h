#pragma once

#include "GeoPoint.h"
#include "RecordingRecord.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

// The per-second positions of every recording of one card, kept in a cache database in the
// user's cache folder (one file per card folder, named by a hash of its absolute path; nothing
// is ever written to the card). Recordings enter it once and again only when their size or
// modification time changes; a damaged or missing database is rebuilt without complaint.
// Thread contract: each instance is used by one thread at a time, with its own connection; one
// instance updates (the viewer's worker) while others, on other threads, read what its batches
// have committed (a reader opens again after an update that was `rebuilt`: the old file is gone).
// The cancel flag may be set from any thread, the progress callback is called on the updating
// thread.
class PlaceCache {
public:
    // One moment the car was near a point: the closest second of one pass.
    struct Moment {
        QString recording;     // relative to the card folder
        int second = 0;        // from the recording's start
        QDateTime cameraTime;  // the camera's clock (UTC-based, like RecordingName::startTime)
        int speedKmh = 0;
        double distanceMeters = 0;
    };

    // Where a moment of the camera's clock lies.
    struct TimeHit {
        QString recording;
        int second = 0;
        // 0 when a recording holds the moment; else the seconds from the asked moment to the
        // nearest recorded one (negative: that one is earlier).
        qint64 gapSeconds = 0;
    };

    // What the cache knows of one recording.
    struct RecordingFacts {
        QString recording;
        QDateTime start;
        double seconds = -1;  // its length; negative when unknown (unreadable file)
        double meters = -1;   // negative when its track has no position
        std::optional<qint64> clockOffsetSeconds;
    };

    struct UpdateResult {
        int entered = 0;  // new or changed recordings read
        int removed = 0;  // gone from the card
        int kept = 0;     // unchanged
        bool cancelled = false;
        bool rebuilt = false;  // the database was missing, damaged or outdated and made anew
    };

    // One second of a recording's track.
    struct Second {
        GeoPoint position;  // no fix: 0, 0
        int speedKmh = 0;
    };

    // Everything the cache keeps of one recording, as update() reads it from the file.
    struct Entry {
        QString recording;  // relative to the card folder; its name gives the start
        qint64 size = 0;
        qint64 mtime = 0;  // ms since 1970
        double seconds = -1;
        double meters = -1;
        std::optional<qint64> clockOffsetSeconds;
        std::vector<Second> track;  // index = second from the start
    };

    using Progress = std::function<void(int done, int total)>;

    // `cacheRoot` empty: "<generic cache folder>/Norvane Viewer/places".
    explicit PlaceCache(const QString &cacheRoot = QString());
    ~PlaceCache();
    PlaceCache(const PlaceCache &) = delete;
    PlaceCache &operator=(const PlaceCache &) = delete;

    // The database file that belongs to `cardFolder`.
    QString databasePath(const QString &cardFolder) const;

    // Opens the card's database (rebuilding it when needed) and brings it in step with
    // `recordings` (as the folder scan lists them). False when the database cannot be made at
    // all (`error` says why). A cancelled update keeps what whole batches entered.
    bool update(const QString &cardFolder, const std::vector<RecordingRecord> &recordings,
                const Progress &progress = {}, const std::atomic<bool> *cancel = nullptr,
                UpdateResult *result = nullptr, QString *error = nullptr);

    // Opens the card's database for update() and enter(), making it (anew when it is damaged).
    bool open(const QString &cardFolder, QString *error = nullptr);
    // Opens the card's database only to read it (near, at, recordings), e.g. while another
    // instance updates it; false when there is none yet. Nothing is written. Open already: kept
    // (after an update that was `rebuilt`, a new instance reads the new file).
    bool openForReading(const QString &cardFolder);
    // Enters recordings in one transaction (after open()), replacing those of the same path.
    bool enter(const std::vector<Entry> &entries, QString *error = nullptr);

    // The passes within `radiusMeters` of a point, in time order (after update() or an open):
    // one moment per pass, its closest second. Longitudes wrap at +-180 degrees.
    std::vector<Moment> near(double latitude, double longitude, double radiusMeters) const;
    // The recording and second holding `cameraTime`, or the nearest recorded moment; nothing
    // when the card has no recording of known length.
    std::optional<TimeHit> at(const QDateTime &cameraTime) const;
    // Every recording the cache holds, in path order.
    std::vector<RecordingFacts> recordings() const;
    // The same, one at a time (a card may hold a million).
    void forEachRecording(const std::function<void(const RecordingFacts &)> &visit) const;

    // Recordings entered per transaction.
    static constexpr int kBatchSize = 64;
    // Seconds of a track under one R*Tree box at most.
    static constexpr int kStretchSeconds = 20;

    // One second of a recording with a fix.
    struct Fix {
        int second = 0;
        double latitude = 0;
        double longitude = 0;
    };
    // The fixes of `recording` (relative to the card folder) at every `step`-th second from 0,
    // in order; nothing for a recording the cache does not hold.
    std::vector<Fix> fixes(const QString &recording, int step = 1) const;

private:
    enum class Outcome { Done, Failed, Damaged };
    bool openFile(const QString &path, bool writing);
    Outcome enterBatch(const std::vector<Entry> &entries);
    Outcome bringInStep(const QString &cardFolder, const std::vector<RecordingRecord> &recordings,
                        const Progress &progress, const std::atomic<bool> *cancel, UpdateResult &r);
    // Notes a failed call: when it says the file is damaged, the next update makes it anew.
    bool noteDamage(int rc) const;
    void close();

    QString m_cacheRoot;
    QString m_openPath;
    sqlite3 *m_db = nullptr;
    bool m_rebuilt = false;
};
