#include "CCaptureMapDlg.h"

#include "CExplorer1.h"
#include "ReportBitmap.h"

#include <utility>

namespace {
constexpr int kPollMs = 50;
// Two answers in a row: a tile layer adds its tiles right after a view change.
constexpr int kSettledPolls = 2;

// True when no map pans and every tile image has finished (loaded or failed) and faded in.
const char *const kTilesSettled = R"JS((function () {
  var maps = [window.map_google, window.map_daum];
  for (var i = 0; i < maps.length; ++i) {
    var m = maps[i];
    if (m && m._panAnim && m._panAnim._inProgress) return false;
  }
  var tiles = document.querySelectorAll('img.leaflet-tile');
  for (var j = 0; j < tiles.length; ++j) {
    var t = tiles[j];
    if (!t.complete) return false;
    if (t.style.opacity !== '' && t.style.opacity !== '1') return false;
  }
  return true;
})())JS";
}  // namespace

CMapDlgBase::Layout CCaptureMapDlg::layout()
{
    // The web control's own 2-pixel edge lies outside the window.
    return {MapNavigationFilter::Window::Report, kSize, 0, 1036, QRect(-2, -2, 304, 454), QPoint(0, 0)};
}

CCaptureMapDlg::CCaptureMapDlg(QWidget *player, MapViewState &state, const QString &pagePath)
    : CMapDlgBase(player, state, pagePath, layout())
{
    setObjectName(QStringLiteral("CCaptureMapDlg"));
    // Opacity 0 needs a compositing manager; the window is not put on the screen at all either.
    setWindowOpacity(0.0);
    setAttribute(Qt::WA_DontShowOnScreen);
    setAttribute(Qt::WA_ShowWithoutActivating);
    move(0, 0);
    m_tilePoll.setSingleShot(true);
    connect(&m_tilePoll, &QTimer::timeout, this, &CCaptureMapDlg::pollTiles);
}

void CCaptureMapDlg::prepare(bool hasTrack, double lat, double lng)
{
    show();  // the showing's map sync brings the stored view
    if (!hasTrack)
        return;
    const MapViewState &s = state();
    const QString latText = QString::asprintf("%f", lat);
    const QString lngText = QString::asprintf("%f", lng);
    const bool fix = lat != 0 && lng != 0;
    if (fix)
        callPage(QStringLiteral("moveMap"), {latText, lngText});
    callPage(QStringLiteral("changeZoom"), {s.googleZoom, s.daumLevel});
    callPage(QStringLiteral("changeMapStyle"), {s.mapStyle});
    callPage(QStringLiteral("changeMapMode"), {s.mapMode});
    callPage(QStringLiteral("setMarker"), {QStringLiteral("1")});
    callPage(QStringLiteral("setPrintMapOptions"));
    // moveMap pans only while the map follows the car; the report shows the spot either way.
    if (fix)
        callPage(QStringLiteral("centerMap"), {latText, lngText});
}

void CCaptureMapDlg::whenTilesSettled(int maxWaitMs, std::function<void()> done)
{
    m_tilesDone = std::move(done);
    m_maxWaitMs = maxWaitMs;
    m_settledPolls = 0;
    m_tileWait.start();
    pollTiles();
}

void CCaptureMapDlg::pollTiles()
{
    if (!m_tilesDone)
        return;
    if (m_tileWait.elapsed() >= m_maxWaitMs) {
        // The map as it is: tiles that never came stay missing.
        std::exchange(m_tilesDone, {})();
        return;
    }
    if (!isPageReady()) {
        m_tilePoll.start(kPollMs);
        return;
    }
    explorer()->page()->runJavaScript(QString::fromLatin1(kTilesSettled), [this](const QVariant &settled) {
        if (!m_tilesDone)
            return;
        m_settledPolls = settled.toBool() ? m_settledPolls + 1 : 0;
        if (m_settledPolls >= kSettledPolls)
            std::exchange(m_tilesDone, {})();
        else
            m_tilePoll.start(kPollMs);
    });
}

QImage CCaptureMapDlg::picture()
{
    return grab(QRect(QPoint(0, 0), kSize)).toImage();
}

bool CCaptureMapDlg::savePicture(const QString &path)
{
    return ReportBitmap::save(picture(), path);
}
