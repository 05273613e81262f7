#include "RecordingName.h"

#include <cmath>
#include <cstdio>

namespace {
bool contains(const QString &name, const char *what)
{
    return name.contains(QLatin1String(what), Qt::CaseSensitive);
}

bool hasMp4(const QString &name)
{
    return contains(name, ".mp4") || contains(name, ".MP4");
}

RecordingKind kindLayoutA(QChar c)
{
    if (c == u'E')
        return RecordingKind::Event;
    if (c == u'P')
        return RecordingKind::Parking;
    return RecordingKind::Normal;  // "N" and anything else
}

RecordingKind kindLayoutB(QChar c)
{
    if (c == u'E')
        return RecordingKind::Event;
    if (c == u'P' || c == u'M')
        return RecordingKind::Parking;
    return RecordingKind::Normal;  // "I" and anything else
}

RecordingKind kindAviSearch(const QString &name)
{
    // The search covers the extension too, so every ".AVI" name finds its "I" and is Normal.
    if (name.contains(u'I'))
        return RecordingKind::Normal;
    if (name.contains(u'E'))
        return RecordingKind::Event;
    if (name.contains(u'P'))
        return RecordingKind::Parking;
    return RecordingKind::Normal;
}
}  // namespace

bool RecordingName::isAccepted(const QString &fileName)
{
    const qsizetype length = fileName.size();
    if (length == 20)
        return hasMp4(fileName);
    if (length == 22)
        return hasMp4(fileName) || contains(fileName, ".avi") || contains(fileName, ".AVI");
    return false;
}

RecordingName::Layout RecordingName::layoutOf(const QString &fileName)
{
    if (fileName.size() == 22)
        return Layout::C;
    return fileName.startsWith(u'H') ? Layout::A : Layout::B;
}

RecordingName::DigitPositions RecordingName::digitPositions(Layout layout)
{
    switch (layout) {
    case Layout::A: return {1, 8};
    case Layout::B: return {0, 7};
    case Layout::C: break;
    }
    return {2, 9};
}

double RecordingName::recIdFromDigits(const QString &digits)
{
    double value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString RecordingName::formatRecId(double recId)
{
    char text[64];
    std::snprintf(text, sizeof text, "%012.0f", recId);
    return QString::fromLatin1(text);
}

const char *RecordingName::kindName(RecordingKind kind)
{
    switch (kind) {
    case RecordingKind::Event: return "event";
    case RecordingKind::Parking: return "parking";
    case RecordingKind::Normal: break;
    }
    return "normal";
}

QDateTime RecordingName::startTime(const QString &fileName)
{
    if (!isAccepted(fileName))
        return {};
    const DigitPositions at = digitPositions(layoutOf(fileName));
    const QString digits = fileName.mid(at.date, 6) + fileName.mid(at.time, 6);
    if (digits.size() != 12)
        return {};
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return {};
    }
    auto two = [&](int i) { return digits.mid(i, 2).toInt(); };
    const QDate date(2000 + two(0), two(2), two(4));
    const QTime time(two(6), two(8), two(10));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

std::optional<RecordingName::Parsed> RecordingName::parse(const QString &fileName)
{
    if (!isAccepted(fileName))
        return std::nullopt;
    Parsed p;
    p.layout = layoutOf(fileName);
    p.baseName = fileName.left(fileName.size() - 4);
    p.extension = fileName.right(3);
    const DigitPositions at = digitPositions(p.layout);
    p.recId = recIdFromDigits(fileName.mid(at.date, 6) + fileName.mid(at.time, 6));
    switch (p.layout) {
    case Layout::A: p.kind = kindLayoutA(fileName.at(15)); break;
    case Layout::B: p.kind = kindLayoutB(fileName.at(14)); break;
    case Layout::C: p.kind = hasMp4(fileName) ? kindLayoutB(fileName.at(16)) : kindAviSearch(fileName); break;
    }
    return p;
}
