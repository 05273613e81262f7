#pragma once

#include "ClipExportDlg.h"
#include "PlayerViewPort.h"

#include <QPoint>

#include <functional>

class AppSettings;
class CColorToolTip;
class CFullScreenDlg;
class CGraphDlg;
class CIniFile;
class CMySliderCtrl;
class COstrelVideoView;
class CRecListDlg;
class CVideo2Dlg;
class MainWindowControls;
class MapWindows;
class PlacesProgressPanel;
class PlaybackEngine;
class PlayerController;
class QWidget;
class ReportPrintWindows;

// What the player's rules do to the windows, done on the player window's widgets: its controls,
// the companion windows (list, rear, full screen, maps, the speed and G strip), the boxes and
// dialogs over it, and the print's windows (ReportPrintWindows). The window owns the widgets and
// this object, and makes it after them. UI thread only.
class PlayerWindowView : public PlayerViewPort {
public:
    // The widgets and the window's state the view acts on; all outlive the view.
    struct Parts {
        QWidget &window;
        const TextTables &texts;
        int screenClass;
        AppSettings &settings;
        CIniFile &iniFile;
        QString &settingsFolder;  // the camera settings editor's folder, kept by the window for the run
        MainWindowControls &controls;
        COstrelVideoView &videoView;
        CRecListDlg &list;
        CVideo2Dlg &rear;
        CFullScreenDlg &full;
        PlaybackEngine &engine;
        MapWindows &maps;
        CGraphDlg &graph;
        ReportPrintWindows &print;
        std::function<QPoint()> lastMouse;      // the last mouse position in window coordinates
        std::function<void()> placeCompanions;  // the list, rear and maps placed by the window
    };

    explicit PlayerWindowView(const Parts &parts);

    // The controller the strip is loaded from; set once it is made (it is made over this view).
    void setController(const PlayerController &controller) { m_controller = &controller; }
    // Makes the export job of the span between the marks, in the interface language. Without
    // one the position bar's menu offers no export.
    using ClipJobFactory = std::function<ClipExportDlg::Job(const ClipMarks &marks, int languageIndex)>;
    void setClipJobFactory(ClipJobFactory factory) { m_clipJobs = std::move(factory); }

    void setButtonVisible(int id, bool visible) override;
    void setButtonEnabled(int id, bool enabled) override;
    void setButtonText(int id, const QString &text) override;
    void setText(Text field, const QString &text) override;
    void setTextTip(Text field, const QString &tip) override;
    void setSliderValue(Slider slider, int value) override;
    void showSliderTip(Slider slider, const QString &text) override;
    void hideSliderTip(Slider slider) override;
    void showGaugeFrame(int frame) override;
    void setCursor(Cursor cursor) override;
    void setMainVideoVisible(bool visible) override;
    void setListVisible(bool visible) override;
    void setListEnabled(bool enabled) override;
    void fillList(std::shared_ptr<const RecordingListFill::Result> listing) override;
    void setPlayingLine(int line) override;
    void selectLine(int line) override;
    void showEmptyList() override;
    void setRearVisible(bool visible) override;
    void setRearMirrorMark(bool mirrored) override;
    bool hasFullScreen() const override;
    bool fullScreenVisible() const override;
    void setFullScreenVisible(bool visible) override;
    void switchFullScreenCamera() override;
    void warn(TextTables::Msg message) override;
    void notice(TextTables::Msg message, const QString &detail) override;
    QString chooseFolder(const QString &title, const QString &lastFolder) override;
    std::optional<LoadedFolder> loadFolder(const QString &folder) override;
    void editMemo(const QString &text, const std::function<bool(const QString &)> &save) override;
    void showAbout() override;
    void showSettings() override;
    void minimise() override;
    void setMapVisible(bool visible) override;
    void showMapPosition(double latitude, double longitude) override;
    void mapFolderOpened() override;
    void loadGraph() override;
    void setGraphVisible(bool visible) override;
    void graphBookmarksChanged() override;
    void setPlayerEnabled(bool enabled) override;
    int captureCompleteBox() override;
    bool openInFileManager(const QString &folder) override;
    void prepareReportMap(bool hasTrack, double lat, double lng) override;
    void hideSmallMapForPrint() override;
    void restoreSmallMapAfterPrint() override;
    void showPrintWaitBox() override;
    void closePrintWaitBox() override;
    void saveReportMap(const QString &path, const std::function<void()> &done) override;
    void showPrintPreview(const QString &pagePath) override;
    void setPositionBand(int fromPixel, int toPixel) override;
    std::optional<ClipCommand> positionMenu(const ClipMenu &enabled) override;
    bool canExportClip() const override { return bool(m_clipJobs); }
    void exportClip(const ClipMarks &marks) override;
    void showPlacesProgress(int done, int total, bool filling) override;
    void showMapRoute(const MapRoute &route) override;
    std::optional<PlaceMoment> findPlaces(std::optional<PlaceSearch::Point> point, const PlaceSearch::Near &near,
                                          bool incomplete) override;
    std::optional<PlaceMoment> goTo(const GoToTime::At &at, std::optional<qint64> clockOffsetSeconds,
                                    const QDateTime &suggested, bool incomplete) override;
    // The fill's progress over the picture (made by the view, a child of the window).
    PlacesProgressPanel *placesPanel() const { return m_placesPanel; }

private:
    CMySliderCtrl *sliderControl(Slider slider) const;
    CColorToolTip *sliderTip(Slider slider) const;
    bool mapShown() const;  // the map as remembered

    Parts m_parts;
    const TextTables &m_texts;
    const PlayerController *m_controller = nullptr;
    ClipJobFactory m_clipJobs;
    PlacesProgressPanel *m_placesPanel;  // child of the window
};
