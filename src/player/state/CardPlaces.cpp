/*
 * Fills one card's place cache on a worker thread and answers searches and map routes from it on
 * the UI thread. start() ends the old fill through forget(), then run() posts the facts an earlier
 * fill left, updates the cache and posts the fresh facts with the end. Facts cross threads as
 * queued calls tagged with a generation, so those of a replaced fill do nothing. Searches and
 * route() go through reader(), a second PlaceCache that the worker does not touch.
 */
#include "CardPlaces.h"

#include "DriveFinder.h"
#include "TelemetryTrack.h"

#include <QHash>
#include <QObject>

#include <algorithm>

// What the worker needs, held apart from the members, since the UI thread may change m_folder and
// m_generation only under its own rules.
struct CardPlaces::Job {
    int generation = 0;
    QString folder;
    std::shared_ptr<const std::vector<RecordingRecord>> recordings;
};

namespace {
// The whole card's faint lines: every tenth second, and so many recordings at most, so a card of
// a year of driving still draws at once.
constexpr int kWholeCardStep = 10;
constexpr int kWholeCardRecordings = 5000;

// The cache's facts laid out like `recordings`, with their drives. A card may hold a million
// recordings: they are found by a hash of their path (checked against the path itself), the
// cache's rows read one at a time.
CardPlaces::Facts factsFor(const PlaceCache &cache, const std::vector<RecordingRecord> &recordings)
{
    CardPlaces::Facts facts;
    facts.seconds.assign(recordings.size(), -1.0f);
    facts.meters.assign(recordings.size(), -1.0f);
    // Pairs of path hash and recording index, sorted by hash, so each cache row is found by binary
    // search instead of a scan over all recordings.
    std::vector<std::pair<size_t, int>> index(recordings.size());
    for (int i = 0; i < int(recordings.size()); ++i)
        index[size_t(i)] = {qHash(recordings[size_t(i)].relativePath()), i};
    std::sort(index.begin(), index.end());
    std::vector<DriveFinder::Recording> timing(recordings.size());
    std::vector<qint64> offsets;
    cache.forEachRecording([&](const PlaceCache::RecordingFacts &f) {
        // Compares hashes alone, so the range holds every recording sharing the hash and the -1
        // plays no part.
        const auto range = std::equal_range(index.begin(), index.end(), std::pair<size_t, int>{qHash(f.recording), -1},
                                            [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto it = range.first; it != range.second; ++it) {
            const size_t i = size_t(it->second);
            // Two paths can share a hash; without this check a row's facts could land on the wrong
            // recording.
            if (recordings[i].relativePath() != f.recording)
                continue;
            facts.seconds[i] = float(f.seconds);
            facts.meters[i] = float(f.meters);
            timing[i] = DriveFinder::Recording{f.start, f.seconds};
            if (f.clockOffsetSeconds)
                offsets.push_back(*f.clockOffsetSeconds);
            break;
        }
    });
    facts.drives = DriveFinder::drives(timing);
    // Turns the drives inside out for lookup by recording: drives {0, 1} and {3} of four
    // recordings give 0, 0, -1, 1.
    facts.driveOf.assign(recordings.size(), -1);
    for (int d = 0; d < int(facts.drives.size()); ++d) {
        for (int r : facts.drives[size_t(d)])
            facts.driveOf[size_t(r)] = d;
    }
    facts.listDrives = RecordingListFill::drives(recordings, facts.seconds, facts.meters);
    if (!offsets.empty()) {
        // Only the middle element has to be in place, so no full sort. With an even count it is
        // the upper middle: offsets 5, 1, 9, 7 give index 2, which is 7.
        std::nth_element(offsets.begin(), offsets.begin() + std::ptrdiff_t(offsets.size() / 2), offsets.end());
        facts.clockOffsetSeconds = offsets[offsets.size() / 2];
    }
    return facts;
}
}  // namespace

CardPlaces::CardPlaces(const QString &cacheRoot) : m_cacheRoot(cacheRoot), m_context(std::make_unique<QObject>())
{
}

CardPlaces::~CardPlaces()
{
    // The worker uses this object's members, so it has to be finished before they are destroyed.
    // Calls still queued then go with m_context.
    join();
}

void CardPlaces::join()
{
    // Asks a running fill to end and blocks until it has. The flag is lowered only after the join,
    // when no worker reads it; left up, it would cancel the next fill at once. This also clears
    // what stop() raised.
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
    m_cancel = false;
}

void CardPlaces::start(const QString &folder, std::vector<RecordingRecord> recordings)
{
    start(folder, std::make_shared<const std::vector<RecordingRecord>>(std::move(recordings)));
}

void CardPlaces::start(const QString &folder, std::shared_ptr<const std::vector<RecordingRecord>> recordings)
{
    // Joins the old worker, so the plain and atomic members below are reset with no fill running,
    // and raises the generation that the new job takes.
    forget();
    m_folder = folder;
    m_filling = true;
    m_done = 0;
    m_total = 0;
    m_progressPosted = false;  // a call still queued from the fill before is dropped
    auto job = std::make_shared<Job>();
    job->generation = m_generation;
    job->folder = folder;
    job->recordings = std::move(recordings);
    m_thread = std::thread([this, job] { run(job); });
}

void CardPlaces::stop()
{
    // Not waited for: the fill ends after the recording it reads, and tells what it entered.
    if (m_filling)
        m_cancel = true;
}

void CardPlaces::forget()
{
    join();
    // Calls the old fill queued before it was joined carry the former number: with 4 raised to 5,
    // post() drops those tagged 4.
    ++m_generation;
    m_filling = false;
    m_reader.reset();
    m_folder.clear();
    m_facts = Facts{};
}

void CardPlaces::post(int generation, std::function<void()> work)
{
    // The generation is compared when the call runs on the UI thread, not when the worker queues
    // it, so m_generation needs no lock and a fill replaced in between is still caught.
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, generation, work = std::move(work)] {
            if (generation == m_generation)
                work();
        },
        Qt::QueuedConnection);
}

