/*
 * Replaces the scroll bars of a QAbstractScrollArea with skinned ones by slipping this widget
 * between the view and its parent. The view moves into m_limit, which leaves room for the bars,
 * and its own QScrollBars stay hidden but still hold the real range and value. Changes there flow
 * to the skinned bars through synchronise and copyInfo, and user actions flow back through
 * forward. m_forwarding keeps the two directions from feeding each other. unskin puts the view
 * back and schedules this widget for deletion.
 */
#include "CSkinScrollWnd.h"

#include "CSkinScrollBar.h"
#include "Skin.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>

CSkinScrollWnd *CSkinScrollWnd::skin(QAbstractScrollArea *view, int bitmapId)
{
    // Without a parent there is nothing to insert the frame into. The new frame is owned by that
    // parent.
    if (!view || !view->parentWidget())
        return nullptr;
    return new CSkinScrollWnd(view, bitmapId);
}

CSkinScrollWnd::CSkinScrollWnd(QAbstractScrollArea *view, int bitmapId) : QWidget(view->parentWidget()), m_view(view)
{
    setObjectName(QStringLiteral("SkinScrollBarFrame"));
    setGeometry(view->geometry());
    m_limit = new QWidget(this);
    m_limit->setObjectName(QStringLiteral("LIMIT"));
    m_vertical = new CSkinScrollBar(Qt::Vertical, this);
    m_horizontal = new CSkinScrollBar(Qt::Horizontal, this);
    m_vertical->setSkin(bitmapId);
    m_horizontal->setSkin(bitmapId);
    m_part = m_vertical->partSize();

    // Saved before being switched off: layoutBars decides by them which bars to show, and unskin
    // restores them.
    m_verticalPolicy = view->verticalScrollBarPolicy();
    m_horizontalPolicy = view->horizontalScrollBarPolicy();
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Read before setParent, which hides the view.
    const bool wasVisible = view->isVisibleTo(view->parentWidget());
    view->setParent(m_limit);
    view->move(0, 0);
    view->setVisible(wasVisible);
    setVisible(wasVisible);
    view->installEventFilter(this);

    QScrollBar *vbar = view->verticalScrollBar();
    QScrollBar *hbar = view->horizontalScrollBar();
    connect(m_vertical, &CSkinScrollBar::scrolled, this, [this](int code, int pos) {
        forward(m_view ? m_view->verticalScrollBar() : nullptr, m_vertical, code, pos);
    });
    connect(m_horizontal, &CSkinScrollBar::scrolled, this, [this](int code, int pos) {
        forward(m_view ? m_view->horizontalScrollBar() : nullptr, m_horizontal, code, pos);
    });
    for (QScrollBar *bar : {vbar, hbar}) {
        // A new range can make an as-needed bar appear or vanish, so the layout is redone too; a
        // new value only needs copying.
        connect(bar, &QScrollBar::rangeChanged, this, [this] {
            synchronise();
            layoutBars();
        });
        connect(bar, &QScrollBar::valueChanged, this, [this] { synchronise(); });
    }
    connect(view, &QObject::destroyed, this, &QObject::deleteLater);
    // a safety net for changes that arrive without a signal
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &CSkinScrollWnd::synchronise);
    m_timer.start();
    layoutBars();
    synchronise();
}

void CSkinScrollWnd::unskin()
{
    QAbstractScrollArea *view = m_view;
    // Cleared first, so that synchronise, layoutBars and forward do nothing while the view is
    // being taken out.
    m_view = nullptr;
    m_timer.stop();
    if (view) {
        view->removeEventFilter(this);
        view->verticalScrollBar()->disconnect(this);
        view->horizontalScrollBar()->disconnect(this);
        view->disconnect(this);
        QWidget *former = parentWidget();
        const bool visible = isVisibleTo(former);
        // The view has to leave m_limit before deleteLater takes effect, or it would be destroyed
        // along with this frame. It gets the frame's present geometry, not the one it had when
        // skinned.
        view->setParent(former);
        view->setGeometry(geometry());
        view->setVerticalScrollBarPolicy(m_verticalPolicy);
        view->setHorizontalScrollBarPolicy(m_horizontalPolicy);
        view->setVisible(visible);
    }
    hide();
    deleteLater();
}

