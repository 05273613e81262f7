#include "MemoLength.h"

#include "MemoText.h"

#include <QStringEncoder>

namespace {
// Without a CP949 codec: ASCII is one byte, what the code page holds (Hangul, the
// compatibility jamo, the CJK ideographs, the symbols of the full-width blocks) two, and
// anything else becomes a one-byte '?', as the code page's converter would write it.
int estimate(const QString &text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            n += 1;
        } else if (c < 0x80) {
            n += 1;
        } else if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3000 && c <= 0x33FF) || (c >= 0x4E00 && c <= 0x9FFF)
                   || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x2000 && c <= 0x26FF) || (c >= 0x0391 && c <= 0x0451)) {
            n += 2;
        } else {
            n += 1;
        }
    }
    return n;
}
}  // namespace

int MemoLength::bytes(const QString &shown)
{
    // The limit is on what the index file holds: CR LF between lines.
    const QString text = MemoText::stored(shown);
    QStringEncoder encoder("windows-949");
    if (!encoder.isValid())
        return estimate(text);
    const QByteArray encoded = encoder.encode(text);
    return int(encoded.size());
}
