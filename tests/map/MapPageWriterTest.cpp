/*
 * Checks the map page from its template to the files on disk. Tile settings go into a
 * MapPageWriter, which fills the template for one language, puts the settings in as JSON and
 * either returns the bytes or writes them to a folder with the button icons. The tests search the
 * finished text, parse the JSON back out of it and count and reload the written files. The icon
 * pictures and the default tile settings are also tested on their own.
 */
#include "MapPageWriter.h"
#include "MapButtonIcons.h"
#include "MapTileSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Gives the page without the three bytes of its byte-order mark, which the Korean page test checks
// separately through page().
QByteArray pageText(bool korean, MapTileSettings tiles = {})
{
    const QByteArray page = MapPageWriter(std::move(tiles)).page(korean);
    return page.mid(3);  // after the byte-order mark
}

TEST(MapPageWriter, FillsTheTemplatePerLanguage)
{
    // A line tagged for one language is kept with its tag or dropped whole, while a block loses
    // its marker lines and keeps what stands between them. The last line has no line break and
    // must not gain one.
    const QByteArray t = "a\nonly ko // @ko@\nonly en <!-- @en@ -->\n// @ko{\nko block\n// @}\n// @en{\nen block\n"
                         "// @}\nvar s = @SETTINGS@;\nz";
    EXPECT_EQ(MapPageWriter::fillTemplate(t, true, "{}"), "a\nonly ko // @ko@\nko block\nvar s = {};\nz");
    EXPECT_EQ(MapPageWriter::fillTemplate(t, false, "{}"), "a\nonly en <!-- @en@ -->\nen block\nvar s = {};\nz");
}

TEST(MapPageWriter, KoreanPageHasBothServicesEnglishOne)
{
    const QByteArray full = MapPageWriter().page(true);
    ASSERT_TRUE(full.startsWith("\xEF\xBB\xBF")) << "UTF-8 with byte-order mark";
    const QByteArray ko = pageText(true), en = pageText(false);
    for (const char *common : {"function Init()",
                               "function setPrintMapOptions()",
                               "function setLargeMapOptions()",
                               "function centerMap(lat, lng)",
                               "function moveMap(lat, lng)",
                               "function setMarker(marker)",
                               "function setZoomIn()",
                               "function setZoomOut()",
                               "function changeMapStyle(style)",
                               "function changeMapScroll(scroll)",
                               "function changeMapSize(size)",
                               "function printMap()",
                               "'changeStyle:'",
                               "'changeScroll:'",
                               "'changeSmallMap'",
                               "'changeLargeMap'",
                               "map_marker == 1",
                               "\"No Map\"",
                               "id=\"btnLargeMap\"",
                               "src=\"./leaflet.js\""}) {
        // The page writes this one text in single quotes. Entries with other double-quoted text,
        // such as the button id, pass through unchanged.
        const QByteArray needle = QByteArray(common).replace("\"No Map\"", "'No Map'");
        EXPECT_TRUE(ko.contains(needle)) << common;
        EXPECT_TRUE(en.contains(needle)) << common;
    }
    for (const char *koreanOnly : {"function changeZoom(google_level, daum_level)", "function changeMapMode(map)",
                                   "'changeZoom:'", "'changeMode:'", "id=\"map_daum_canvas\"",
                                   "id=\"btnChangeMapGoogle\"", "id=\"btnChangeMapDaum\"", "map_daum.on('zoomend'"}) {
        EXPECT_TRUE(ko.contains(koreanOnly)) << koreanOnly;
        EXPECT_FALSE(en.contains(koreanOnly)) << koreanOnly;
    }
    // Button places differ: the English page has no service button at the right edge.
    EXPECT_TRUE(ko.contains(
        "id=\"btnChangeNormal\" class=\"button\" src=\"./_mode_normal.png\" style=\"top: 2px; right: 27px\""));
    EXPECT_TRUE(en.contains(
        "id=\"btnChangeNormal\" class=\"button\" src=\"./_mode_normal.png\" style=\"top: 2px; right: 2px\""));
    // The count catches a page that kept the button's lines for both languages, which contains()
    // would let through.
    EXPECT_EQ(ko.count("id=\"btnScrollOff\""), 1);
    EXPECT_EQ(en.count("id=\"btnScrollOff\""), 1);
    EXPECT_FALSE(ko.contains("@SETTINGS@"));
    EXPECT_FALSE(ko.contains("png24")) << "the old engine's alpha workaround is left out";
    EXPECT_FALSE(ko.contains("//unpkg") || ko.contains("cdn.jsdelivr") || ko.contains("googleapis"));
}

