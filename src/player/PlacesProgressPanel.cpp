/*
 * Shows how far a fill has come as a dark strip with a text and a stop button. It starts hidden,
 * and each progress report either updates the text and brings it up or hides it again. A click on
 * the button only emits a signal; the strip itself goes when a later report says the filling is
 * over.
 */
#include "PlacesProgressPanel.h"

#include "CSkinStatic.h"
#include "CxSkinButton.h"
#include "Skin.h"
#include "SkinFonts.h"
#include "SkinPainter.h"
#include "TextTables.h"

#include <QPainter>

namespace {
constexpr int kStopSize = 18;
}

PlacesProgressPanel::PlacesProgressPanel(QWidget *player, const TextTables &texts, QRect place)
    : QWidget(player), m_texts(texts), m_label(new CSkinStatic(this)), m_stop(new CxSkinButton(this))
{
    setObjectName(QStringLiteral("PlacesProgressPanel"));
    setGeometry(place);
    // In a place 280 by 22 the label spans x 6 to 258 and the button x 260 to 278, with 2 pixels
    // above and below it.
    m_label->setGeometry(6, 0, place.width() - kStopSize - 10, place.height());
    m_label->setSkinFont(SkinFonts::arial(12, true));
    m_label->setTextColour(SkinPainter::kGreyText);
    m_label->setBackgroundColour(QColor(20, 20, 20));
    m_stop->setSkin(Skin::kPlate, Skin::kPlatePressed, Skin::kPlateHover, Skin::kPlate);
    m_stop->setDrawMode(CxSkinButton::Stretched);
    m_stop->setGeometry(place.width() - kStopSize - 2, (place.height() - kStopSize) / 2, kStopSize, kStopSize);
    m_stop->setFont(SkinFonts::arial(12, true));
    m_stop->setTextColours(SkinPainter::kGreyText, QColor(236, 88, 0));
    m_stop->setText(QStringLiteral("\u00d7"));
    m_stop->setToolTip(texts.text(TextTables::PlacesStop));
    m_stop->setFocusPolicy(Qt::NoFocus);
    m_stop->setCursor(Qt::PointingHandCursor);
    connect(m_stop, &QAbstractButton::clicked, this, &PlacesProgressPanel::stopRequested);
    hide();
}

void PlacesProgressPanel::showProgress(int done, int total, bool filling)
{
    if (!filling) {
        hide();
        return;
    }
    m_label->setText(m_texts.text(TextTables::PlacesIndexing).arg(done).arg(total));
    // isHidden() looks at this widget's own state, so raise() is not repeated on every report.
    if (isHidden()) {
        show();
        raise();  // over the picture
    }
}

QString PlacesProgressPanel::text() const
{
    return m_label->text();
}

void PlacesProgressPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(20, 20, 20));
    p.setPen(QColor(70, 70, 70));
    // A one-pixel outline is drawn one past the rectangle's size, hence the -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
