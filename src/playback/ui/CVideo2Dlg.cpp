#include "CVideo2Dlg.h"

#include "COstrelVideoView.h"
#include "CSkinStatic.h"
#include "CxSkinButton.h"
#include "PlaybackKeys.h"
#include "ScreenFit.h"
#include "Skin.h"
#include "SkinFonts.h"
#include "WindowDragger.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// Rear picture size in the small overlay; the zoomed one is three times as large.
constexpr int kVideoW = 220;
constexpr int kVideoH = 165;
constexpr int kStripHeight = 18;
// The overlay's top-left relative to the player: its bottom-right corner on the video view's
// (the view lies at 110,42, 600x450).
constexpr QPoint kOverlayOffset{110 + 600 - kVideoW - 4, 42 + 450 - kVideoH - 21};

const QString kMirrorMark = QStringLiteral(u"\u25D1\u3000");

}  // namespace

CVideo2Dlg::Layout CVideo2Dlg::layoutFor(bool expanded, bool zoomed)
{
    Layout l;
    if (expanded && zoomed) {
        l.window = QRect(1024 + 1, 0, 3 * kVideoW + 4, 3 * (kVideoH + 14));
        l.surface = QRect(2, 40, 3 * kVideoW, 3 * kVideoH);
        l.title = QRect(260, 10, 104, 18);
        l.zoom = QRect(601, 12, 24, 16);
        l.collapse = QRect(626, 12, 24, 16);
        l.lock = QRect(547, 8, 52, 25);
        l.background = kZoomedBackground;
        return l;
    }
    l.surface = QRect(2, 19, kVideoW, kVideoH);
    l.title = QRect(41, 0, 104, 18);
    l.zoom = QRect(175, 1, 24, 16);
    if (expanded) {
        l.window = QRect(kOverlayOffset, QSize(kVideoW + 4, kVideoH + 21));
        l.collapse = QRect(200, 1, 24, 16);
    } else {
        // the surface keeps its place below the strip, so the engine's pictures stay the same size
        l.window = QRect(QPoint(kOverlayOffset.x(), 42 + 450 - kStripHeight), QSize(kVideoW + 4, kStripHeight));
        l.expand = QRect(200, 1, 24, 16);
        l.zoomEnabled = false;
    }
    return l;
}

CVideo2Dlg::CVideo2Dlg(QWidget *player, const TextTables &texts, int screenClass)
    : QWidget(player, Qt::Tool | Qt::FramelessWindowHint), m_player(player), m_texts(texts), m_screenClass(screenClass)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(m_texts.text(TextTables::Camera2));
    m_dragger = new WindowDragger(this);

    // The surface only shows pictures: presses on it fall through to the window (dragging).
    m_surface = new COstrelVideoView(QStringLiteral("Video window 2"), this);
    m_surface->setEnabled(false);
    m_surface->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_zoom = makeButton(ZoomId, 2255, 2256, 2257, 2254);
    m_zoom->setToolTip(m_texts.text(TextTables::ScreenToggleZoom));
    m_collapse = makeButton(CollapseId, 2247, 2248, 2249, 2246);
    m_expand = makeButton(ExpandId, 2251, 2252, 2253, 0);
    m_expand->setText(QStringLiteral("O"));
    m_expand->setFont(SkinFonts::arial(12, true));
    m_expand->setTextColours(QColor(204, 204, 204), QColor(255, 255, 255));
    m_lock = makeButton(LockId, 2213, 2214, 2215, 0);
    m_unlock = makeButton(UnlockId, 2216, 2217, 2218, 0);
    m_title = makeButton(TitleId, 2283, 2283, 2283, 2283);
    m_title->setFont(SkinFonts::arial(15, false));
    m_title->setTextColours(QColor(204, 204, 204), QColor(204, 204, 204));

    m_hiddenTitle = new CSkinStatic(this);
    m_hiddenTitle->hide();
    connect(m_hiddenTitle, &CSkinStatic::dragRequested, this,
            [this](int, QPointF global) { startDrag(m_hiddenTitle, global); });

    connect(m_zoom, &QAbstractButton::clicked, this, &CVideo2Dlg::onZoom);
    connect(m_collapse, &QAbstractButton::clicked, this, &CVideo2Dlg::onCollapse);
    connect(m_expand, &QAbstractButton::clicked, this, &CVideo2Dlg::onExpand);
    connect(m_lock, &QAbstractButton::clicked, this, &CVideo2Dlg::onLock);
    connect(m_unlock, &QAbstractButton::clicked, this, &CVideo2Dlg::onUnlock);
    connect(m_title, &QAbstractButton::clicked, this, [this] { emit cameraSelected(2); });

    setMirrorMark(false);
    applyLayout(false);
}

CVideo2Dlg::~CVideo2Dlg() = default;

CxSkinButton *CVideo2Dlg::makeButton(int id, int normal, int pressed, int hover, int disabled)
{
    auto *b = new CxSkinButton(this, id);
    b->setSkin(normal, pressed, hover, disabled);
    // the pictures are drawn for nearby sizes; fill the button's own rectangle
    b->setDrawMode(CxSkinButton::Stretched);
    return b;
}

CxSkinButton *CVideo2Dlg::button(int id) const
{
    switch (id) {
    case ZoomId: return m_zoom;
    case CollapseId: return m_collapse;
    case ExpandId: return m_expand;
    case LockId: return m_lock;
    case UnlockId: return m_unlock;
    case TitleId: return m_title;
    default: return nullptr;
    }
}

