#include "CTallisDlg.h"

#include "CColorToolTip.h"
#include "CFullScreenDlg.h"
#include "CGraphDlg.h"
#include "CLargeMapDlg.h"
#include "CMsgBoxDlg.h"
#include "CMySliderCtrl.h"
#include "COstrelVideoView.h"
#include "CRecListDlg.h"
#include "CSmallMapDlg.h"
#include "CVideo2Dlg.h"
#include "ClipExportJob.h"
#include "ClipMarks.h"
#include "MainWindowCommands.h"
#include "MainWindowControls.h"
#include "MainWindowLayout.h"
#include "MapPageWriter.h"
#include "MapWindows.h"
#include "PlaybackEngine.h"
#include "PlaybackEngineAdapter.h"
#include "PlayerController.h"
#include "ReportPrintWindows.h"
#include "ScreenFit.h"
#include "Skin.h"
#include "SkinPainter.h"
#include "TrackFileLoader.h"
#include "WindowDragger.h"
#include "X11DefaultColormap.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

namespace {
using L = MainWindowLayout;
using Slider = PlayerViewPort::Slider;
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
    // A clip's pack photographs the same map for its report page.
    m_view->setClipJobFactory([this, tiles](const ClipMarks &marks, int language) {
        if (!marks.complete())
            return ClipExportDlg::Job();
        // The drive is found among the card's recordings as listed: events may sit in other folders.
        QStringList listed;
        for (int i = 0; i < int(m_controller->recordings().size()); ++i)
            listed << m_controller->recordingPath(i);
        return ClipExportJob::make({marks.start()->recording, marks.start()->second},
                                   {marks.end()->recording, marks.end()->second}, listed, language, tiles);
    });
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

    m_view = makeView({*this, m_texts, m_screenClass, settings(), iniFile(), m_settingsFolder, *m_controls,
                       *m_videoView, *m_list, *m_rear, *m_full, *m_engine, *m_maps, *m_graph, *m_print,
                       [this] { return m_lastMouse; }, [this] { placeCompanions(); }});
    PlayerController::Ports ports;
    ports.view = m_view.get();
    ports.clock = this;
    ports.mainEngine = m_mainPort.get();
    ports.fullScreenEngine = m_fullPort.get();
    ports.loadTrack = [](const QString &path, TelemetryTrack &track) { return TrackFileLoader::load(path, track); };
    m_controller = std::make_unique<PlayerController>(ports, m_texts, settings(), &iniFile());
    m_view->setController(*m_controller);
    m_controller->setReportFolder(tempFiles().folder());
    MainWindowCommands::connectButtons(*m_controls, *m_controller, this, [this] { closeCommand(); });
    connectSliders();
    MainWindowCommands::connectCompanions(*m_list, *m_rear, *m_full, *m_maps, *m_controller, this);
    MainWindowCommands::connectPlaces(*m_view->placesPanel(), *m_controller, this);
    connect(m_rear, &CVideo2Dlg::repaintRequested, this, [this] { m_engine->RepaintVideo(); });
    connect(m_rear, &CVideo2Dlg::relocateRequested, this, [this] { placeCompanions(); });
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

void CTallisDlg::buildMaps()
{
    m_maps = new MapWindows(this, tempFiles().path(QStringLiteral("_map.html")));
    connect(m_maps, &MapWindows::mapFilesExpired, this, [this] { MapPageWriter::deleteFiles(tempFiles().folder()); });
    connect(m_maps, &MapWindows::relocateRequested, this, [this] { placeCompanions(); });
    m_maps->setTexts(m_texts.text(TextTables::WholeCard), m_texts.text(TextTables::FindHere));
    // Timer 6: the small map shows as remembered (showing docks it); timer 5: every page counts
    // as loaded.
    QTimer::singleShot(500, this, [this] {
        if (!m_maps->state().largeIsActive())
            m_maps->setActiveVisible(settings().mapVisible != 0);
    });
    QTimer::singleShot(10000, this, [this] { m_maps->setLoadedMapCount(3); });
    // The report map loads the same page now, so it is ready by the first print.
    m_print =
        std::make_unique<ReportPrintWindows>(*this, *m_maps, m_texts, tempFiles().path(QStringLiteral("_map.html")));
}

std::unique_ptr<PlayerWindowView> CTallisDlg::makeView(const PlayerWindowView::Parts &parts)
{
    return std::make_unique<PlayerWindowView>(parts);
}

CCaptureMapDlg *CTallisDlg::captureMap() const
{
    return m_print ? m_print->reportMap() : nullptr;
}

CPrintDlg *CTallisDlg::printWindow() const
{
    return m_print ? m_print->printWindow() : nullptr;
}

// The sliders go through the window: it keeps where the mouse was pressed and last seen.
void CTallisDlg::connectSliders()
{
    CMySliderCtrl *position = m_controls->positionSlider();
    connect(position, &CMySliderCtrl::hovered, this, [this, position] {
        const int x = position->mapFromGlobal(QCursor::pos()).x();
        m_view->showSliderTip(Slider::Position, m_controller->positionHover(x));
    });
    connect(position, &CMySliderCtrl::left, this, [this] { m_controls->positionTip()->hideTip(); });
    // The right button opens the clip marks' menu.
    position->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(position, &CMySliderCtrl::customContextMenuRequested, this, [this] { m_controller->positionMenu(); });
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
    // The search keys work wherever the player window has the keyboard, the list too. The window
    // opens after the key's own handling: it runs a loop of its own.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (const auto search = PlaybackKeys::searchFromQt(key->key(), int(key->modifiers()))) {
            QTimer::singleShot(0, this, [this, s = *search] {
                if (s == PlaybackKeys::Search::FindHere)
                    m_controller->findPlacesCommand();
                else
                    m_controller->goToCommand();
            });
            return true;
        }
    }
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
        if (m_view->fullScreenVisible())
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
