#include "StorageCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

QString StorageCheck::mountOf(const QString &folder)
{
    const QStorageInfo info(folder);
    return info.isValid() ? info.rootPath() : QString();
}

bool StorageCheck::folderPresent(const QString &folder) const
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // The folder may still resolve after its card went away if the mount point itself
    // remains as an empty directory; compare with the mount seen when it was chosen.
    if (!m_mount.isEmpty() && mountOf(folder) != m_mount)
        return false;
    return true;
}
