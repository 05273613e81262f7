#include "TrackFileLoader.h"

#include "MetadataLineSource.h"
#include "MetadataReader.h"
#include "RecordingName.h"
#include "TelemetryTrack.h"

#include <QFileInfo>

namespace {
// Lines straight from the reader, one at a time, in file order.
class ReaderLineSource : public MetadataLineSource {
public:
    explicit ReaderLineSource(MetadataReader &reader) : m_reader(reader) {}

    bool next(MetadataBytes &line) override
    {
        if (!m_reader.next(m_line))
            return false;
        line.data = m_line.bytes.constData();
        line.size = std::size_t(m_line.bytes.size());
        line.ms = m_line.ms;
        return true;
    }

private:
    MetadataReader &m_reader;
    MetadataLine m_line;
};
}  // namespace

bool TrackFileLoader::load(const QString &path, TelemetryTrack &track, QString *error, qint64 *durationMs)
{
    track.clear();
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
    if (durationMs)
        *durationMs = reader.durationMs();
    ReaderLineSource source(reader);
    track.build(TelemetryTrack::durationSecondsFromMs(reader.durationMs()), source);
    reader.close();
    const QDateTime start = RecordingName::startTime(QFileInfo(path).fileName());
    if (start.isValid())
        track.setCameraStart(start.toSecsSinceEpoch());
    return true;
}
