#pragma once

#include <QString>

#include <functional>

class CCaptureMapDlg;
class CPrintDlg;
class MapWindows;
class QWidget;
class TextTables;

// The windows the viewer's print goes through, in the order the print sequence calls them: the
// report map (made now, so its page has loaded by the first print) brought to the moment, the
// small map put aside during the wait box, the map's picture, and the print window with its
// preview (made by the first report). The windows are children of the player window, which
// outlives this object. UI thread only.
class ReportPrintWindows {
public:
    // `mapPage` is the map page the player's maps show too.
    ReportPrintWindows(QWidget &player, MapWindows &maps, const TextTables &texts, const QString &mapPage);

    CCaptureMapDlg *reportMap() const { return m_reportMap; }
    // Null until the first report.
    CPrintDlg *printWindow() const { return m_printWindow; }

    // Shows the report map unseen and, with a track, brings it to (`lat`, `lng`).
    void prepareReportMap(bool hasTrack, double lat, double lng);
    void hideSmallMap();
    // The small map comes back when `shown` (the large one was never hidden).
    void restoreSmallMap(bool shown);
    // The modal wait box: returns when closeWaitBox runs.
    void showWaitBox();
    void closeWaitBox();
    // Writes the report map's picture to `path` once its tiles are there (within a bounded
    // wait), hides the map and then calls `done`.
    void saveReportMap(const QString &path, const std::function<void()> &done);
    void showPrintPreview(const QString &pagePath);

private:
    QWidget &m_player;
    MapWindows &m_maps;
    const TextTables &m_texts;
    CCaptureMapDlg *m_reportMap = nullptr;  // child of the player window
    CPrintDlg *m_printWindow = nullptr;     // child of the player window
};
