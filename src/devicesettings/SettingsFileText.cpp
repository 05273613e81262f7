#include "SettingsFileText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
// ICU knows the Windows Korean code page (with the extended hangul rows) under this name;
// "CP949" there is IBM's different table.
const char *const kCodePage = "windows-949";
}  // namespace

QString SettingsFileText::decode(const QByteArray &bytes)
{
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);  // no ICU: keep ASCII labels readable
    return decoder.decode(bytes);
}

QByteArray SettingsFileText::encode(const QString &text)
{
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

QStringList SettingsFileText::splitLines(const QByteArray &bytes)
{
    // One converter for the whole file: opening one per line costs more than the reading.
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    QStringList lines;
    QByteArray chunk;
    chunk.reserve(kMaxLineBytes);
    auto flush = [&](bool endsWithNewline) {
        QByteArray line = endsWithNewline ? chunk.left(chunk.size() - 1) : chunk;
        const qsizetype nul = line.indexOf('\0');
        if (nul >= 0)
            line.truncate(nul);
        lines << (decoder.isValid() ? decoder.decode(line) : QString::fromLatin1(line));
        chunk.clear();
    };
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        char c = bytes[i];
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
            c = '\n';
            ++i;
        }
        chunk.append(c);
        if (c == '\n')
            flush(true);
        else if (chunk.size() >= kMaxLineBytes)
            flush(false);
    }
    if (!chunk.isEmpty())
        flush(false);
    return lines;
}

QString SettingsFileText::bracketValue(const QString &line)
{
    const qsizetype open = line.indexOf(u'[');
    if (open < 0)
        return {};
    const qsizetype close = line.indexOf(u']', open + 1);
    if (close < 0)
        return {};
    return line.mid(open + 1, close - open - 1).trimmed();
}

bool SettingsFileText::readFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.read(kMaxFileBytes);
    return true;
}

namespace {
// A file without any write permission bit is read-only (the card's read-only attribute),
// even for a user such as root whom the system would let write it anyway.
bool markedReadOnly(const QFileInfo &info)
{
    // WriteUser is what the system grants this process, so only the stored bits count.
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return (info.permissions() & anyWrite) == 0;
}
}  // namespace

bool SettingsFileText::isReadWritable(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && info.isReadable() && info.isWritable() && !markedReadOnly(info);
}

bool SettingsFileText::replaceFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable() || markedReadOnly(info)))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