void CSkinScrollWnd::copyInfo(QScrollBar *from, CSkinScrollBar *to)
{
    // Qt's maximum is the last top position; the bar counts in items with an inclusive maximum
    ScrollBarGeometry::Info info;
    info.minimum = from->minimum();
    info.page = from->pageStep();
    // A Qt maximum of 90 with a page of 10 becomes 99: items 0 to 99, the last page starting at
    // 90. A page of 0 adds nothing.
    info.maximum = from->maximum() + std::max(0, info.page - 1);
    info.position = from->value();
    // Carried over so that it does not count as a difference; unchanged information then causes no
    // repaint on the timer's calls.
    info.trackPosition = to->info().trackPosition;
    if (!(info == to->info()))
        to->setInfo(info, true);
    to->setEnabled(from->maximum() > from->minimum());
}

void CSkinScrollWnd::synchronise()
{
    if (!m_view || m_forwarding)
        return;
    // A bar being dragged keeps its own information until the thumb is let go.
    if (!m_vertical->isDragging())
        copyInfo(m_view->verticalScrollBar(), m_vertical);
    if (!m_horizontal->isDragging())
        copyInfo(m_view->horizontalScrollBar(), m_horizontal);
}

void CSkinScrollWnd::forward(QScrollBar *target, CSkinScrollBar *bar, int code, int position)
{
    if (!target)
        return;
    // The target's valueChanged arrives during the switch, and synchronise ignores it; copyInfo
    // afterwards brings the bar up to date. It is skipped for ThumbTrack, where the bar already
    // shows the dragged position.
    m_forwarding = true;
    switch (code) {
    case ScrollBarGeometry::LineUp: target->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case ScrollBarGeometry::LineDown: target->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case ScrollBarGeometry::PageUp: target->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case ScrollBarGeometry::PageDown: target->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case ScrollBarGeometry::ThumbTrack:
    case ScrollBarGeometry::ThumbPosition: target->setValue(position); break;
    default: break;
    }
    m_forwarding = false;
    if (code != ScrollBarGeometry::ThumbTrack)
        copyInfo(target, bar);
}

void CSkinScrollWnd::layoutBars()
{
    if (!m_view)
        return;
    auto wanted = [](Qt::ScrollBarPolicy policy, QScrollBar *bar) {
        return policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && bar->maximum() > bar->minimum());
    };
    const bool v = wanted(m_verticalPolicy, m_view->verticalScrollBar());
    const bool h = wanted(m_horizontalPolicy, m_view->horizontalScrollBar());
    const int w = width(), ht = height();
    m_vertical->setVisible(v);
    m_horizontal->setVisible(h);
    // Each bar stops short of the corner if both are shown. At 300x200 with 13-pixel parts, the
    // vertical bar is at x 287 and 187 high, the horizontal at y 187 and 287 wide, and the view
    // gets 287x187.
    if (v)
        m_vertical->setGeometry(w - m_part, 0, m_part, h ? ht - m_part : ht);
    if (h)
        m_horizontal->setGeometry(0, ht - m_part, v ? w - m_part : w, m_part);
    m_corner = v && h ? 1 : 0;
    m_limit->setGeometry(0, 0, v ? w - m_part : w, h ? ht - m_part : ht);
    // Resizing the view may change its ranges, which leads back here through rangeChanged.
    m_view->setGeometry(m_limit->rect());
    update();
}

void CSkinScrollWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutBars();
}

void CSkinScrollWnd::paintEvent(QPaintEvent *)
{
    if (m_corner == 0)
        return;
    QPainter p(this);
    const QPixmap parts = Skin::bitmap(2002);
    // Column 8 of the sheet holds the corner piece, drawn only where both bars meet.
    p.drawPixmap(QRect(width() - m_part, height() - m_part, m_part, m_part), parts,
                 QRect(8 * m_part, 0, m_part, m_part));
}

bool CSkinScrollWnd::eventFilter(QObject *watched, QEvent *event)
{
    // These events tell of the view itself being shown or hidden, not an ancestor. The frame
    // follows, or its bars would stay behind after the view is hidden.
    if (watched == m_view && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        setVisible(event->type() == QEvent::ShowToParent);
    return QWidget::eventFilter(watched, event);
}
