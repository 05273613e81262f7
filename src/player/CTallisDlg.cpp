#include "CTallisDlg.h"

#include "CAboutDlg.h"
#include "CCaptureMapDlg.h"
#include "CColorToolTip.h"
#include "CConfigExDlg.h"
#include "CFullScreenDlg.h"
#include "CGraphDlg.h"
#include "CLargeMapDlg.h"
#include "CLoadRecDlg.h"
#include "CMemoDlg.h"
#include "CMsgBoxDlg.h"
#include "CMySliderCtrl.h"
#include "COstrelVideoView.h"
#include "CPrintDlg.h"
#include "CRecListDlg.h"
#include "CSkinEdit.h"
#include "CSkinStatic.h"
#include "CSmallMapDlg.h"
#include "CVideo2Dlg.h"
#include "CxSkinButton.h"
#include "MainWindowControls.h"
#include "MainWindowLayout.h"
#include "MapPageWriter.h"
#include "MapWindows.h"
#include "PlaybackEngine.h"
#include "PlaybackEngineAdapter.h"
#include "PlayerController.h"
#include "ScreenFit.h"
#include "Skin.h"
#include "SkinPainter.h"
#include "TrackFileLoader.h"
#include "WindowDragger.h"
#include "X11DefaultColormap.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

namespace {
using L = MainWindowLayout;

// The layout area of a text field other than the memo.
L::Area textArea(PlayerViewPort::Text field)
{
    using Text = PlayerViewPort::Text;
    return field == Text::Time       ? L::TimeText
           : field == Text::Title    ? L::TitleText
           : field == Text::Speed    ? L::SpeedText
           : field == Text::Distance ? L::DistanceText
                                     : L::AverageText;
}
}  // namespace

CTallisDlg::CTallisDlg(AppSession &session, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_session(session), m_texts(1)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTallisDlg::~CTallisDlg()
{
    qApp->removeEventFilter(this);
    // The engines stop before the surfaces they paint into go away.
    m_controller.reset();
    if (m_engine)
        m_engine->CloseMedia();
    if (m_full)
        m_full->engine().CloseMedia();
}

void CTallisDlg::initialise(int languageOverride)
{
    setWindowTitle(QString::fromLatin1(StartupEnvironment::kWindowCaption));

    m_texts.setLanguageIndex(languageOverride >= 0 ? languageOverride
                                                   : StartupEnvironment::languageIndexFromEnvironment());

    // The screen that holds the mouse is the one the user looks at.
    const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        m_screenWidth = screen->size().width();
        m_screenHeight = screen->size().height();
    }
    m_screenClass = StartupEnvironment::screenClassFor(m_screenWidth, m_screenHeight);
    // One size for every screen-size class. The corner suits only a screen of the window's size:
    // centre it on the screen the user looks at.
    move(screen ? ScreenFit::centred(L::kWindowSize, screen->availableGeometry()).topLeft() : QPoint(0, 0));
    setFixedSize(L::kWindowSize);

    // The map page takes its tile services from the settings file's [MAP] section.
    MapTileSettings tiles;
    tiles.load(
        [this](const QString &key) { return iniFile().readString(QLatin1String(MapTileSettings::kSection), key); });
    tempFiles().ensureFolder();
    MapPageWriter(tiles).writeFiles(tempFiles().folder(), languageIndex());

    buildPlayer();
}

