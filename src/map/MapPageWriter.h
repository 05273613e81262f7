#pragma once

#include "MapTileSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes the map page and what it loads into the private temporary folder: `_map.html`
// (Korean page with both services for language 0, English page with one otherwise; UTF-8 with
// byte-order mark), the ten button pictures, and Leaflet's script and style sheet when the
// program was built with them. Window-free; UI thread.
class MapPageWriter {
public:
    explicit MapPageWriter(MapTileSettings tiles = {});

    // The page from `pageTemplate`: the other language's lines dropped, the settings filled in.
    static QByteArray fillTemplate(const QByteArray &pageTemplate, bool korean, const QByteArray &settingsJson);
    // The page as written (with the byte-order mark); empty when the template is missing.
    QByteArray page(bool korean) const;

    // Writes every file into `folder` (created private when missing), replacing old ones. Files that
    // cannot be written are skipped without a message. Returns how many were written.
    int writeFiles(const QString &folder, int languageIndex) const;
    // Deletes what writeFiles leaves; missing files are skipped. The folder stays.
    static void deleteFiles(const QString &folder);
    // The eleven files of the page itself, then Leaflet's two.
    static QStringList fileNames();
    // Whether Leaflet was compiled into the program.
    static bool leafletPackaged();

private:
    MapTileSettings m_tiles;
};
