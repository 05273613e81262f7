#pragma once

#include "MapRoute.h"
#include "PlaceCache.h"
#include "RecordingListFill.h"
#include "RecordingRecord.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class TelemetryTrack;

class QObject;

// The open card's place cache for the viewer: filled on a thread of its own once the folder's
// recordings are listed (what a previous fill left is told first, at once), stopped by the user,
// a new folder, a removed card or the end of the program; and the searches over it, on a reading
// connection of its own, for the UI thread while the fill goes on.
// Thread contract: every method on the UI thread; the callbacks arrive there, queued (a progress
// call at most once in flight), and news of a fill that was stopped or replaced is dropped.
class CardPlaces {
public:
    // What the cache knows of the listed recordings, indexed like them.
    struct Facts {
        std::vector<float> seconds;  // negative: unknown
        std::vector<float> meters;   // negative: unknown
        // The drives (DriveFinder) of the recordings of known start, each in time order.
        std::vector<std::vector<int>> drives;
        std::vector<int> driveOf;  // per recording: its drive in `drives`, -1: none
        // The list's drives over these facts, found on the fill's thread (a million recordings
        // take a tenth of a second or more), for FolderPlayList::setRecordingFacts.
        std::shared_ptr<const RecordingListFill::Drives> listDrives;
        // The camera clock minus GPS time, the median over the recordings that know it.
        std::optional<qint64> clockOffsetSeconds;
    };
    struct Callbacks {
        std::function<void(int done, int total)> progress;
        std::function<void(const Facts &facts)> facts;
        // The fill ended: `complete` when every recording is in.
        std::function<void(bool complete)> ended;
    };

    // `cacheRoot` empty: the user's cache folder (PlaceCache's default).
    explicit CardPlaces(const QString &cacheRoot = QString());
    ~CardPlaces();
    CardPlaces(const CardPlaces &) = delete;
    CardPlaces &operator=(const CardPlaces &) = delete;

    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }

    // A fill for `folder`'s recordings, after stopping the one running (its news is dropped).
    void start(const QString &folder, std::vector<RecordingRecord> recordings);
    // The same over the list's own records (shared, not copied: a card may hold a million).
    void start(const QString &folder, std::shared_ptr<const std::vector<RecordingRecord>> recordings);
    // The fill stops after the recording it reads, keeping what it entered; its facts and
    // `ended(false)` follow as usual.
    void stop();
    // Stopped without a word, and no card (the card went).
    void forget();

    bool filling() const { return m_filling; }
    int done() const { return m_done.load(); }
    int total() const { return m_total.load(); }
    const QString &folder() const { return m_folder; }
    const Facts &facts() const { return m_facts; }

    // The drive (in facts().drives) of a recording; -1 for none or one the cache does not know.
    int driveOf(int recording) const;
    // The large map's lines: `playing`'s drive strong (or `playing` alone, from `openTrack` when
    // the cache has not read it yet), and with `wholeCard` every other drive faint, thinned.
    // Reads the cache on the calling (UI) thread: a few milliseconds a drive.
    MapRoute route(const std::vector<RecordingRecord> &recordings, int playing, bool wholeCard,
                   const TelemetryTrack &openTrack);

    // The searches; empty while the cache holds nothing of this card.
    std::vector<PlaceCache::Moment> near(double latitude, double longitude, double radiusMeters);
    std::optional<PlaceCache::TimeHit> at(const QDateTime &cameraTime);
    std::vector<PlaceCache::Fix> fixes(const QString &recording, int step = 1);

private:
    struct Job;
    void join();
    void run(const std::shared_ptr<Job> &job);
    // Runs `work` on the UI thread later, unless the fill of `generation` is over by then.
    void post(int generation, std::function<void()> work);
    PlaceCache *reader();

    QString m_cacheRoot;
    QString m_folder;
    Callbacks m_callbacks;
    Facts m_facts;
    std::unique_ptr<QObject> m_context;  // the queued calls' receiver on the UI thread
    std::unique_ptr<PlaceCache> m_reader;
    int m_generation = 0;  // UI thread; a fill's news carries the number it started with
    bool m_filling = false;
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_done{0};
    std::atomic<int> m_total{0};
    std::atomic<bool> m_progressPosted{false};
    std::thread m_thread;
};
