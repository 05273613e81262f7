/*
 * Turns a recording's path into its folder and recId, then loads that folder's index.
 */
#include "CliRecordingFile.h"

#include "CliCommand.h"
#include "RecordingName.h"

#include <QFileInfo>

int CliRecordingFile::load(const QString &path, RecordingIndex &index, RecordingIndex::LoadResult &loaded)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return cli::fail(QStringLiteral("file does not exist: %1").arg(path));
    const auto name = RecordingName::parse(file.fileName());
    if (!name)
        return cli::fail(QStringLiteral("not a recording file name: %1").arg(file.fileName()));
    // Returns 0 even if parts of the index could not be read; callers check the flags in loaded.
    loaded = index.load(file.absolutePath() + u'/', name->recId);
    return 0;
}

int CliRecordingFile::databaseError(const QString &message)
{
    cli::fail(message);
    return 1;
}
