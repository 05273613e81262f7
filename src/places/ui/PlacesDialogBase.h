#pragma once

#include "CSkinDialog.h"

class CSkinStatic;
class CxSkinButton;
class QLineEdit;

// What the search windows share: a skinned box without a background picture of its own (a frame
// and a line under the title), its title, grey labels, plate buttons and dark one-line fields.
// UI thread only.
class PlacesDialogBase : public CSkinDialog {
    Q_OBJECT

public:
    PlacesDialogBase(QWidget *owner, QSize size, const QString &title);

protected:
    CSkinStatic *label(const QString &text, QRect geometry);
    CxSkinButton *plateButton(int id, const QString &text, QRect geometry);
    QLineEdit *field(const QString &text, QRect geometry);
    // A pair of plates of which the chosen one stands out disabled, as the settings editor's.
    static void choosePlate(CxSkinButton *chosen, CxSkinButton *other);
    void paintEvent(QPaintEvent *event) override;
};
