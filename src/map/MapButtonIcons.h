#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// The ten button pictures of the map page, drawn by code: a dark rounded plate with a light
// glyph, 24x24 RGBA (the zoom buttons 18x18). Window-free (Qt Gui).
class MapButtonIcons {
public:
    // "_large_map.png", ..., "_zoom_out.png".
    static const QStringList &fileNames();
    static QSize size(const QString &fileName);
    // The picture written under `fileName`; a null image for another name.
    static QImage draw(const QString &fileName);
};
