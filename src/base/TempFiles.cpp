#include "TempFiles.h"

#include <QDir>
#include <QFile>

namespace {
// The page of language 0 (Korean) offers two map services; every other language gets one.
constexpr TempFiles::Entry kMapPageKorean = {"_map.html", 200, ":/map/map_ko.html"};
constexpr TempFiles::Entry kMapPageEnglish = {"_map.html", 201, ":/map/map_en.html"};
constexpr TempFiles::Entry kMapImages[] = {
    {"_small_map.png", 209, ":/map/_small_map.png"},
    {"_large_map.png", 202, ":/map/_large_map.png"},
    {"_map_daum.png", 203, ":/map/_map_daum.png"},
    {"_map_google.png", 204, ":/map/_map_google.png"},
    {"_mode_normal.png", 205, ":/map/_mode_normal.png"},
    {"_mode_satellite.png", 206, ":/map/_mode_satellite.png"},
    {"_scroll_on.png", 208, ":/map/_scroll_on.png"},
    {"_scroll_off.png", 207, ":/map/_scroll_off.png"},
    {"_zoom_in.png", 210, ":/map/_zoom_in.png"},
    {"_zoom_out.png", 211, ":/map/_zoom_out.png"},
};
constexpr TempFiles::Entry kReportImages[] = {
    {"_blank.gif", 212, ":/report/_blank.gif"},
    {"_dot.gif", 213, ":/report/_dot.gif"},
    {"_footer.gif", 214, ":/report/_footer.gif"},
    {"_info_bg.gif", 215, ":/report/_info_bg.gif"},
    {"_memo_bg.gif", 216, ":/report/_memo_bg.gif"},
    {"_top_bg.gif", 217, ":/report/_top_bg.gif"},
};
constexpr const char *kReportOutputs[] = {
    "_screen_front.bmp", "_screen_rear.bmp", "_map.bmp", "_capture.html", "_report.html",
};
}  // namespace

std::vector<TempFiles::Entry> TempFiles::mapFiles(int languageIndex)
{
    std::vector<Entry> files{languageIndex == 0 ? kMapPageKorean : kMapPageEnglish};
    files.insert(files.end(), std::begin(kMapImages), std::end(kMapImages));
    return files;
}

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
    if (!dir.exists() && !QDir().mkpath(m_folder))
        return false;
    // Private: the folder holds the report of the user's recordings.
    return QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ExeOwner);
}

bool TempFiles::writeResourceFile(const QString &fileName, const QString &resource) const
{
    QFile in(resource);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    QFile out(path(fileName));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return out.write(bytes) == bytes.size();
}

int TempFiles::extract(std::span<const Entry> entries) const
{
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
    while (QFile::remove(p)) {
    }
}

void TempFiles::deleteMapFiles() const
{
    for (const Entry &e : mapFiles(0))
        deleteFile(QString::fromLatin1(e.fileName));
}

void TempFiles::deleteReportFiles() const
{
    for (const Entry &e : reportImages())
        deleteFile(QString::fromLatin1(e.fileName));
    for (const char *name : reportOutputs())
        deleteFile(QString::fromLatin1(name));
}
