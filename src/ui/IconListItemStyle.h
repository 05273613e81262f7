#pragma once

#include <QColor>
#include <QString>

// How one item of the icon list box is drawn: the shown label, the colours, and which icon.
// Item text = one selector character, the label, optionally "^" and a hidden part. The
// selectors '+' (collapsed) and '-' (open) make a group's header: a mark instead of an icon.
// Window-free; any thread.
class IconListItemStyle {
public:
    QString label;
    QColor textColor;
    QColor fill;          // invalid: nothing filled
    int imageList = 0;    // 0 for selector "0", 1 for "1", 2 for anything else
    int imageNumber = 0;  // -1: no image
    QString mark;         // drawn where the icon goes (a header's open or collapsed mark)
    bool header = false;

    static IconListItemStyle forItem(int row, const QString &text, int data, bool selected);
};
