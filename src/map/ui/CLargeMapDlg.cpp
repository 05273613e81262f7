#include "CLargeMapDlg.h"

#include "CxSkinButton.h"
#include "WindowDragger.h"

#include <QMouseEvent>
#include <QPointer>

namespace {
CxSkinButton *makeButton(QWidget *parent, int id, int normal, QRect place)
{
    auto *b = new CxSkinButton(parent, id);
    b->setText(QString());
    b->setSkin(normal, normal + 1, normal + 2, normal);
    b->setGeometry(place);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}  // namespace

CMapDlgBase::Layout CLargeMapDlg::layout()
{
    return {
        MapNavigationFilter::Window::Large, QSize(500, 600), 2007, 1004, QRect(3, 41, 495, 556), QPoint(-500 - 1, 0)};
}

CLargeMapDlg::CLargeMapDlg(QWidget *player, MapViewState &state, const QString &pagePath)
    : CMapDlgBase(player, state, pagePath, layout()),
      m_close(makeButton(this, Close, 2235, QRect(500 - 24 - 14, 10, 24, 16))),
      m_lock(makeButton(this, MapLock, 2213, QRect(16, 6, 52, 25))),
      m_unlock(makeButton(this, MapUnlock, 2216, QRect(16, 6, 52, 25))),
      m_dragger(new WindowDragger(this))
{
    setObjectName(QStringLiteral("CLargeMapDlg"));
    setDocked(true);
    // The page is ready: whatever a showing before that could not give it, it gets now.
    connect(this, &CMapDlgBase::pageReady, this, &CLargeMapDlg::applyLargeMapOptions);
    connect(m_close, &QAbstractButton::clicked, this, &CLargeMapDlg::closeRequested);
    connect(m_lock, &QAbstractButton::clicked, this, [this] { setDocked(false); });
    connect(m_unlock, &QAbstractButton::clicked, this, [this] {
        setDocked(true);
        CMapDlgBase::dockOnShow();  // docked again as on a showing: beside the player if the screen allows
        emit relocateRequested();
    });
}

CxSkinButton *CLargeMapDlg::button(ButtonId id) const
{
    return id == Close ? m_close : id == MapLock ? m_lock : m_unlock;
}

bool CLargeMapDlg::isDocked() const
{
    return !m_lock->isHidden();
}

void CLargeMapDlg::setDocked(bool docked)
{
    m_lock->setVisible(docked);
    m_unlock->setVisible(!docked);
}

void CLargeMapDlg::dockOnShow()
{
    CMapDlgBase::dockOnShow();
    setDocked(true);
    emit relocateRequested();
}

void CLargeMapDlg::afterMapSync()
{
    applyLargeMapOptions();
}

void CLargeMapDlg::applyLargeMapOptions()
{
    // Taken only when the page says so: a document can be held before its start-up script has
    // made the maps, and a call then does nothing. The page's function may run more than once.
    if (m_optionsApplied)
        return;
    callPage(QStringLiteral("setLargeMapOptions"), {},
             [guard = QPointer<CLargeMapDlg>(this)](bool ran, const QVariant &value) {
                 if (guard && ran && value.toBool())
                     guard->m_optionsApplied = true;
             });
}

void CLargeMapDlg::mousePressEvent(QMouseEvent *event)
{
    // A floating window is dragged by any point of its own surface.
    if (event->button() == Qt::LeftButton && !isDocked())
        m_dragger->start(this, event->globalPosition());
    QWidget::mousePressEvent(event);
}
