/*
 * Builds a column of text buttons, one for each row of the city table, and hands back the offset
 * picked. The constructor stores the current offset as the result; a press overwrites it and
 * closes the box, so doModal can return the stored value without looking at how the box was
 * closed.
 */
#include "CTimeZoneExDlg.h"

#include "CityTable.h"
#include "CxSkinButton.h"
#include "Skin.h"
#include "SkinFonts.h"
#include "TimeSettingsRows.h"

#include <QKeyEvent>

CTimeZoneExDlg::CTimeZoneExDlg(QWidget *editor, int languageIndex, int currentOffset)
    : CSkinDialog(editor), m_editor(editor), m_offset(currentOffset)
{
    setBackgroundBitmap(Skin::kTimeZoneBackground);
    setLogoPosition({-1000, -1000});  // the buttons fill the box; no room for the mark
    // The editor, not the player, is this box's owner; CSkinDialog enables it again on close.
    for (int i = 0; i < CityTable::kRowCount; ++i) {
        // Row i stands for kMinOffset + i, which button() reverses: with a minimum of -12, offset
        // 0 is row 12.
        const int offset = CityTable::kMinOffset + i;
        auto *b = new CxSkinButton(this, 3000 + i);
        b->setSkin(Skin::kPlate, Skin::kPlatePressed, Skin::kPlateHover, Skin::kPlate);
        b->setDrawMode(CxSkinButton::Stretched);
        b->setGeometry(10, 10 + 20 * i, 260, 20);
        b->setFont(SkinFonts::arial(12, false));
        b->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
        b->setTextOffset(0);
        const QColor colour = offset == currentOffset ? QColor(254, 198, 3) : QColor(153, 153, 153);
        b->setTextColours(colour, colour);
        b->setText(TimeSettingsRows::pickerCaption(offset, languageIndex));
        connect(b, &QAbstractButton::clicked, this, [this, offset] {
            m_offset = offset;
            done(1);
        });
        m_buttons << b;
    }
}

CxSkinButton *CTimeZoneExDlg::button(int offset) const
{
    const int i = offset - CityTable::kMinOffset;
    return i >= 0 && i < m_buttons.size() ? m_buttons[i] : nullptr;
}

void CTimeZoneExDlg::placeBy(const QRect &editorGeometry)
{
    // QRect::right() is one less than left plus width, hence the + 1. An editor at x 100, 800
    // wide, puts a box 280 wide at 900 - 86 - 280 = 534.
    move(editorGeometry.right() + 1 - 86 - width(), editorGeometry.top() + (editorGeometry.height() - height()) / 2);
}

int CTimeZoneExDlg::doModal()
{
    if (m_editor)
        placeBy(m_editor->geometry());
    exec();
    return m_offset;
}

void CTimeZoneExDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    CSkinDialog::keyPressEvent(event);
}