void CTallisDlg::buildPlayer()
{
    if (m_controller)
        return;
    // Before any window of ours reaches the X server (see the class for why).
    X11DefaultColormap::install();
    m_controls = new MainWindowControls(this, m_texts, m_screenClass);
    m_videoView = new COstrelVideoView(QStringLiteral("Video window 1"), this);
    m_videoView->setGeometry(L::area(L::VideoView, m_screenClass));
    m_videoView->setEnabled(false);  // clicks on the picture go to the window (drag)
    m_videoView->hide();

    m_rear = new CVideo2Dlg(this, m_texts, m_screenClass);
    m_full = new CFullScreenDlg(this, m_texts, m_screenWidth, m_screenHeight);
    m_fullPort = std::make_unique<PlaybackEngineAdapter>(m_full->engine());
    m_list = new CRecListDlg(this, m_texts, m_screenClass);
    m_list->hide();
    buildMaps();
    // Without room beside the player, a companion lies over the picture and leaves the controls free.
    const ScreenFit::PlayerFace face{L::area(L::VideoView, m_screenClass), L::keptClearOfCompanions(m_screenClass)};
    m_rear->setPlayerFace(face);
    m_maps->setPlayerFace(face);
    buildGraph();
    m_engine = std::make_unique<PlaybackEngine>();
    m_engine->AttachWindows(m_videoView, m_rear->surface());
    m_mainPort = std::make_unique<PlaybackEngineAdapter>(*m_engine);

    for (int id : PlayerIds::kTimers) {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] {
            if (m_controller)
                m_controller->onTimer(id);
        });
        m_timers.insert(id, timer);
    }

    PlayerController::Ports ports;
    ports.view = this;
    ports.clock = this;
    ports.mainEngine = m_mainPort.get();
    ports.fullScreenEngine = m_fullPort.get();
    ports.loadTrack = [](const QString &path, TelemetryTrack &track) { return TrackFileLoader::load(path, track); };
    m_controller = std::make_unique<PlayerController>(ports, m_texts, settings(), &iniFile());
    m_controller->setReportFolder(tempFiles().folder());
    connectControls();
    // a pressed text field moves the window as its background does
    m_dragger = new WindowDragger(this);
    connect(m_controls, &MainWindowControls::dragRequested, this,
            [this](QWidget *source, QPointF at) { m_dragger->start(source, at); });
    qApp->installEventFilter(this);
    m_controller->start();
}

void CTallisDlg::buildGraph()
{
    m_graph = new CGraphDlg(this, m_texts, m_controls->font(MainWindowLayout::Normal15));
    CGraphDlg::Player player;
    player.seek = [this](int second) { m_controller->seekAndPause(second); };
    // The strip's markers write for the recording it was drawn for; the controller refuses any other.
    player.addBookmark = [this](int second) { return m_controller->addBookmark(m_graph->data().recording, second); };
    player.removeBookmark = [this](int second) {
        return m_controller->removeBookmark(m_graph->data().recording, second);
    };
    player.isPlaying = [this] { return m_controller->mode() == PlayerController::Mode::Playing; };
    player.play = [this] { m_controller->play(); };
    player.askYesNo = [this](const QString &text, QPoint topLeft) {
        return CMsgBoxDlg::questionAt(this, m_texts, text, topLeft);
    };
    player.startMove = [this](QWidget *source, QPointF at) { m_dragger->start(source, at); };
    m_graph->setPlayer(player);
}

void CTallisDlg::loadGraph()
{
    if (!m_graph)
        return;
    GraphData graphData;
    const PlayerController &c = *m_controller;
    if (!c.sliderPixels().isEmpty()) {
        graphData.durationSeconds = c.durationSeconds();
        const int units = graphData.durationSeconds >= 1 ? graphData.durationSeconds : 100;
        for (int i = 0; i <= units; ++i)
            graphData.sliderPixels.push_back(c.sliderPixels().pixel(i));
        graphData.gMagnitude = c.track().gMagnitude();
        graphData.speedKmh = c.track().speedKmh();
        graphData.bookmarkFlags = c.bookmarkFlags();
        graphData.recording = c.recordingPath(c.currentRecording());
    }
    m_graph->load(graphData);
}

void CTallisDlg::setGraphVisible(bool visible)
{
    if (m_graph)
        m_graph->setVisible(visible);
}

void CTallisDlg::graphBookmarksChanged()
{
    if (m_graph)
        m_graph->updateBookmarks(m_controller->bookmarkFlags());
}

void CTallisDlg::setPlayerEnabled(bool enabled)
{
    setEnabled(enabled);
}

int CTallisDlg::captureCompleteBox()
{
    return CMsgBoxDlg::twoButton(this, m_texts, m_texts.text(TextTables::CaptureComplete),
                                 m_texts.text(TextTables::Open), m_texts.text(TextTables::Close));
}

