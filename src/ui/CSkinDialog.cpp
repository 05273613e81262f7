#include "CSkinDialog.h"

#include "CSkinStatic.h"
#include "Skin.h"
#include "SkinFonts.h"
#include "SkinPainter.h"
#include "WindowDragger.h"

#include <QApplication>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

CSkinDialog::CSkinDialog(QWidget *owner)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), m_owner(owner ? owner->window() : nullptr)
{
    // No Qt parent: a disabled owner would disable its child windows too. The owner is the
    // transient parent instead, so the box stays above it.
    setModal(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_dragger = new WindowDragger(this);
    if (m_owner) {
        winId();
        if (windowHandle() && m_owner->windowHandle())
            windowHandle()->setTransientParent(m_owner->windowHandle());
    }
}

CSkinDialog::~CSkinDialog()
{
    restoreOwner();
}

void CSkinDialog::setBackgroundBitmap(int id)
{
    m_background = id;
    const QSize size = Skin::size(id);
    if (size.isValid())
        setFixedSize(size);
    update();
}

QPoint CSkinDialog::centredPosition(QSize box) const
{
    const QPoint origin = m_owner ? m_owner->geometry().topLeft() : QPoint(0, 0);
    return origin + QPoint(kOwnerWidth / 2 - box.width() / 2, kOwnerHeight / 2 - box.height() / 2);
}

void CSkinDialog::disableOwner()
{
    if (m_owner)
        m_owner->setEnabled(false);
}

void CSkinDialog::restoreOwner()
{
    if (m_ownerRestored)
        return;
    m_ownerRestored = true;
    if (m_owner && m_reenableOwner)
        m_owner->setEnabled(true);
}

void CSkinDialog::showEvent(QShowEvent *event)
{
    disableOwner();
    QDialog::showEvent(event);
}

void CSkinDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Without a Qt parent Qt hands the keyboard to nobody when the box goes, and without a
    // window manager nobody else does either: give it back to the owner once the box's caller
    // has enabled it again, unless another box took over.
    if (m_owner && !event->spontaneous()) {
        QTimer::singleShot(0, m_owner.data(), [owner = m_owner] {
            if (owner && owner->isVisible() && !QApplication::activeModalWidget())
                owner->activateWindow();
        });
    }
}

void CSkinDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_background > 0)
        p.drawPixmap(0, 0, Skin::bitmap(m_background));
    else
        p.fillRect(rect(), SkinPainter::kPanel);
    p.drawImage(m_logoPosition, Skin::logo());
}

void CSkinDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragger->start(this, event->globalPosition());
    QDialog::mousePressEvent(event);
}

CSkinStatic *CSkinDialog::panelLabel(const QString &text, const QRect &geometry, const QColor &colour)
{
    auto *s = new CSkinStatic(this);
    s->setGeometry(geometry);
    s->setText(text);
    s->setTextColour(colour);
    s->setBackgroundColour(SkinPainter::kPanel);
    s->setTransparent(true);
    s->setSkinFont(SkinFonts::arial(13, true));
    s->setFormat(Qt::AlignLeft | Qt::AlignVCenter);
    connect(s, &CSkinStatic::dragRequested, this, [this, s](int, QPointF at) { dragger()->start(s, at); });
    return s;
}
