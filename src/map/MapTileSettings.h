#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Where the map page takes its tiles from: the INI file's [MAP] keys. Service 1 and 2 each have
// a road-map template and its attribution; the hybrid style of both is satellite imagery under
// a labels layer. Templates use {z}, {x}, {y} and optionally {s}. Window-free.
struct MapTileSettings {
    static constexpr const char *kSection = "MAP";
    // An environment variable whose template, when set, replaces every layer's.
    static constexpr const char *kOverrideVar = "NORVANE_TILES";

    QString tiles1 = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    QString attribution1 =
        QStringLiteral("&copy; <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a> contributors");
    QString tiles2 = QStringLiteral("https://{s}.basemaps.cartocdn.com/rastertiles/voyager/{z}/{x}/{y}.png");
    QString attribution2 =
        QStringLiteral("&copy; <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a> contributors "
                       "&copy; <a href=\"https://carto.com/attributions\">CARTO</a>");
    QString hybrid =
        QStringLiteral("https://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}");
    QString hybridLabels = QStringLiteral(
        "https://server.arcgisonline.com/ArcGIS/rest/services/Reference/World_Boundaries_and_Places/MapServer/"
        "tile/{z}/{y}/{x}");
    QString hybridAttribution = QStringLiteral(
        "Tiles &copy; Esri &mdash; Source: Esri, Maxar, Earthstar Geographics, and the GIS User Community");

    // Reads TILES1, ATTRIBUTION1, TILES2, ATTRIBUTION2, HYBRID, HYBRID_LABELS and
    // HYBRID_ATTRIBUTION through `read(key)`; an empty value keeps the default, and a template
    // without {z}, {x} and {y} is refused (the default stays) with a warning on stderr. Then
    // NORVANE_TILES, when set, takes every layer.
    void load(const std::function<QString(const QString &key)> &read);
    // The settings as one JSON object for the page.
    QByteArray toJson() const;
    // A template the page can use: http(s) address with {z}, {x} and {y}.
    static bool isTemplate(const QString &text);
};
