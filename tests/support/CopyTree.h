#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace testsupport {
// Copies every file below `from` into `to`, so a test works on its own copy of a card.
inline bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

// A viewer run with its own settings, runtime and capture folders under `root` and its own copy of
// `card` at `root`/card (returned in `copy`), so a test never touches the user's or another
// test's files. False when the card cannot be copied.
inline bool privateRunWithCard(const QString &card, const QString &root, QString &copy)
{
    qputenv("NORVANE_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
    qputenv("NORVANE_CONFIG_DIR", (root + QStringLiteral("/config")).toUtf8());
    qputenv("NORVANE_CAPTURE_DIR", (root + QStringLiteral("/capture")).toUtf8());
    copy = root + QStringLiteral("/card");
    return copyTree(card, copy);
}
}  // namespace testsupport
