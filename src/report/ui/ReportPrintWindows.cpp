/*
 * Passes each step of a print to the window that does it and keeps no record of progress, so the
 * order is up to the caller. prepareReportMap has to come before saveReportMap, which photographs
 * the map and hides it again.
 */
#include "ReportPrintWindows.h"

#include "CCaptureMapDlg.h"
#include "CMsgBoxDlg.h"
#include "CPrintDlg.h"
#include "CSmallMapDlg.h"
#include "MapWindows.h"
#include "TextTables.h"

ReportPrintWindows::ReportPrintWindows(QWidget &player, MapWindows &maps, const TextTables &texts,
                                       const QString &mapPage)
    : m_player(player), m_maps(maps), m_texts(texts), m_reportMap(new CCaptureMapDlg(&player, maps.state(), mapPage))
{
}

void ReportPrintWindows::prepareReportMap(bool hasTrack, double lat, double lng)
{
    m_reportMap->prepare(hasTrack, lat, lng);
}

void ReportPrintWindows::hideSmallMap()
{
    // The small map's window may not exist, in which case there is nothing to hide.
    if (m_maps.smallWindow())
        m_maps.smallWindow()->hide();
}

void ReportPrintWindows::restoreSmallMap(bool shown)
{
    // Only the small map was hidden; the large one is left as it is.
    if (!m_maps.state().largeIsActive())
        m_maps.setActiveVisible(shown);
}

void ReportPrintWindows::showWaitBox()
{
    // Closed from outside (timer 9); the report step enables the player again, not the box.
    CMsgBoxDlg::plain(&m_player, m_texts, m_texts.text(TextTables::PreparingPrint), CMsgBoxDlg::Notice, true, false);
}

void ReportPrintWindows::closeWaitBox()
{
    CMsgBoxDlg::closeOpenBoxes();
}

void ReportPrintWindows::saveReportMap(const QString &path, const std::function<void()> &done)
{
    // The wait outlasts this call, so the callback holds copies and the map's pointer, not this
    // object. The picture is taken before the map is hidden, and `done` comes last.
    CCaptureMapDlg *map = m_reportMap;
    map->whenTilesSettled(CCaptureMapDlg::kTileWaitMs, [map, path, done] {
        map->savePicture(path);
        map->hide();
        done();
    });
}

void ReportPrintWindows::showPrintPreview(const QString &pagePath)
{
    // The language is read once, when the window is made, and later reports reuse that window.
    if (!m_printWindow)
        m_printWindow = new CPrintDlg(&m_player, m_texts.languageIndex());
    m_printWindow->showReport(pagePath);
}