void CardPlaces::run(const std::shared_ptr<Job> &job)
{
    // A previous fill's facts first: the list learns the lengths before a single file is read.
    {
        // Lives in a scope of its own, so this reading cache is gone before the update below
        // begins.
        PlaceCache previous(m_cacheRoot);
        if (previous.openForReading(job->folder)) {
            // Shared, because std::function needs a copyable callable and the facts of a large
            // card should not be copied with it.
            auto facts = std::make_shared<Facts>(factsFor(previous, *job->recordings));
            post(job->generation, [this, facts] {
                m_facts = *facts;
                if (m_callbacks.facts)
                    m_callbacks.facts(m_facts);
            });
        }
    }
    PlaceCache cache(m_cacheRoot);
    const auto progress = [this, job](int done, int total) {
        m_done = done;
        m_total = total;
        // One queued call serves many updates. If the worker goes from 1 to 50 while the UI thread
        // is busy, a single call is posted and it reports 50.
        if (m_progressPosted.exchange(true))
            return;
        post(job->generation, [this] {
            // Lowered before the counters are read: an update arriving after the read then posts a
            // call of its own instead of being lost.
            m_progressPosted = false;
            if (m_callbacks.progress)
                m_callbacks.progress(m_done.load(), m_total.load());
        });
    };
    PlaceCache::UpdateResult result;
    const bool ok = cache.update(job->folder, *job->recordings, progress, &m_cancel, &result);
    const bool complete = ok && !result.cancelled;
    // Read even after a cancelled or failed update, so what was entered before the end still
    // reaches the list.
    auto facts = std::make_shared<Facts>(factsFor(cache, *job->recordings));
    post(job->generation, [this, facts, complete] {
        m_progressPosted = false;
        // Cleared before the callbacks, so filling() is already false inside them; the facts are
        // told before the end.
        m_filling = false;
        m_reader.reset();  // the fill may have made the database anew
        m_facts = *facts;
        if (m_callbacks.facts)
            m_callbacks.facts(m_facts);
        if (m_callbacks.ended)
            m_callbacks.ended(complete);
    });
}

