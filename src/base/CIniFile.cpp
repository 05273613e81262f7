/*
 * Reads and changes single keys of an INI file without keeping its contents in memory: each read
 * parses the file again, and each write loads all lines, changes or adds one entry and replaces
 * the whole file. Working on lines keeps comments, blank lines and unknown keys in place. Section
 * and key names match without regard to case, and the first match wins for both reading and
 * writing.
 */
#include "CIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <climits>
#include <cstdio>

namespace {
QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

// Separate from sectionName() because "[]" has an empty name, the same answer as for no section,
// yet still ends the section before it.
bool isSection(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

// key=value lines; comments (';' or '#') and lines without '=' have no key.
bool splitKeyValue(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    // Only the first '=' separates: "CLIP=/a=b" has the value "/a=b". At position 0 there is no
    // key.
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    *value = t.mid(eq + 1).trimmed();
    return true;
}

QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A closing line end leaves an empty last element. writeString() adds that line end again, so
    // keeping the element would lengthen the file by a blank line at each write.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
}  // namespace

CIniFile::CIniFile(QString path) : m_path(std::move(path))
{
}

QString CIniFile::readString(const QString &section, const QString &key) const
{
    bool inSection = false;
    for (const QString &line : readLines(m_path)) {
        if (isSection(line)) {
            inSection = sectionName(line).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k, v;
        if (inSection && splitKeyValue(line, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

bool CIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (m_path.isEmpty())
        return false;
    QStringList lines = readLines(m_path);
    const QString entry = key + QLatin1Char('=') + value;

    int sectionLine = -1;
    int insertAt = -1;  // after the last non-empty line of the section
    bool replaced = false;
    // Finds the key or the place for it. Adding MAP to "[SYSTEM]", "VOLUME=50", "", "[X]" moves
    // insertAt from 1 to 2 and stops at "[X]", so the entry lands right under VOLUME, before the
    // blank line.
    for (int i = 0; i < lines.size() && !replaced; ++i) {
        if (isSection(lines[i])) {
            if (sectionLine >= 0)
                break;  // left our section without finding the key
            if (sectionName(lines[i]).compare(section, Qt::CaseInsensitive) == 0) {
                sectionLine = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionLine < 0)
            continue;
        QString k, v;
        if (splitKeyValue(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            replaced = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            insertAt = i + 1;
        }
    }
    if (!replaced) {
        if (sectionLine < 0) {
            lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        } else {
            lines.insert(insertAt, entry);
        }
    }

    return replaceFile((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

bool CIniFile::replaceFile(const QByteArray &bytes) const
{
    // Written beside the file and renamed over it, so a reader never meets half a file. Not
    // forced to the disk: the system writes it back as it does any settings file, and a sync
    // here would hold the window for tens of milliseconds on a slow disk at every change.
    const QFileInfo info(m_path);
    // Renaming over a symbolic link would replace the link itself, so the file it points to is
    // replaced instead.
    const QString target = info.isSymLink() ? info.symLinkTarget() : m_path;
    QDir().mkpath(QFileInfo(target).absolutePath());
    // In the target's own folder, since rename() cannot cross file systems. On an early return the
    // destructor deletes this file and the old settings stay untouched.
    QTemporaryFile out(target + QStringLiteral(".XXXXXX"));
    if (!out.open() || out.write(bytes) != bytes.size() || !out.flush())
        return false;
    // A temporary file is created for its owner only; an existing file's permissions are carried
    // over so that a write does not change them.
    if (QFileInfo::exists(target))
        out.setPermissions(QFile::permissions(target));
    out.close();
    // QFile::rename() refuses an existing target, while POSIX rename() replaces it in one step.
    if (::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    out.setAutoRemove(false);
    return true;
}

// Takes leading digits and ignores what follows, where QString::toInt() would fail: "75%" gives
// 75, and text without digits gives 0.
int CIniFile::toInt(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        // Stops growing once past INT_MAX, so value stays far inside long long while the remaining
        // digits are skipped. "99999999999" stops at 9999999999 and is returned as INT_MAX.
        if (value <= INT_MAX)
            value = value * 10 + (text[i].unicode() - '0');
        ++i;
    }
    // The sign comes before the limits because INT_MIN has no positive counterpart in int:
    // "-2147483648" is returned exactly.
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}
