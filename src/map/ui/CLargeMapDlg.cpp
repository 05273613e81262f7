#include "CLargeMapDlg.h"

#include "CxSkinButton.h"
#include "Skin.h"
#include "SkinFonts.h"
#include "SkinPainter.h"
#include "WindowDragger.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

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
      m_wholeCardButton(new CxSkinButton(this, WholeCard)),
      m_dragger(new WindowDragger(this))
{
    // A plate beside the lock; lit while every drive of the card is drawn.
    m_wholeCardButton->setSkin(Skin::kPlate, Skin::kPlatePressed, Skin::kPlateHover, Skin::kPlate);
    m_wholeCardButton->setDrawMode(CxSkinButton::Stretched);
    m_wholeCardButton->setGeometry(76, 8, 110, 22);
    m_wholeCardButton->setFont(SkinFonts::arial(12, true));
    m_wholeCardButton->setFocusPolicy(Qt::NoFocus);
    m_wholeCardButton->setCursor(Qt::PointingHandCursor);
    setTexts(QStringLiteral("Whole card"), QStringLiteral("Find recordings here"));
    setWholeCard(false);
    connect(m_wholeCardButton, &QAbstractButton::clicked, this, [this] {
        setWholeCard(!m_wholeCard);
        emit wholeCardToggled(m_wholeCard);
    });
    connect(this, &CMapDlgBase::pageReady, this, [this] {
        if (!m_route.isEmpty())
            callPage(QStringLiteral("showRoute"), {QString::fromUtf8(m_route)});
    });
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
    switch (id) {
    case Close: return m_close;
    case MapLock: return m_lock;
    case MapUnlock: return m_unlock;
    case WholeCard: return m_wholeCardButton;
    }
    return nullptr;
}

void CLargeMapDlg::setTexts(const QString &wholeCard, const QString &findHere)
{
    m_wholeCardButton->setText(wholeCard);
    m_findHere = findHere;
}

void CLargeMapDlg::setWholeCard(bool on)
{
    m_wholeCard = on;
    const QColor text = on ? SkinPainter::kAccent : SkinPainter::kGreyText;
    m_wholeCardButton->setTextColours(text, QColor(236, 88, 0));
}

void CLargeMapDlg::showRoute(const QByteArray &json)
{
    m_route = json;
    // The JSON travels as one string argument, itself JSON-encoded by the call.
    callPage(QStringLiteral("showRoute"), {QString::fromUtf8(json)});
}

void CLargeMapDlg::onPlaceCallback(const MapNavigationFilter::Decision &d)
{
    // After the navigation's answer: a menu or a recording opened inside it would hold the page.
    QTimer::singleShot(0, this, [this, d] {
        using A = MapNavigationFilter::Action;
        if (d.action == A::RouteClick)
            emit routeClicked(d.first.toInt(), d.second.toInt());
        else if (d.action == A::PlaceMenu && placeMenu())
            emit findHereRequested(d.first.toDouble(), d.second.toDouble());
    });
}

bool CLargeMapDlg::placeMenu()
{
    QMenu menu(this);
    QAction *find = menu.addAction(m_findHere);
    return menu.exec(QCursor::pos()) == find;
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
