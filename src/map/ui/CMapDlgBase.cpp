/*
 * Wraps a web view in a frameless window and carries traffic both ways between the player and the
 * map page. A single-shot timer follows the page's load state; once the page is complete, the view
 * gets its real geometry and calls begin to reach it. The page answers by navigating: the filter
 * lets a URL load, or cancels it and turns it into a virtual call or a change of the view state.
 * Each showing docks the window, then replays that state into the page.
 */
#include "CMapDlgBase.h"

#include "CExplorer1.h"
#include "ScreenFit.h"
#include "Skin.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int kFirstReadinessMs = 500;
constexpr int kReadinessRetryMs = 1000;
constexpr int kInteractivePollMs = 200;
}  // namespace

CMapDlgBase::CMapDlgBase(QWidget *player, MapViewState &state, const QString &pagePath, const Layout &layout)
    : QWidget(player, Qt::Tool | Qt::FramelessWindowHint),
      m_player(player),
      m_state(state),
      m_layout(layout),
      m_explorer(new CExplorer1(this, layout.explorerId))
{
    // Qt no longer erases the window before painting, so paintEvent has to cover it with the
    // background bitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(layout.size);
    m_explorer->setNavigationFilter([this](const QUrl &url) { return filterNavigation(url); });
    m_explorer->installEventFilter(this);
    m_explorer->navigate(pagePath);
    m_explorer->setGeometry(0, 0, 0, 0);  // zero size until the page is ready

    // Each tick chooses its own delay for the next one, and polling ends simply by not starting
    // the timer again.
    m_readiness.setSingleShot(true);
    connect(&m_readiness, &QTimer::timeout, this, &CMapDlgBase::readinessTick);
    m_readiness.start(kFirstReadinessMs);
}

CMapDlgBase::~CMapDlgBase()
{
    m_readiness.stop();
}

// Returning true lets the view load the URL; false cancels the navigation because its meaning has
// been taken from it here.
bool CMapDlgBase::filterNavigation(const QUrl &url)
{
    const MapNavigationFilter::Decision d = MapNavigationFilter::decide(url.toString(), m_layout.kind);
    using A = MapNavigationFilter::Action;
    if (d.accept())
        return true;
    // Both sizes end in the same signal; which window then appears depends on the slot that this
    // window's switchRequested is connected to.
    if (d.action == A::ShowLarge || d.action == A::ShowSmall)
        onSwitchDecision();
    else if (d.action == A::RouteClick || d.action == A::PlaceMenu)
        onPlaceCallback(d);
    else
        MapNavigationFilter::store(d, m_state);
    return false;
}

void CMapDlgBase::readinessTick()
{
    // The page's Init runs when its load completes; calls before that would be lost.
    if (m_explorer->readyState() == CExplorer1::Interactive) {
        // A page that is still loading is only polled again; the refresh further down would start
        // its load over.
        m_explorer->updateReadyState();
        m_readiness.start(kInteractivePollMs);
        return;
    }
    if (m_explorer->readyState() == CExplorer1::Complete) {
        // Set before the calls below, because obtainDocument refuses every call while this is
        // false.
        m_ready = true;
        m_explorer->setGeometry(m_layout.browserPlace);
        // Keys typed into the page reach the web control's focus proxy.
        if (QWidget *proxy = m_explorer->focusProxy())
            proxy->installEventFilter(this);
        callPage(QStringLiteral("setMarker"), {QStringLiteral("0")});
        emit pageReady();
        // Shown while the page was still loading: the sync of that showing had no effect.
        if (isVisible()) {
            mapSync();
            afterMapSync();
        }
        return;
    }
    m_explorer->refresh();
    m_readiness.start(kReadinessRetryMs);
}

bool CMapDlgBase::obtainDocument()
{
    // Not before the page is ready: its document is there while it still loads, but its maps are
    // made only at its load event, and a call that answers through a callback (a navigation)
    // stops that load, so the maps would never be made.
    if (!m_ready)
        return false;
    // The held pointer clears itself if the page object is destroyed, and the next call then
    // fetches the document again.
    if (m_webPage.document())
        return true;
    QWebEnginePage *document = m_explorer->document();
    return document && m_webPage.setDocument(document);
}