bool CTallisDlg::openInFileManager(const QString &folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void CTallisDlg::prepareReportMap(bool hasTrack, double lat, double lng)
{
    m_captureMap->prepare(hasTrack, lat, lng);
}

void CTallisDlg::hideSmallMapForPrint()
{
    if (m_maps && m_maps->smallWindow())
        m_maps->smallWindow()->hide();
}

void CTallisDlg::restoreSmallMapAfterPrint()
{
    // Only the small map was hidden; the large one is left as it is.
    if (m_maps && !m_maps->state().largeIsActive())
        m_maps->setActiveVisible(settings().mapVisible != 0 && !fullScreenVisible());
}

void CTallisDlg::showPrintWaitBox()
{
    // Closed from outside (timer 9); the report step enables the player again, not the box.
    CMsgBoxDlg::plain(this, m_texts, m_texts.text(TextTables::PreparingPrint), CMsgBoxDlg::Notice, true, false);
}

void CTallisDlg::closePrintWaitBox()
{
    CMsgBoxDlg::closeOpenBoxes();
}

void CTallisDlg::saveReportMap(const QString &path, const std::function<void()> &done)
{
    m_captureMap->whenTilesSettled(CCaptureMapDlg::kTileWaitMs, [this, path, done] {
        m_captureMap->savePicture(path);
        m_captureMap->hide();
        done();
    });
}

void CTallisDlg::showPrintPreview(const QString &pagePath)
{
    if (!m_printWindow)
        m_printWindow = new CPrintDlg(this, languageIndex());
    m_printWindow->showReport(pagePath);
}

void CTallisDlg::buildMaps()
{
    m_maps = new MapWindows(this, tempFiles().path(QStringLiteral("_map.html")));
    connect(m_maps, &MapWindows::mapFilesExpired, this, [this] { MapPageWriter::deleteFiles(tempFiles().folder()); });
    connect(m_maps, &MapWindows::relocateRequested, this, [this] { placeCompanions(); });
    // Timer 6: the small map shows as remembered (showing docks it); timer 5: every page counts
    // as loaded.
    QTimer::singleShot(500, this, [this] {
        if (!m_maps->state().largeIsActive())
            m_maps->setActiveVisible(settings().mapVisible != 0);
    });
    QTimer::singleShot(10000, this, [this] { m_maps->setLoadedMapCount(3); });
    // The report map loads the same page now, so it is ready by the first print.
    m_captureMap = new CCaptureMapDlg(this, m_maps->state(), tempFiles().path(QStringLiteral("_map.html")));
}

void CTallisDlg::connectControls()
{
    PlayerController &c = *m_controller;
    const auto on = [this](int id, auto fn) {
        if (CxSkinButton *b = m_controls->button(id))
            connect(b, &QAbstractButton::clicked, this, fn);
    };
    on(L::Close, [this] { closeCommand(); });
    on(L::Minimise, [&c] { c.minimiseCommand(); });
    on(L::Folder, [&c] { c.folderCommand(); });
    on(L::FullScreen, [&c] { c.fullScreenCommand(); });
    on(L::About, [&c] { c.aboutCommand(); });
    on(L::Settings, [&c] { c.settingsCommand(); });
    on(L::Capture, [&c] { c.captureCommand(); });
    on(L::CameraLabel, [&c] { c.mirrorToggle(1); });
    on(L::NormalOn, [&c] { c.kindFilter(RecordingKind::Normal, false); });
    on(L::EventOn, [&c] { c.kindFilter(RecordingKind::Event, false); });
    on(L::ParkingOn, [&c] { c.kindFilter(RecordingKind::Parking, false); });
    on(L::NormalOff, [&c] { c.kindFilter(RecordingKind::Normal, true); });
    on(L::EventOff, [&c] { c.kindFilter(RecordingKind::Event, true); });
    on(L::ParkingOff, [&c] { c.kindFilter(RecordingKind::Parking, true); });
    on(L::SortAscending, [&c] { c.sortCommand(); });
    on(L::SortDescending, [&c] { c.sortCommand(); });
    on(L::Memo, [&c] { c.memoCommand(); });
    on(L::PrevFile, [&c] { c.previousFile(); });
    on(L::PrevBookmark, [&c] { c.previousBookmark(); });
    on(L::Back5, [&c] { c.previousStep(); });
    on(L::Pause, [&c] { c.pause(); });
    on(L::Play, [&c] {
        if (c.engineOpen())
            c.play();
    });
    on(L::Forward5, [&c] { c.nextStep(); });
    on(L::NextBookmark, [&c] { c.nextBookmark(); });
    on(L::NextFile, [&c] { c.nextFile(); });
    on(L::Sound, [&c] { c.mute(); });
    on(L::NoSound, [&c] { c.soundOn(); });
    on(L::Slower, [&c] { c.slower(); });
    on(L::Faster, [&c] { c.faster(); });
    on(L::RateLabel, [&c] { c.normalSpeed(); });
    on(L::MapSwitch, [&c] { c.mapCommand(); });
    on(L::Print, [&c] { c.printCommand(); });

    CMySliderCtrl *position = m_controls->positionSlider();
    connect(position, &CMySliderCtrl::hovered, this, [this, position] {
        const int x = position->mapFromGlobal(QCursor::pos()).x();
        showSliderTip(Slider::Position, m_controller->positionHover(x));
    });
    connect(position, &CMySliderCtrl::left, this, [this] { m_controls->positionTip()->hideTip(); });
    connect(position, &CMySliderCtrl::pressed, this,
            [this] { m_controller->positionClick(m_sliderPressX, rect().contains(m_lastMouse)); });
    connect(position, &CMySliderCtrl::dragged, this,
            [this, position] { m_controller->positionDragMove(position->position(), rect().contains(m_lastMouse)); });
    CMySliderCtrl *volume = m_controls->volumeSlider();
    CMySliderCtrl *brightness = m_controls->brightnessSlider();
    for (auto signal : {&CMySliderCtrl::pressed, &CMySliderCtrl::valueCommitted}) {
        connect(volume, signal, this, [this, volume] { m_controller->volumeChanged(volume->position()); });
        connect(brightness, signal, this,
                [this, brightness] { m_controller->brightnessChanged(brightness->position()); });
    }

    connect(m_list, &CRecListDlg::lineSelected, this, [&c](int line) { c.selectListItem(line); });
    connect(m_list, &CRecListDlg::lineActivated, this, [&c](int line) { c.playListItem(line); });
    connect(m_list, &CRecListDlg::enterPressed, this, [&c](int line) { c.listEnter(line); });
    connect(m_list, &CRecListDlg::spacePressed, this, [&c] { c.keyPressed(PlayerController::Key::Space); });
    connect(m_list, &CRecListDlg::escapePressed, this, [&c] { c.keyPressed(PlayerController::Key::Escape); });
    connect(m_list, &CRecListDlg::cameraKey, this, [&c](int n) { c.mirrorToggle(n); });
    connect(m_rear, &CVideo2Dlg::cameraSelected, this, [&c](int n) { c.mirrorToggle(n); });
    connect(m_rear, &CVideo2Dlg::cameraKey, this, [&c](int n) { c.mirrorToggle(n); });
    connect(m_rear, &CVideo2Dlg::spacePressed, this, [&c] { c.keyPressed(PlayerController::Key::Space); });
    connect(m_rear, &CVideo2Dlg::fullScreenRequested, this, [&c] { c.fullScreenCommand(); });
    connect(m_rear, &CVideo2Dlg::escapePressed, this, [&c] { c.keyPressed(PlayerController::Key::Escape); });
    connect(m_rear, &CVideo2Dlg::repaintRequested, this, [this] { m_engine->RepaintVideo(); });
    connect(m_rear, &CVideo2Dlg::relocateRequested, this, [this] { placeCompanions(); });
    connect(m_full, &CFullScreenDlg::escapePressed, this, [&c] { c.keyPressed(PlayerController::Key::Escape); });
    connect(m_full, &CFullScreenDlg::spacePressed, this, [&c] { c.keyPressed(PlayerController::Key::Space); });
    connect(m_full, &CFullScreenDlg::cameraKey, this, [&c](int n) { c.mirrorToggle(n); });
    // The map's keys pass the player's own check: with nothing open, pause or play would leave
    // the player in a mode whose buttons act on no recording.
    connect(m_maps, &MapWindows::enterPressed, this, [&c] { c.keyPressed(PlayerController::Key::Enter); });
    connect(m_maps, &MapWindows::spacePressed, this, [&c] { c.keyPressed(PlayerController::Key::Space); });
    connect(m_maps, &MapWindows::cameraKey, this, [&c](int n) { c.mirrorToggle(n); });
}

void CTallisDlg::placeCompanions()
{
    if (m_list) {
        const QRect r = L::area(L::RecordingList, m_screenClass);
        if (m_list->isWindow())
            m_list->setGeometry(QRect(mapToGlobal(r.topLeft()), r.size()));
        else
            m_list->setGeometry(r);
    }
    if (m_rear && m_rear->isVisible())
        m_rear->placeBy(frameGeometry());
    if (m_maps) {
        L::Companions companions;
        companions.loadedMapCount = m_maps->loadedMapCount();
        companions.smallMapVisible = m_maps->smallVisible();
        companions.largeMapVisible = m_maps->largeVisible();
        companions.largeMapLockShown = m_maps->largeDocked();
        // The rule says which windows follow; each window knows its place on the screen.
        const L::Placement place = L::dock(frameGeometry().topLeft(), companions);
        if (place.smallMap)
            m_maps->smallWindow()->move(m_maps->smallWindow()->dockedPosition());
        if (place.largeMap)
            m_maps->largeWindow()->move(m_maps->largeWindow()->dockedPosition());
    }
}

// ---- PlayerViewPort -------------------------------------------------------------------------

void CTallisDlg::setButtonVisible(int id, bool visible)
{
    if (CxSkinButton *b = m_controls->button(id))
        b->setVisible(visible);
}

void CTallisDlg::setButtonEnabled(int id, bool enabled)
{
    if (CxSkinButton *b = m_controls->button(id))
        b->setEnabled(enabled);
}

void CTallisDlg::setButtonText(int id, const QString &text)
{
    if (CxSkinButton *b = m_controls->button(id))
        b->setText(text);
}

void CTallisDlg::setText(Text field, const QString &text)
{
    if (field == Text::Memo) {
        m_controls->memoDisplay()->setText(text);
        return;
    }
    if (CSkinStatic *s = m_controls->text(textArea(field)))
        s->setText(text);
}

void CTallisDlg::setTextTip(Text field, const QString &tip)
{
    if (field == Text::Memo)
        m_controls->memoDisplay()->setToolTip(tip);
    else if (CSkinStatic *s = m_controls->text(textArea(field)))
        s->setToolTipText(tip);
}

CMySliderCtrl *CTallisDlg::sliderControl(Slider slider) const
{
    return slider == Slider::Position ? m_controls->positionSlider()
           : slider == Slider::Volume ? m_controls->volumeSlider()
                                      : m_controls->brightnessSlider();
}

CColorToolTip *CTallisDlg::sliderTip(Slider slider) const
{
    return slider == Slider::Position ? m_controls->positionTip()
           : slider == Slider::Volume ? m_controls->volumeTip()
                                      : m_controls->brightnessTip();
}

void CTallisDlg::setSliderValue(Slider slider, int value)
{
    sliderControl(slider)->setPosition(value);
}

void CTallisDlg::showSliderTip(Slider slider, const QString &text)
{
    // The tip is a window of its own: it is placed in screen coordinates.
    const QPoint at = mapToGlobal(QPoint(m_lastMouse.x(), sliderControl(slider)->y()));
    sliderTip(slider)->showTip(text, at.y(), at.x());
}

void CTallisDlg::hideSliderTip(Slider slider)
{
    sliderTip(slider)->hideTip();
}

void CTallisDlg::showGaugeFrame(int frame)
{
    m_controls->showGaugeFrame(frame);
}

void CTallisDlg::setCursor(Cursor cursor)
{
    QWidget::setCursor(cursor == Cursor::Wait   ? Qt::WaitCursor
                       : cursor == Cursor::Hand ? Qt::PointingHandCursor
                                                : Qt::ArrowCursor);
}

void CTallisDlg::setMainVideoVisible(bool visible)
{
    m_videoView->setVisible(visible);
}

void CTallisDlg::setListVisible(bool visible)
{
    if (visible)
        placeCompanions();
    m_list->setVisible(visible);
}

void CTallisDlg::setListEnabled(bool enabled)
{
    m_list->setEnabled(enabled);
}

void CTallisDlg::fillList(const std::vector<RecordingRecord> &recordings, bool ascending, bool normal, bool event,
                          bool parking, int currentRecording)
{
    m_list->fill(recordings, ascending, normal, event, parking, currentRecording);
}

void CTallisDlg::setPlayingLine(int line)
{
    m_list->setPlayingLine(line);
}

void CTallisDlg::selectLine(int line)
{
    if (m_list->selectedLine() != line)
        m_list->selectLine(line);
}

void CTallisDlg::showEmptyList()
{
    m_list->showEmptyPlaceholder();
}

void CTallisDlg::setRearVisible(bool visible)
{
    if (visible) {
        m_rear->show();
        m_rear->placeBy(frameGeometry());
    } else {
        m_rear->hide();
    }
}

void CTallisDlg::setRearMirrorMark(const QString &title)
{
    m_rear->setMirrorMark(title.startsWith(QChar(0x25D1)));
}

bool CTallisDlg::hasFullScreen() const
{
    return m_full != nullptr;
}

bool CTallisDlg::fullScreenVisible() const
{
    return m_full && m_full->isVisible();
}

void CTallisDlg::setFullScreenVisible(bool visible)
{
    if (!m_full || m_full->isVisible() == visible)
        return;
    // Only the engine on screen plays sound.
    m_full->engine().SetSoundEnabled(visible);
    m_engine->SetSoundEnabled(!visible);
    m_full->setVisible(visible);
    if (!visible)
        activateWindow();
    // The map stays out of the way of full screen and comes back after it.
    if (m_maps)
        m_maps->setActiveVisible(!visible && settings().mapVisible != 0);
}

void CTallisDlg::setMapVisible(bool visible)
{
    if (m_maps)
        m_maps->setActiveVisible(visible && !fullScreenVisible());
}

void CTallisDlg::showMapPosition(double latitude, double longitude)
{
    if (m_maps)
        m_maps->showPosition(latitude, longitude);
}

void CTallisDlg::mapFolderOpened()
{
    if (m_maps)
        m_maps->folderOpened();
}

void CTallisDlg::switchFullScreenCamera()
{
    m_full->switchCamera();
}

void CTallisDlg::warn(TextTables::Msg message)
{
    CMsgBoxDlg box(this, m_texts);
    box.setKind(CMsgBoxDlg::Warning);
    box.setText(m_texts.text(message));
    box.doModal();
}

void CTallisDlg::notice(TextTables::Msg message, const QString &detail)
{
    CMsgBoxDlg box(this, m_texts);
    box.setKind(CMsgBoxDlg::Notice);
    box.setText(m_texts.text(message));
    // A path has few spaces: let it wrap after any separator too.
    QString breakable = detail;
    breakable.replace(QDir::separator(), QString(QDir::separator()) + QChar(0x200B));
    box.setSecondText(breakable);
    box.doModal();
}

QString CTallisDlg::chooseFolder(const QString &title, const QString &lastFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(this, title, lastFolder, QFileDialog::ShowDirsOnly);
    // Without a window manager nobody gives the keyboard back when the chooser goes.
    activateWindow();
    return folder;
}

std::optional<std::vector<RecordingRecord>> CTallisDlg::loadFolder(const QString &folder)
{
    CLoadRecDlg loading(this, m_texts, m_screenClass, folder);
    if (loading.exec() != QDialog::Accepted)
        return std::nullopt;
    return loading.result().recordings;
}

void CTallisDlg::editMemo(const QString &text, const std::function<bool(const QString &)> &save)
{
    CMemoDlg memo(this, m_texts);
    memo.setMemo(text);
    memo.setSaver(save);
    setEnabled(false);
    memo.setEnabled(true);
    memo.doModal();
    setEnabled(true);
}

void CTallisDlg::showAbout()
{
    CAboutDlg about(this);
    about.setTexts(QString::fromLatin1(StartupEnvironment::kProductTitle),
                   QString::fromLatin1(StartupEnvironment::kProductVersion),
                   QString::fromLatin1(StartupEnvironment::kMakerAddress));
    about.doModal();
}

void CTallisDlg::showSettings()
{
    CConfigExDlg editor(this, languageIndex(), m_settingsFolder, &iniFile());
    editor.doModal();
    m_settingsFolder = editor.folder();
}

void CTallisDlg::minimise()
{
    showMinimized();
}

// ---- PlayerClockPort ------------------------------------------------------------------------

void CTallisDlg::start(int id, int periodMs)
{
    if (QTimer *t = m_timers.value(id))
        t->start(periodMs);
}

void CTallisDlg::stop(int id)
{
    if (QTimer *t = m_timers.value(id))
        t->stop();
}

bool CTallisDlg::isActive(int id) const
{
    const QTimer *t = m_timers.value(id);
    return t && t->isActive();
}

// ---- events ---------------------------------------------------------------------------------

bool CTallisDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_controller)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return false;
    // The recording list has its own key rules (ENTER plays the selected line).
    const bool inList = m_list && (widget == m_list || m_list->isAncestorOf(widget));
    if (inList && event->type() == QEvent::KeyPress)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto key = PlaybackKeys::fromQt(static_cast<QKeyEvent *>(event)->key());
        return key && m_controller->keyPressed(*key);
    }
    case QEvent::Wheel: return m_controller->wheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_lastMouse = widget->mapTo(this, mouse->position().toPoint());
        if (widget == m_controls->positionSlider() && event->type() == QEvent::MouseButtonPress)
            m_sliderPressX = int(mouse->position().x());
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (widget == m_controls->positionSlider() && m_controller->positionDragging())
            QTimer::singleShot(0, this, [this] {
                if (m_controller->positionDragging())
                    m_controller->positionDragEnd();
            });
        return false;
    default: return false;
    }
}