TEST(MapPageWriter, TileSettingsReachThePageAsJson)
{
    // A value set in the environment would replace the templates under test, so it is put aside
    // here and restored at the end. The checks in between are EXPECTs, which do not leave the
    // function, so the restoring still runs after a failed one.
    const QByteArray override = qgetenv(MapTileSettings::kOverrideVar);
    qunsetenv(MapTileSettings::kOverrideVar);
    MapTileSettings tiles;
    tiles.load([](const QString &key) {
        const QMap<QString, QString> ini{
            {QStringLiteral("TILES1"), QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png?a=</script><b>\"")},
            {QStringLiteral("ATTRIBUTION1"), QStringLiteral("Test tiles")},
            {QStringLiteral("TILES2"), QStringLiteral("not a template")},
        };
        // A key missing from the map gives an empty string.
        return ini.value(key);
    });
    EXPECT_EQ(tiles.tiles1, "http://127.0.0.1:9/{z}/{x}/{y}.png?a=</script><b>\"");
    EXPECT_EQ(tiles.tiles2, MapTileSettings().tiles2) << "a bad template keeps the default";
    const QByteArray page = pageText(true, tiles);
    EXPECT_FALSE(page.contains("</script><b>")) << "the settings cannot end the script element";
    const int at = page.indexOf("var map_settings = ") + int(strlen("var map_settings = "));
    // The JSON runs from behind the assignment to the next semicolon with a line break. The
    // backslash that keeps the script element from being ended is taken out again before parsing,
    // so the address can be compared with the one loaded.
    const QByteArray json = page.mid(at, page.indexOf(";\n", at) - at).replace("<\\/", "</");
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(o["service1"].toObject()["tiles"].toString(), tiles.tiles1);
    EXPECT_EQ(o["service1"].toObject()["attribution"].toString(), "Test tiles");
    EXPECT_TRUE(o["hybrid"].toObject()["labels"].toString().contains("{z}"));

    // The environment's template takes every layer.
    qputenv(MapTileSettings::kOverrideVar, "http://127.0.0.1:9/{z}/{x}/{y}.png");
    MapTileSettings all;
    all.load([](const QString &) { return QString(); });
    for (const QString &t : {all.tiles1, all.tiles2, all.hybrid, all.hybridLabels})
        EXPECT_EQ(t, "http://127.0.0.1:9/{z}/{x}/{y}.png");
    // The override replaces only the tile addresses; the attribution text keeps its default.
    EXPECT_EQ(all.attribution1, MapTileSettings().attribution1);
    if (override.isNull())
        qunsetenv(MapTileSettings::kOverrideVar);
    else
        qputenv(MapTileSettings::kOverrideVar, override);
}

TEST(MapTileSettings, DefaultsAreUsableTemplatesWithAttribution)
{
    const MapTileSettings d;
    for (const QString &t : {d.tiles1, d.tiles2, d.hybrid, d.hybridLabels})
        EXPECT_TRUE(MapTileSettings::isTemplate(t)) << t.toStdString();
    EXPECT_TRUE(d.attribution1.contains("OpenStreetMap"));
    EXPECT_TRUE(d.attribution2.contains("CARTO"));
    EXPECT_TRUE(d.hybridAttribution.contains("Esri"));
    // Having all three placeholders is not enough, as the file scheme is refused, and the next
    // address fails for want of {y}.
    EXPECT_FALSE(MapTileSettings::isTemplate("file:///{z}/{x}/{y}.png"));
    EXPECT_FALSE(MapTileSettings::isTemplate("https://a/{z}/{x}.png"));
}

TEST(MapPageWriter, WritesPageIconsAndLeafletAndDeletesThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("temp");
    // The page and ten icons make 11 files; a packaged Leaflet adds two more.
    const int expected = MapPageWriter::leafletPackaged() ? 13 : 11;
    // The "temp" folder does not exist yet, so writeFiles() has to create it.
    EXPECT_EQ(MapPageWriter().writeFiles(folder, 1), expected);
    QFile page(QDir(folder).filePath("_map.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_FALSE(page.readAll().contains("function changeMapMode")) << "language 1: English page";
    for (const QString &name : MapButtonIcons::fileNames()) {
        const QImage icon(QDir(folder).filePath(name));
        // An icon that is missing or cannot be read loads as a null image of size 0 by 0, so this
        // also proves that the file was written.
        EXPECT_EQ(icon.size(), MapButtonIcons::size(name)) << name.toStdString();
        EXPECT_TRUE(icon.hasAlphaChannel()) << name.toStdString();
    }
    EXPECT_EQ(MapButtonIcons::size("_zoom_in.png"), QSize(18, 18));
    EXPECT_EQ(MapButtonIcons::size("_large_map.png"), QSize(24, 24));
    EXPECT_EQ(MapButtonIcons::fileNames().size(), 10);

    // Deleting must empty the folder without removing it, and the two checks tell these outcomes
    // apart.
    MapPageWriter::deleteFiles(folder);
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "the folder itself stays";
}

TEST(MapButtonIcons, EveryPictureIsDistinct)
{
    QList<QImage> seen;
    for (const QString &name : MapButtonIcons::fileNames()) {
        const QImage image = MapButtonIcons::draw(name);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        // Compares the pixels with those of the pictures drawn before, so two names sharing one
        // drawing fail at the second.
        EXPECT_FALSE(seen.contains(image)) << name.toStdString();
        seen.append(image);
    }
    // An unknown name gives a null image, not a blank picture.
    EXPECT_TRUE(MapButtonIcons::draw("_other.png").isNull());
}
}  // namespace
