/*
 * Lays out a skinned dialog by fixed pixel coordinates instead of a layout, so the size given to
 * the constructor decides where things go. The constructor makes its caption through the same
 * label helper that derived windows use, then restyles it. The helpers hand back widgets ready to
 * use, and painting adds the frame on top of what the base dialog draws.
 */
#include "PlacesDialogBase.h"

#include "CSkinStatic.h"
#include "CxSkinButton.h"
#include "Skin.h"
#include "SkinFonts.h"
#include "SkinPainter.h"

#include <QLineEdit>
#include <QPainter>

PlacesDialogBase::PlacesDialogBase(QWidget *owner, QSize size, const QString &title) : CSkinDialog(owner)
{
    setWindowTitle(title);
    setFixedSize(size);
    setLogoPosition({size.width() - 132 - 8, 8});
    // The caption ends at width - 146, six pixels left of the logo's x of width - 140, so a long
    // title stays clear of it.
    CSkinStatic *caption = label(title, {14, 4, size.width() - 160, 22});
    caption->setTextColour(SkinPainter::kMessage);
    caption->setSkinFont(SkinFonts::arial(15, true));
}

CSkinStatic *PlacesDialogBase::label(const QString &text, QRect geometry)
{
    return panelLabel(text, geometry, SkinPainter::kGreyText);
}

CxSkinButton *PlacesDialogBase::plateButton(int id, const QString &text, QRect geometry)
{
    auto *b = new CxSkinButton(this, id);
    b->setSkin(Skin::kPlate, Skin::kPlatePressed, Skin::kPlateHover, Skin::kPlate);
    b->setDrawMode(CxSkinButton::Stretched);
    b->setGeometry(geometry);
    b->setFont(SkinFonts::arial(13, true));
    b->setTextColours(SkinPainter::kGreyText, QColor(236, 88, 0));
    b->setAlternateDisabledColour(true);
    b->setAlternateColour(SkinPainter::kAccent);
    b->setText(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLineEdit *PlacesDialogBase::field(const QString &text, QRect geometry)
{
    auto *edit = new QLineEdit(text, this);
    edit->setGeometry(geometry);
    edit->setFont(SkinFonts::arial(13, false));
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(35, 35, 35); color: rgb(220, 220, 220);"
                                       " border: 1px solid rgb(70, 70, 70); padding: 0 3px; }"));
    return edit;
}

void PlacesDialogBase::choosePlate(CxSkinButton *chosen, CxSkinButton *other)
{
    // Disabling the chosen plate also stops it being clicked again; the other must be enabled in
    // the same call to stay selectable.
    chosen->setEnabled(false);
    other->setEnabled(true);
}

void PlacesDialogBase::paintEvent(QPaintEvent *event)
{
    CSkinDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(70, 70, 70));
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so without
    // the -1 the right and bottom edges would be cut off.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QColor(47, 47, 47));
    p.drawLine(8, 30, width() - 9, 30);
}
