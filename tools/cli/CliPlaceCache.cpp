/*
 * Scans a folder with upkeep switched off and updates the caller's cache from the result, handing
 * over the records only on success.
 */
#include "CliPlaceCache.h"

#include "FolderScanner.h"

#include <QFileInfo>

QString cli::fillPlaceCache(const QString &folder, PlaceCache &cache, std::vector<RecordingRecord> *recordings)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return QStringLiteral("folder does not exist: %1").arg(folder);
    FolderScanner::Options reading;
    reading.upkeep = false;
    FolderScanner::Result scan = FolderScanner::scanRecordingFolder(info.absoluteFilePath() + u'/', reading);
    QString error;
    if (!cache.update(info.absoluteFilePath(), scan.recordings, {}, nullptr, nullptr, &error))
        return error;
    // Moved only now, because the update above still needs the list.
    if (recordings)
        *recordings = std::move(scan.recordings);
    return QString();
}