PlaceCache *CardPlaces::reader()
{
    // Null without a folder or when the cache cannot be opened for reading; callers turn that into
    // an empty answer. The pointer belongs to m_reader and must not be kept, as the end of a fill
    // and forget() both reset it.
    if (m_folder.isEmpty())
        return nullptr;
    if (!m_reader)
        m_reader = std::make_unique<PlaceCache>(m_cacheRoot);
    return m_reader->openForReading(m_folder) ? m_reader.get() : nullptr;
}

std::vector<PlaceCache::Moment> CardPlaces::near(double latitude, double longitude, double radiusMeters)
{
    PlaceCache *cache = reader();
    return cache ? cache->near(latitude, longitude, radiusMeters) : std::vector<PlaceCache::Moment>{};
}

std::optional<PlaceCache::TimeHit> CardPlaces::at(const QDateTime &cameraTime)
{
    PlaceCache *cache = reader();
    return cache ? cache->at(cameraTime) : std::nullopt;
}

std::vector<PlaceCache::Fix> CardPlaces::fixes(const QString &recording, int step)
{
    PlaceCache *cache = reader();
    return cache ? cache->fixes(recording, step) : std::vector<PlaceCache::Fix>{};
}

int CardPlaces::driveOf(int recording) const
{
    // Before the first facts arrive driveOf is empty, so the range check gives -1 for every
    // recording.
    return recording >= 0 && recording < int(m_facts.driveOf.size()) ? m_facts.driveOf[size_t(recording)] : -1;
}

MapRoute CardPlaces::route(const std::vector<RecordingRecord> &recordings, int playing, bool wholeCard,
                           const TelemetryTrack &openTrack)
{
    const int drive = driveOf(playing);
    const auto &drives = m_facts.drives;
    MapRoute route;
    auto addLine = [&](int r, bool strong, int step) {
        MapRoute::Line line;
        line.recording = r;
        line.strong = strong;
        for (const PlaceCache::Fix &f : fixes(recordings[size_t(r)].relativePath(), step))
            line.points.push_back({f.second, f.latitude, f.longitude});
        // Only the playing recording can fall back, since openTrack holds that one's positions;
        // others without fixes get no line.
        if (line.points.empty() && r == playing) {
            // Not in the cache yet: the open recording's own track.
            for (int s = 0; s < openTrack.slotCount(); ++s) {
                const GeoPoint p = openTrack.positionAt(s);
                if (p.hasFix())
                    line.points.push_back({s, p.latitude, p.longitude});
            }
        }
        if (!line.points.empty())
            route.lines.push_back(std::move(line));
    };
    if (wholeCard) {
        // Counts over all faint drives, whether or not a recording yields points. With drives of
        // 3000, 2500 and 10 recordings, the first is taken whole, the second gives 2000 and the
        // third none.
        int drawn = 0;
        for (int d = 0; d < int(drives.size()) && drawn < kWholeCardRecordings; ++d) {
            // Left for the strong pass below, so it is neither added twice nor counted against the
            // limit.
            if (d == drive)
                continue;
            for (int r : drives[size_t(d)]) {
                if (r >= 0 && r < int(recordings.size()) && drawn++ < kWholeCardRecordings)
                    addLine(r, false, kWholeCardStep);
            }
        }
    }
    if (drive >= 0) {
        for (int r : drives[size_t(drive)]) {
            // The indices come from the facts, the records from the caller, so they are checked
            // against each other before use.
            if (r >= 0 && r < int(recordings.size()))
                addLine(r, true, 1);
        }
    } else if (playing >= 0 && playing < int(recordings.size())) {
        // Reached when the facts place the playing recording in no drive, for instance before the
        // cache has read it.
        addLine(playing, true, 1);
    }
    return route;
}