bool CMapDlgBase::callPage(const QString &function, const QStringList &arguments, CWebPage::Done done)
{
    if (!obtainDocument())
        return false;
    // True means only that the script was handed to the page; whether the function existed and ran
    // is told to `done` later.
    return m_webPage.callJScript(function, arguments, std::move(done));
}

void CMapDlgBase::showPosition(double lat, double lng)
{
    if (lat == 0 || lng == 0)
        return;
    // "%f" gives six decimals and a point in every locale, so 37.5 is sent as "37.500000".
    callPage(QStringLiteral("moveMap"), {QString::asprintf("%f", lat), QString::asprintf("%f", lng)});
}

void CMapDlgBase::setMarkerAndCentre(const QString &marker, const QString &lat, const QString &lng)
{
    callPage(QStringLiteral("setMarker"), {marker});
    callPage(QStringLiteral("centerMap"), {lat, lng});
}

void CMapDlgBase::mapSync()
{
    // Copies: the page's callbacks store the same values again while these calls run.
    const MapViewState s = m_state;
    callPage(QStringLiteral("changeZoom"), {s.googleZoom, s.daumLevel});
    callPage(QStringLiteral("changeMapScroll"), {s.mapScroll});
    callPage(QStringLiteral("changeMapStyle"), {s.mapStyle});
    callPage(QStringLiteral("changeMapMode"), {s.mapMode});
    callPage(QStringLiteral("setMarker"), {s.mapMarker});
}

// Only calculates, with the player staying where it is, so the result can differ from dockOnShow,
// which allows the player to be moved.
QPoint CMapDlgBase::dockedPosition() const
{
    if (!m_player)
        return pos();
    return placement(false).companion.topLeft();
}

// Dereferences m_player, so callers check it first. The wished place is the frame's corner plus
// the dock offset: a player at (500, 300) with offset (110, 42) gives (610, 342).
ScreenFit::Placement CMapDlgBase::placement(bool mayMovePlayer) const
{
    const QRect player = m_player->frameGeometry();
    const QRect docked(player.topLeft() + m_layout.dockOffset, m_layout.size);
    const QScreen *screen = m_player->screen();
    return ScreenFit::besideOrOver(player, docked, screen ? screen->availableGeometry() : QRect(), m_face,
                                   mayMovePlayer);
}

void CMapDlgBase::dockOnShow()
{
    if (!m_player)
        return;
    const ScreenFit::Placement place = placement(true);
    // Shifts the player by the distance between its present and wanted frame corners: from (100,
    // 50) to (140, 50) adds (40, 0) to pos().
    if (place.player != m_player->frameGeometry())
        m_player->move(m_player->pos() + place.player.topLeft() - m_player->frameGeometry().topLeft());
    move(place.companion.topLeft());
}

void CMapDlgBase::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, Skin::bitmap(m_layout.background));
}

void CMapDlgBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising; they
    // leave the window's place and the page alone.
    if (event->spontaneous())
        return;
    dockOnShow();
    mapSync();
    afterMapSync();
}

bool CMapDlgBase::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: emit enterPressed(); break;
    case Qt::Key_Space: emit spacePressed(); break;
    case Qt::Key_1: emit cameraKey(1); break;
    case Qt::Key_2: emit cameraKey(2); break;
    default: break;
    }
    return true;  // every key stops here
}

void CMapDlgBase::keyPressEvent(QKeyEvent *event)
{
    handleKey(event->key());
    event->accept();
}

// Sees the keys of the web view and its focus proxy. Accepting ShortcutOverride keeps the key from
// triggering a shortcut; Qt then delivers it as a KeyPress, and only that one is acted on, so a
// keystroke emits its signal once.
bool CMapDlgBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        if (event->type() == QEvent::KeyPress)
            handleKey(static_cast<QKeyEvent *>(event)->key());
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
