#pragma once

#include <QString>

// A memo's line ends. The `info` file travels with the card and is read by programs on other
// systems that expect CR LF between memo lines, so memos are stored that way; the editor and
// the memo display use the platform's own line end. Either form is accepted on reading.
// Window-free; stateless.
class MemoText {
public:
    // CR LF, a bare LF and a bare CR all become CR LF.
    static QString stored(const QString &text);
    // Every line end becomes the platform's ("\n" here).
    static QString shown(const QString &text);
};
