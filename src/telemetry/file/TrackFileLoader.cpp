/*
 * Fills a track from a recording in up to two passes. The track first pulls lines from the open
 * metadata reader through an adapter that counts them; if the count stays zero, the other layouts
 * are tried in a fixed order until one yields data. Layouts read as fixes are replayed through a
 * TrackBuilder, while NMEA lines go through the track's own build. The camera's start is set last,
 * whichever layout was used.
 */
#include "TrackFileLoader.h"

#include "FreeGpsReader.h"
#include "GpmfReader.h"
#include "GpsBoxReader.h"
#include "GpsFix.h"
#include "GpxSidecarReader.h"
#include "MemoryLineSource.h"
#include "MetadataLineSource.h"
#include "MetadataReader.h"
#include "NmeaSidecarReader.h"
#include "RecordingName.h"
#include "TelemetryTrack.h"
#include "TrackBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {
// Lines straight from the reader, one at a time, in file order; counts them.
class ReaderLineSource : public MetadataLineSource {
public:
    explicit ReaderLineSource(MetadataReader &reader) : m_reader(reader) {}

    // The line borrows the bytes of m_line, so its data may be gone once next() is called again.
    bool next(MetadataBytes &line) override
    {
        if (!m_reader.next(m_line))
            return false;
        line.data = m_line.bytes.constData();
        line.size = std::size_t(m_line.bytes.size());
        line.ms = m_line.ms;
        ++m_count;
        return true;
    }
    std::size_t count() const { return m_count; }

private:
    MetadataReader &m_reader;
    MetadataLine m_line;
    std::size_t m_count = 0;
};

// A file beside the recording is read whole; past this it is not a sidecar of one recording.
constexpr qint64 kMaxSidecarBytes = 64 * 1024 * 1024;

void buildFromFixes(TelemetryTrack &track, int seconds, const std::vector<GpsFix> &fixes)
{
    TrackBuilder builder(track, seconds);
    for (const GpsFix &fix : fixes)
        builder.addFix(fix);
    builder.finish();
}

// The file beside `path` with its base name and one of `suffixes`, read whole; empty if none.
QByteArray sidecar(const QString &path, std::initializer_list<const char *> suffixes)
{
    const QFileInfo info(path);
    // Only the last suffix is dropped: "trip.01.mp4" looks for "trip.01.nmea", not "trip.nmea".
    const QString base = info.dir().filePath(info.completeBaseName());
    for (const char *suffix : suffixes) {
        QFile file(base + QLatin1String(suffix));
        // A missing file has size 0 and is passed over like an empty one; the first suffix that
        // passes all three tests wins.
        if (file.size() > 0 && file.size() <= kMaxSidecarBytes && file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return {};
}

TrackFileLoader::Source readOtherLayouts(const QString &path, TelemetryTrack &track, int seconds)
{
    using Source = TrackFileLoader::Source;
    std::vector<GpsFix> fixes;
    QFile file(path);
    const bool open = file.open(QIODevice::ReadOnly);
    // readIndexed also returns true for a table whose blocks gave no fix, so the list must be
    // checked too before the search stops here.
    if (open && FreeGpsReader::readIndexed(file, fixes) && !fixes.empty()) {
        buildFromFixes(track, seconds, fixes);
        return Source::FreeGps;
    }
    fixes.clear();
    if (open && GpsBoxReader::read(file, fixes) && !fixes.empty()) {
        buildFromFixes(track, seconds, fixes);
        return Source::GpsBox;
    }
    fixes.clear();
    if (open && GpmfReader::read(file, fixes) && !fixes.empty()) {
        buildFromFixes(track, seconds, fixes);
        return Source::Gpmf;
    }
    MemoryLineSource lines;
    if (NmeaSidecarReader::read(sidecar(path, {".nmea", ".NMEA", ".gps", ".GPS", ".log", ".LOG"}), lines)) {
        track.build(seconds, lines);
        return Source::SidecarNmea;
    }
    fixes.clear();
    if (GpxSidecarReader::read(sidecar(path, {".gpx", ".GPX"}), fixes)) {
        buildFromFixes(track, seconds, fixes);
        return Source::SidecarGpx;
    }
    // readScanned appends to the list, so fixes left by the GPX attempt would be mixed with its
    // own.
    fixes.clear();
    if (open && FreeGpsReader::readScanned(file, fixes) && !fixes.empty()) {
        buildFromFixes(track, seconds, fixes);
        return Source::FreeGps;
    }
    // No builder ran on this path, so the track stays as the build in load() left it.
    return Source::None;
}
}  // namespace

bool TrackFileLoader::load(const QString &path, TelemetryTrack &track, QString *error, qint64 *durationMs,
                           Source *source)
{
    track.clear();
    if (source)
        *source = Source::None;
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("no such file: %1").arg(path);
        return false;
    }
    MetadataReader reader;
    if (!reader.open(path)) {
        if (error)
            *error = QStringLiteral("not a media file: %1").arg(path);
        return false;
    }
    // Written only once the reader has opened; on the failures above the caller's value stays
    // untouched.
    if (durationMs)
        *durationMs = reader.durationMs();
    const int seconds = TelemetryTrack::durationSecondsFromMs(reader.durationMs());
    ReaderLineSource lines(reader);
    // The build is what draws the lines, so count() means something only after it.
    track.build(seconds, lines);
    reader.close();
    // Our own stream wins whenever it holds a line; only a file without one is read again.
    const Source found = lines.count() > 0 ? Source::TextStream : readOtherLayouts(path, track, seconds);
    if (source)
        *source = found;
    // Set after the last possible build, because a TrackBuilder empties the track it is given.
    const QDateTime start = RecordingName::startTime(QFileInfo(path).fileName());
    if (start.isValid())
        track.setCameraStart(start.toSecsSinceEpoch());
    return true;
}

QString TrackFileLoader::sourceName(Source source)
{
    switch (source) {
    case Source::TextStream: return QStringLiteral("text-stream");
    case Source::FreeGps: return QStringLiteral("free-gps");
    case Source::GpsBox: return QStringLiteral("gps-box");
    case Source::Gpmf: return QStringLiteral("gpmf");
    case Source::SidecarNmea: return QStringLiteral("sidecar-nmea");
    case Source::SidecarGpx: return QStringLiteral("sidecar-gpx");
    // None leaves the switch and shares the "none" below with any value outside the enum.
    case Source::None: break;
    }
    return QStringLiteral("none");
}
