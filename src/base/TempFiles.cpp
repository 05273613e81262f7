/*
 * Writes resources and byte arrays into one private folder and removes them again. extract creates
 * the folder, then passes each entry through writeResourceFile to writeFile; deleteReportFiles
 * walks the same image table plus the output names, so a name added to either table is cleaned up
 * too. writeFile does not create the folder, so ensureFolder or extract must have run before it.
 */
#include "TempFiles.h"

#include <QDir>
#include <QFile>

namespace {
constexpr TempFiles::Entry kReportImages[] = {
    {"_blank.gif", 212, ":/report/_blank.gif"},     {"_dot.gif", 213, ":/report/_dot.gif"},
    {"_footer.gif", 214, ":/report/_footer.gif"},   {"_info_bg.gif", 215, ":/report/_info_bg.gif"},
    {"_memo_bg.gif", 216, ":/report/_memo_bg.gif"}, {"_top_bg.gif", 217, ":/report/_top_bg.gif"},
};
constexpr const char *kReportOutputs[] = {
    "_screen_front.bmp", "_screen_rear.bmp", "_map.bmp", "_capture.html", "_report.html",
};
}  // namespace

std::span<const TempFiles::Entry> TempFiles::reportImages()
{
    return kReportImages;
}

std::span<const char *const> TempFiles::reportOutputs()
{
    return kReportOutputs;
}

TempFiles::TempFiles(QString folder) : m_folder(std::move(folder))
{
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

bool TempFiles::ensureFolder() const
{
    QDir dir(m_folder);
    // An existing folder still goes on to the permission call, and a failure there also makes the
    // result false.
    if (!dir.exists() && !QDir().mkpath(m_folder))
        return false;
    // Private: the folder holds the report of the user's recordings.
    return QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool TempFiles::writeResourceFile(const QString &fileName, const QString &resource) const
{
    QFile in(resource);
    return in.open(QIODevice::ReadOnly) && writeFile(fileName, in.readAll());
}

bool TempFiles::writeFile(const QString &fileName, const QByteArray &bytes) const
{
    QFile out(path(fileName));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return out.write(bytes) == bytes.size();
}

int TempFiles::extract(std::span<const Entry> entries) const
{
    // If the folder cannot be created, each open below fails and the count comes back as 0.
    ensureFolder();
    int written = 0;
    for (const Entry &e : entries) {
        if (writeResourceFile(QString::fromLatin1(e.fileName), QString::fromLatin1(e.resource)))
            ++written;
    }
    return written;
}

void TempFiles::deleteFile(const QString &fileName) const
{
    const QString p = path(fileName);
    // Stops at the first removal that fails, normally the second try, when the file is already
    // gone.
    while (QFile::remove(p)) {
    }
}

void TempFiles::deleteReportFiles() const
{
    for (const Entry &e : reportImages())
        deleteFile(QString::fromLatin1(e.fileName));
    for (const char *name : reportOutputs())
        deleteFile(QString::fromLatin1(name));
}