void CTallisDlg::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Brought to the front (from the rear window, a message box or another program), the player
    // takes the keyboard, so Space, Enter and the camera keys act on it at once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setFocus(Qt::ActiveWindowFocusReason);
    if (event->type() == QEvent::ActivationChange && m_maps)
        m_maps->setEnabledWithPlayer(isActiveWindow());
}

void CTallisDlg::mousePressEvent(QMouseEvent *event)
{
    // A press on the background moves the window as its caption would.
    if (event->button() == Qt::LeftButton && m_dragger)
        m_dragger->start(this, event->globalPosition());
}

void CTallisDlg::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeCompanions();
}

bool CTallisDlg::closeCommand()
{
    if (m_closing)
        return true;
    if (m_controller && m_controller->busy())
        return false;
    // The question is asked over a still picture: leave full screen, pause, and play on if the
    // answer is no.
    bool wasPlaying = false;
    if (m_controller) {
        if (fullScreenVisible())
            m_controller->fullScreenCommand();
        wasPlaying = m_controller->mode() == PlayerController::Mode::Playing;
        if (wasPlaying)
            m_controller->pause();
    }
    if (!askYesNo(m_texts.text(TextTables::CloseProgram))) {
        if (wasPlaying)
            m_controller->play();
        return false;
    }
    m_closing = true;
    if (m_controller && m_controller->engineOpen())
        m_controller->stop();
    settings().writeAtExit(iniFile());
    releaseTemporaryFiles();
    emit shutDown();
    close();
    return true;
}

