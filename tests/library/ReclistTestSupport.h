#pragma once

#include "RecordingRecord.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <vector>

namespace reclist {
// A record with a layout-B base name built from its RecId (YYMMDDhhmmss).
inline RecordingRecord record(double recId, RecordingKind kind = RecordingKind::Normal)
{
    const QString digits = QStringLiteral("%1").arg(static_cast<qint64>(recId), 12, 10, QLatin1Char('0'));
    const char kindLetter = kind == RecordingKind::Event ? 'E' : kind == RecordingKind::Parking ? 'P' : 'I';
    return RecordingRecord(QString(),
                           digits.left(6) + QLatin1Char('_') + digits.mid(6) + QLatin1Char('_')
                               + QLatin1Char(kindLetter) + QStringLiteral("0.mp4"),
                           recId, kind);
}

// `count` normal recordings one minute apart on 2014-05-21 from 09:00:00.
inline std::vector<RecordingRecord> minutes(int count, RecordingKind kind = RecordingKind::Normal)
{
    std::vector<RecordingRecord> out;
    for (int i = 0; i < count; ++i)
        out.push_back(record(140521090000.0 + 100.0 * i, kind));
    return out;
}

// An empty file at root/relative, folders included.
inline void touch(const QString &root, const QString &relative)
{
    const QString path = root + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}
}  // namespace reclist
