#pragma once

#include "AppSession.h"
#include "PlayerClockPort.h"
#include "PlayerWindowView.h"
#include "TextTables.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class COstrelVideoView;
class CRecListDlg;
class CVideo2Dlg;
class CFullScreenDlg;
class CGraphDlg;
class CCaptureMapDlg;
class CPrintDlg;
class MainWindowControls;
class MapWindows;
class PlaybackEngine;
class PlaybackEngineAdapter;
class PlayerController;
class QTimer;
class ReportPrintWindows;
class WindowDragger;

// The player window: user of the program's start-up values, remembered settings and temporary
// files (the session the program hands it), and owner of the orderly shutdown. It makes the skinned controls, the
// engines and the companion windows, hands the player's rules (PlayerController) their view (PlayerWindowView over
// those widgets) and serves as their clock port; it sees keys, wheel and mouse first. UI thread only.
class CTallisDlg : public QWidget, public PlayerClockPort {
    Q_OBJECT

public:
    // `session` is opened by the caller and outlives the window.
    explicit CTallisDlg(AppSession &session, QWidget *parent = nullptr);
    ~CTallisDlg() override;

    // Start-up after construction: caption, language, screen class, geometry, controls and
    // companion windows. `languageOverride` >= 0 replaces the locale's choice.
    void initialise(int languageOverride = -1);

    int languageIndex() const { return m_texts.languageIndex(); }
    int screenClass() const { return m_screenClass; }
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    const TextTables &texts() const { return m_texts; }
    const StartupEnvironment &environment() const { return m_session.environment(); }
    AppSettings &settings() { return m_session.settings(); }
    CIniFile &iniFile() { return m_session.iniFile(); }
    const TempFiles &tempFiles() const { return m_session.tempFiles(); }
    // The camera settings folder of this run (empty until the editor's folder is chosen);
    // the editor's start-up option sets it before opening the editor.
    QString settingsFolder() const { return m_settingsFolder; }
    void setSettingsFolder(const QString &folder) { m_settingsFolder = folder; }

    // The close command: asks "Do you want to close the program?" and, on yes, writes the
    // settings, releases everything and closes the window. True when the program is closing.
    bool closeCommand();
    // A second start handed over: come to the front and, when `folder` is given and no box is
    // up, open it as if chosen with the folder button.
    void bringToFront(const QString &folder);
    // Clean-up without asking or writing settings (the program is ended another way).
    void releaseTemporaryFiles();

    // Saves the window as PNG to `file` and, while the rear window shows, that window to
    // "<name>-rear.png" beside it. False when a picture could not be written.
    bool saveScreenshot(const QString &file);

    PlayerController &controller() { return *m_controller; }
    PlayerWindowView &view() { return *m_view; }
    MainWindowControls &controls() { return *m_controls; }
    PlaybackEngine &engine() { return *m_engine; }
    COstrelVideoView *videoView() const { return m_videoView; }
    CRecListDlg *recordingList() const { return m_list; }
    CVideo2Dlg *rearWindow() const { return m_rear; }
    CFullScreenDlg *fullScreenWindow() const { return m_full; }
    MapWindows *mapWindows() const { return m_maps; }
    CGraphDlg *graph() const { return m_graph; }
    CCaptureMapDlg *captureMap() const;
    // Null until the first report.
    CPrintDlg *printWindow() const;

    // PlayerClockPort
    void start(int id, int periodMs) override;
    void stop(int id) override;
    bool isActive(int id) const override;

signals:
    // Emitted once the confirmed shutdown has released everything, before the window closes.
    void shutDown();

protected:
    // Asks a yes/no question over the window; true for yes.
    virtual bool askYesNo(const QString &question);
    // The view the player's rules are given, made once the widgets are there.
    virtual std::unique_ptr<PlayerWindowView> makeView(const PlayerWindowView::Parts &parts);
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Keys, wheel and slider mouse positions are looked at before normal dispatch.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPlayer();
    void connectSliders();
    void placeCompanions();
    void buildMaps();
    void buildGraph();

    std::unique_ptr<PlaybackEngine> m_engine;
    std::unique_ptr<PlaybackEngineAdapter> m_mainPort;
    std::unique_ptr<PlaybackEngineAdapter> m_fullPort;
    std::unique_ptr<PlayerWindowView> m_view;  // made after the widgets it drives, before the controller
    std::unique_ptr<PlayerController> m_controller;
    MainWindowControls *m_controls = nullptr;  // child QObject
    COstrelVideoView *m_videoView = nullptr;   // child
    CRecListDlg *m_list = nullptr;             // owned through the Qt parent
    CVideo2Dlg *m_rear = nullptr;
    CFullScreenDlg *m_full = nullptr;
    MapWindows *m_maps = nullptr;                 // child QObject; its windows are the player's
    CGraphDlg *m_graph = nullptr;                 // child: the speed and G strip
    std::unique_ptr<ReportPrintWindows> m_print;  // the report map and the print window
    QHash<int, QTimer *> m_timers;
    int m_sliderPressX = 0;              // mouse offset of the last press on the position slider
    QPoint m_lastMouse;                  // last mouse position in window coordinates
    WindowDragger *m_dragger = nullptr;  // child

    AppSession &m_session;
    TextTables m_texts;
    int m_screenClass = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_closing = false;    // set once the shutdown is confirmed
    QString m_settingsFolder;  // the camera settings editor's folder, kept for the run
};
