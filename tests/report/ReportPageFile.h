#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The text of a written report page (UTF-16LE after its byte-order mark); empty when unreadable.
inline QString reportPageText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    if (b.size() < 2)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData() + 2), (b.size() - 2) / 2);
}
