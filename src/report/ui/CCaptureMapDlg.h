#pragma once

#include "CMapDlgBase.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <functional>

// The report map: the map page at 300x450, shown only while a report is made and then never
// seen (opacity 0), moved to the moment's position with the stored view, its marker on and
// every button hidden. Its filter lets only the page itself load and decodes nothing. Its
// picture becomes the report's `_map.bmp`, taken once the page's tiles have arrived (or
// failed) and settled, within a bounded wait. UI thread only.
class CCaptureMapDlg : public CMapDlgBase {
    Q_OBJECT

public:
    static constexpr QSize kSize{300, 450};
    static constexpr int kTileWaitMs = 4000;

    static Layout layout();

    // `player` may be null (the command line's report).
    CCaptureMapDlg(QWidget *player, MapViewState &state, const QString &pagePath);

    // Shows the window unseen; with a track and a fix (`lat`, `lng` both non-zero) the map goes
    // there with the stored zoom, style and mode. Calls made before the page is ready are lost
    // (the picture then shows the map as it is).
    void prepare(bool hasTrack, double lat, double lng);
    // Calls `done` once every tile of the page has arrived or failed and faded in, no map is
    // panning, or after `maxWaitMs`. A later call replaces an earlier one still waiting.
    void whenTilesSettled(int maxWaitMs, std::function<void()> done);
    // The window's client area as it is now (300x450).
    QImage picture();
    // Writes picture() as the report's 24-bit BMP; false when it cannot be written.
    bool savePicture(const QString &path);

protected:
    void dockOnShow() override {}

private:
    void pollTiles();

    QTimer m_tilePoll;
    QElapsedTimer m_tileWait;
    int m_maxWaitMs = 0;
    int m_settledPolls = 0;
    std::function<void()> m_tilesDone;
};
