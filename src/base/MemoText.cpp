/*
 * Folds every line end to a bare LF first, CR LF before lone CR so that a pair never counts twice.
 */
#include "MemoText.h"

QString MemoText::shown(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString MemoText::stored(const QString &text)
{
    return shown(text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}
