#pragma once

#include "CSkinDialog.h"

#include <QList>

class CxSkinButton;

// The time-zone picker: one button per whole-hour offset from -12 to +13; a press returns
// that offset. Enter is ignored; closing any other way keeps the offset it was opened with.
// UI thread only.
class CTimeZoneExDlg : public CSkinDialog {
    Q_OBJECT

public:
    CTimeZoneExDlg(QWidget *editor, int languageIndex, int currentOffset);

    int offset() const { return m_offset; }
    // Placed against the editor (right edge 86 pixels inside it, centred vertically).
    void placeBy(const QRect &editorGeometry);
    CxSkinButton *button(int offset) const;
    int doModal();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *m_editor = nullptr;
    int m_offset = 0;
    QList<CxSkinButton *> m_buttons;
};
