/*
 * Builds the names a front file's rear could have, its start shifted by up to two seconds, and
 * returns the first that exists on disk.
 */
#include "RearFileFinder.h"

#include "RecordingName.h"

#include <QDir>
#include <QFileInfo>

std::optional<RearFileFinder::Rear> RearFileFinder::find(const QString &frontPath)
{
    const QFileInfo front(frontPath);
    const QDir folder = front.absoluteDir();
    const QString rearFolder = RecordingName::rearFolderName(folder.dirName());
    for (const int offset : {0, 1, -1, 2, -2}) {
        const QString name = RecordingName::rearFileName(front.fileName(), offset);
        if (name.isEmpty())
            return std::nullopt;  // not a front's name
        // Both folders are tried before the next offset, so an exact match in the rear folder
        // beats a file one second off beside the front.
        for (const QString &candidate :
             {folder.filePath(name),
              rearFolder.isEmpty() ? QString() : folder.filePath(QStringLiteral("../") + rearFolder + u'/' + name)}) {
            if (!candidate.isEmpty() && QFileInfo(candidate).isFile())
                return Rear{QDir::cleanPath(candidate), offset};
        }
    }
    return std::nullopt;
}

bool RearFileFinder::isRear(const QString &path)
{
    const std::optional<RecordingName::Parsed> parsed = RecordingName::parse(QFileInfo(path).fileName());
    return parsed && parsed->channel == RecordingName::Channel::Rear;
}
