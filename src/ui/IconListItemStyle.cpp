/*
 * Works out a row's look from its text, data value and selection without touching a widget.
 * "1Apple^42" gives image list 1 and the label "Apple". Empty text gives an empty label and list
 * 2.
 */
#include "IconListItemStyle.h"

IconListItemStyle IconListItemStyle::forItem(int row, const QString &text, int data, bool selected)
{
    IconListItemStyle look;
    QString label = text.mid(1);
    const qsizetype caret = label.indexOf(QLatin1Char('^'));
    if (caret >= 0)
        label.truncate(caret);
    look.label = label;

    look.textColor = QColor(128, 128, 128);
    if (selected) {
        look.fill = QColor(112, 112, 112);
        look.textColor = Qt::white;
    } else {
        if (data == 1)
            look.textColor = Qt::white;
        look.fill = (row % 2) ? QColor(51, 51, 51) : QColor(0, 0, 0);
    }

    const QChar selector = text.isEmpty() ? QChar() : text.at(0);
    look.imageList = selector == QLatin1Char('0') ? 0 : selector == QLatin1Char('1') ? 1 : 2;
    // Data values 0 and 1 fill the numbers 0 to 7 without overlap: row 3 with data 1, selected,
    // gives 1 + 2 + 4 = 7.
    look.imageNumber = (row % 2) + 2 * data + (selected ? 4 : 0);
    if (selector == QLatin1Char('+') || selector == QLatin1Char('-')) {
        look.header = true;
        look.imageNumber = -1;
        look.mark = selector == QLatin1Char('+') ? QStringLiteral("\u25B8") : QStringLiteral("\u25BE");
        // A selected header keeps the selection colours set above.
        if (!selected) {
            look.fill = QColor(26, 38, 56);
            look.textColor = data == 1 ? QColor(Qt::white) : QColor(190, 190, 190);
        }
    }
    return look;
}
