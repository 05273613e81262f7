/*
 * Builds the map page from a template in the program's resources and puts it into a folder with
 * its pictures and the Leaflet files. page reads the template, fillTemplate reduces it to one
 * language and inserts the settings, and writeFiles stores the result and counts each success.
 * deleteFiles relies on fileNames, so a file added to writeFiles must be named there too or it
 * stays behind.
 */
#include "MapPageWriter.h"

#include "MapButtonIcons.h"
#include "TempFiles.h"

#include <QFile>

namespace {
const char *const kTemplate = ":/map/map.html";
const char *const kLeafletFiles[] = {"leaflet.js", "leaflet.css"};

QString leafletResource(const char *name)
{
    return QStringLiteral(":/map/leaflet/") + QLatin1String(name);
}

QByteArray readResource(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// JSON placed inside a <script> element: "</" would end the element early.
QByteArray scriptSafe(QByteArray json)
{
    // JSON reads "\/" as a plain "/", so an attribution's "</a>" reaches the page unchanged.
    return json.replace("</", "<\\/");
}
}  // namespace

MapPageWriter::MapPageWriter(MapTileSettings tiles) : m_tiles(std::move(tiles))
{
}

QByteArray MapPageWriter::fillTemplate(const QByteArray &pageTemplate, bool korean, const QByteArray &settingsJson)
{
    const QByteArray keepTag = korean ? "@ko" : "@en";
    const QByteArray dropTag = korean ? "@en" : "@ko";
    QByteArray out;
    out.reserve(pageTemplate.size() + settingsJson.size());
    bool dropping = false;
    for (const QByteArray &line : pageTemplate.split('\n')) {
        // A block opens with "@ko{" or "@en{" and ends at "@}". The marker lines themselves are
        // never copied, and blocks cannot nest because a single flag holds the state.
        if (line.contains(keepTag + '{') || line.contains(dropTag + '{')) {
            dropping = line.contains(dropTag + '{');
            continue;
        }
        if (line.contains("@}")) {
            dropping = false;
            continue;
        }
        // Outside blocks, a single line is dropped when it carries the other language's tag
        // followed by '@', such as "@en@" for the Korean page.
        if (dropping || line.contains(dropTag + '@'))
            continue;
        out += line;
        out += '\n';
    }
    // The loop ends every line with a break, so a template without a final one must lose it again.
    if (out.endsWith('\n') && !pageTemplate.endsWith('\n'))
        out.chop(1);
    // The settings go in last, so text inside them is never taken for a language marker.
    return out.replace("@SETTINGS@", scriptSafe(settingsJson));
}

QByteArray MapPageWriter::page(bool korean) const
{
    const QByteArray pageTemplate = readResource(QString::fromLatin1(kTemplate));
    // Returning before the byte-order mark is added keeps the result empty, which is what
    // writeFiles tests to skip the page.
    if (pageTemplate.isEmpty())
        return {};
    return QByteArray("\xEF\xBB\xBF") + fillTemplate(pageTemplate, korean, m_tiles.toJson());
}

int MapPageWriter::writeFiles(const QString &folder, int languageIndex) const
{
    const TempFiles files(folder);
    files.ensureFolder();
    int written = 0;
    const QByteArray html = page(languageIndex == 0);
    if (!html.isEmpty() && files.writeFile(QStringLiteral("_map.html"), html))
        ++written;
    for (const QString &name : MapButtonIcons::fileNames()) {
        if (MapButtonIcons::draw(name).save(files.path(name), "PNG"))
            ++written;
    }
    for (const char *name : kLeafletFiles) {
        if (files.writeResourceFile(QLatin1String(name), leafletResource(name)))
            ++written;
    }
    return written;
}

void MapPageWriter::deleteFiles(const QString &folder)
{
    const TempFiles files(folder);
    for (const QString &name : fileNames())
        files.deleteFile(name);
}

QStringList MapPageWriter::fileNames()
{
    QStringList names{QStringLiteral("_map.html")};
    names += MapButtonIcons::fileNames();
    for (const char *name : kLeafletFiles)
        names += QLatin1String(name);
    return names;
}

bool MapPageWriter::leafletPackaged()
{
    // The script alone is looked up and stands for the style sheet as well.
    return QFile::exists(leafletResource(kLeafletFiles[0]));
}
