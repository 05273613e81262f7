#pragma once

#include <QString>

// Is the recording folder still there? A pulled card shows as a vanished mount or a folder
// that no longer exists. The default asks the file system; tests override it. UI thread.
class StorageCheck {
public:
    virtual ~StorageCheck() = default;
    virtual bool folderPresent(const QString &folder) const;
    // The mount point holding `folder` when it was chosen ("" when unknown).
    static QString mountOf(const QString &folder);
    void remember(const QString &folder) { m_mount = mountOf(folder); }

protected:
    QString m_mount;
};