QString CVideo2Dlg::title() const
{
    return m_title->text();
}

int CVideo2Dlg::backgroundBitmap() const
{
    return m_expanded && m_zoomed ? kZoomedBackground : kSmallBackground;
}

void CVideo2Dlg::setMirrorMark(bool on)
{
    m_mirrorMark = on;
    const QString text = (on ? kMirrorMark : QString()) + m_texts.text(TextTables::Camera2);
    m_title->setText(text);
    m_hiddenTitle->setText(text);
}

QRect CVideo2Dlg::playerRect() const
{
    if (m_player)
        return m_player->window()->geometry();
    return m_playerRect.value_or(QRect(0, 0, 1024, 600));
}

QRect CVideo2Dlg::availableArea() const
{
    const QScreen *screen = m_player ? m_player->window()->screen() : this->screen();
    return screen ? screen->availableGeometry() : QRect();
}

void CVideo2Dlg::placeBy(const QRect &playerScreenRect)
{
    m_playerRect = playerScreenRect;
    applyLayout(false);
}

void CVideo2Dlg::relayout()
{
    if (m_player)
        m_playerRect = m_player->window()->geometry();
    applyLayout(true);
}

void CVideo2Dlg::applyLayout(bool mayMovePlayer)
{
    const Layout l = layoutFor(m_expanded, m_zoomed);
    const QRect player = m_playerRect.value_or(playerRect());
    const bool detachedZoomed = m_expanded && m_zoomed && !m_locked;
    QPoint topLeft = player.topLeft() + l.window.topLeft();
    // Docked beside the player, the zoomed window must not leave the screen (its buttons are
    // the way back) nor cover the player's buttons: the player makes room when the screen holds
    // both, else the window lies over the picture. A window just detached starts from there.
    if (m_expanded && m_zoomed) {
        const ScreenFit::Placement place =
            ScreenFit::besideOrOver(player, QRect(topLeft, l.window.size()), availableArea(), m_face,
                                    mayMovePlayer && m_player && !detachedZoomed);
        topLeft = place.companion.topLeft();
        if (place.player != player) {
            m_playerRect = place.player;
            QWidget *window = m_player->window();
            window->move(window->pos() + place.player.topLeft() - player.topLeft());
        }
    }
    if (detachedZoomed) {
        // the user owns a detached window's place; only its first placement is beside the player
        if (m_placedDetached)
            topLeft = pos();
        else if (m_detachedPos)
            topLeft = *m_detachedPos;
        m_placedDetached = true;
    } else {
        m_placedDetached = false;
    }
    setGeometry(QRect(topLeft, l.window.size()));

    const bool resized = m_surface->size() != l.surface.size();
    m_surface->setGeometry(l.surface);
    m_surface->show();
    auto place = [](CxSkinButton *b, const QRect &r) {
        if (r.isEmpty()) {
            b->hide();
            return;
        }
        b->setGeometry(r);
        b->show();
    };
    place(m_title, l.title);
    place(m_zoom, l.zoom);
    place(m_collapse, l.collapse);
    place(m_expand, l.expand);
    place(m_lock, m_locked ? l.lock : QRect());
    place(m_unlock, m_locked ? QRect() : l.lock);
    m_zoom->setEnabled(l.zoomEnabled);
    m_hiddenTitle->setGeometry(l.title);
    update();
    // Following the player as it moves changes no size: the pictures need no new scaling then.
    if (resized)
        emit repaintRequested();
}

void CVideo2Dlg::onZoom()
{
    m_locked = true;
    m_zoomed = !m_zoomed;
    m_detachedPos.reset();
    relayout();
}

void CVideo2Dlg::onCollapse()
{
    if (m_expanded && m_zoomed && !m_locked)
        m_detachedPos = pos();
    m_expanded = false;
    relayout();
}

void CVideo2Dlg::onExpand()
{
    m_expanded = true;
    relayout();
}

void CVideo2Dlg::onLock()
{
    m_locked = false;
    m_detachedPos.reset();
    relayout();
}

void CVideo2Dlg::onUnlock()
{
    m_locked = true;
    m_detachedPos.reset();
    relayout();
    emit relocateRequested();
}

void CVideo2Dlg::startDrag(QWidget *source, QPointF globalPosition)
{
    // only a detached window moves; a locked one follows the player
    if (!m_locked && m_expanded)
        m_dragger->start(source, globalPosition);
}

void CVideo2Dlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        startDrag(this, event->globalPosition());
    QWidget::mousePressEvent(event);
}

bool CVideo2Dlg::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // every key-down stops here, so none reaches a default button or closes the window
        using Key = PlaybackKeys::Key;
        const auto key = PlaybackKeys::fromQt(static_cast<QKeyEvent *>(event)->key());
        if (key == Key::Space)
            emit spacePressed();
        else if (key == Key::Enter)
            emit fullScreenRequested();
        else if (key == Key::Escape)
            emit escapePressed();
        else if (key && PlaybackKeys::camera(*key))
            emit cameraKey(PlaybackKeys::camera(*key));
        else if (key == Key::MarkStart || key == Key::MarkEnd)
            emit clipMarkKey(key == Key::MarkStart);
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CVideo2Dlg::showEvent(QShowEvent *event)
{
    relayout();
    QWidget::showEvent(event);
}

void CVideo2Dlg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, Skin::bitmap(backgroundBitmap()));
}
