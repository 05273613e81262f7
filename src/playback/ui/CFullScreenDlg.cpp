/*
 * Runs a frameless, stay-on-top window that plays a recording over a whole screen with a
 * PlaybackEngine of its own. Two surfaces share one rectangle below a text strip, both attached to
 * the engine at construction, and showCamera() decides which is visible. Keys arrive in event():
 * Enter may switch the camera here, while the other recognised keys leave as signals for the owner
 * to act on. The engine is destroyed before the surfaces it draws into.
 */
#include "CFullScreenDlg.h"

#include "COstrelVideoView.h"
#include "CSkinStatic.h"
#include "PlaybackEngine.h"
#include "PlaybackKeys.h"
#include "SkinFonts.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int kLabelWidth = 100;

CSkinStatic *makeStrip(QWidget *parent, const QRect &rect)
{
    auto *s = new CSkinStatic(parent);
    s->setGeometry(rect);
    s->setSkinFont(SkinFonts::arial(17, true));
    s->setTextColour(Qt::white);
    s->setBackgroundColour(Qt::black);
    // the strip must not start a window drag: this window takes no mouse input at all
    s->setAttribute(Qt::WA_TransparentForMouseEvents);
    return s;
}

}  // namespace

CFullScreenDlg::CFullScreenDlg(QWidget *player, const TextTables &texts, int screenWidth, int screenHeight)
    : QWidget(player, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_player(player), m_texts(texts)
{
    // Qt no longer clears the background with this set, so paintEvent() has to fill the whole
    // window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(m_texts.text(TextTables::TipFullScreen));
    setFixedSize(screenWidth, screenHeight);

    m_label = makeStrip(this, QRect(0, 0, kLabelWidth, kStripHeight));
    m_label->setText(m_texts.text(TextTables::Camera1));
    // Leaves a margin on the right as wide as the label: on a 1920-pixel screen the help runs from
    // x = 100 to 1820. Below 200 pixels the width stops at 0 instead of going negative.
    m_help = makeStrip(this, QRect(kLabelWidth, 0, std::max(0, screenWidth - 2 * kLabelWidth), kStripHeight));
    m_help->setText(m_texts.text(TextTables::FullScreenHelp));

    const QRect videoRect(0, kStripHeight, screenWidth, std::max(0, screenHeight - kStripHeight));
    m_window1 = new COstrelVideoView(QStringLiteral("Video window 1"), this);
    m_window2 = new COstrelVideoView(QStringLiteral("Video window 2"), this);
    for (COstrelVideoView *view : {m_window1, m_window2}) {
        view->setGeometry(videoRect);
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->hide();
    }

    m_engine = std::make_unique<PlaybackEngine>();
    m_engine->AttachWindows(m_window1, m_window2);
}

CFullScreenDlg::~CFullScreenDlg()
{
    // the engine's threads deliver into the surfaces; stop them first
    m_engine.reset();
}

PlaybackEngine &CFullScreenDlg::engine()
{
    return *m_engine;
}

COstrelVideoView *CFullScreenDlg::surface(int camera) const
{
    return camera == 2 ? m_window2 : m_window1;
}

QString CFullScreenDlg::cameraLabel() const
{
    return m_label->text();
}

QString CFullScreenDlg::helpText() const
{
    return m_help->text();
}

void CFullScreenDlg::showCamera(int camera)
{
    // Expects 1 or 2; another number would hide both surfaces.
    m_camera = camera;
    m_window1->setVisible(camera == 1);
    m_window2->setVisible(camera == 2);
    m_label->setText(m_texts.text(camera == 1 ? TextTables::Camera1 : TextTables::Camera2));
    update();
}

void CFullScreenDlg::switchCamera()
{
    showCamera(m_camera == 1 ? 2 : 1);
}

bool CFullScreenDlg::canSwitchCamera() const
{
    // With one video stream, or in a state other than Running, Enter leaves the camera as it is.
    return m_engine->VideoChannelCount() > 1 && m_engine->State() == EngineState::Running;
}

void CFullScreenDlg::showEvent(QShowEvent *event)
{
    // cover the screen the player is on
    QScreen *screen = m_player ? m_player->window()->screen() : this->screen();
    // Screen geometry is in desktop coordinates, so a screen to the right of a 1920-pixel one
    // gives x = 1920. Only the position changes here; the size stays as constructed.
    move(screen ? screen->geometry().topLeft() : QPoint(0, 0));
    // Showing the window returns to camera 1, whichever was last chosen.
    showCamera(1);
    m_engine->RepaintVideo();
    QWidget::showEvent(event);
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

bool CFullScreenDlg::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        using Key = PlaybackKeys::Key;
        // The result may be empty for an unmapped key; the comparisons below are then false and
        // the key is swallowed without effect.
        const auto key = PlaybackKeys::fromQt(static_cast<QKeyEvent *>(event)->key());
        if (key == Key::Enter && canSwitchCamera())
            switchCamera();
        else if (key == Key::Escape)
            emit escapePressed();
        else if (key == Key::Space)
            emit spacePressed();
        else if (key && PlaybackKeys::camera(*key))
            emit cameraKey(PlaybackKeys::camera(*key));
        else if (key == Key::MarkStart || key == Key::MarkEnd)
            emit clipMarkKey(key == Key::MarkStart);
        event->accept();
        return true;
    }
    case QEvent::KeyRelease:
    // Accepting this makes Qt deliver the key as an ordinary KeyPress, handled above, instead of
    // triggering a shortcut.
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        // nothing gets through: no clicks, no drags, no shortcuts of other windows
        event->accept();
        return true;
    default: return QWidget::event(event);
    }
}

void CFullScreenDlg::paintEvent(QPaintEvent *)
{
    // Shows wherever no child covers the window, such as the strip's right margin.
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}