void CTallisDlg::bringToFront(const QString &folder)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // A box that is up keeps the player disabled: it stays in front and keeps the keyboard, and
    // the folder is not opened under it.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
        return;
    }
    if (!folder.isEmpty() && m_controller && !m_controller->busy())
        m_controller->openFolder(folder);
}

bool CTallisDlg::saveScreenshot(const QString &file)
{
    const QFileInfo info(file);
    const auto beside = [&info](const char *suffix) {
        return info.dir().filePath(info.completeBaseName() + QLatin1String(suffix));
    };
    bool saved = grab().save(file, "PNG");
    if (m_rear && m_rear->isVisible())
        saved = m_rear->grab().save(beside("-rear.png"), "PNG") && saved;
    if (QWidget *map = m_maps ? m_maps->activeWindow() : nullptr; map && map->isVisible())
        saved = map->grab().save(beside("-map.png"), "PNG") && saved;
    return saved;
}

void CTallisDlg::releaseTemporaryFiles()
{
    MapPageWriter::deleteFiles(tempFiles().folder());
    tempFiles().deleteReportFiles();
}

bool CTallisDlg::askYesNo(const QString &question)
{
    return CMsgBoxDlg::plain(this, m_texts, question, CMsgBoxDlg::YesNo) == CMsgBoxDlg::First;
}

void CTallisDlg::closeEvent(QCloseEvent *event)
{
    // A close request from the desktop (keyboard shortcut, task bar) goes through the
    // close command and its question, like the window's own close button.
    if (m_closing || closeCommand())
        event->accept();
    else
        event->ignore();
}

void CTallisDlg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), SkinPainter::kPanel);
    p.drawPixmap(0, 0, Skin::bitmap(L::kBackgroundBitmap));
    p.drawImage(L::kLogoPosition, Skin::logo());
}
