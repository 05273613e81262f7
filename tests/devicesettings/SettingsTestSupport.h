#pragma once

#include "DeviceSettings.h"
#include "SettingsUserPort.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <iconv.h>

#include <deque>
#include <stdexcept>

namespace testsupport {

// Expected file bytes are converted with glibc's iconv, not with the code under test.
inline QByteArray cp949(const QString &text)
{
    const QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open("CP949", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv has no CP949");
    // A character takes at most two bytes in CP949 and at least one in UTF-8, so twice the input
    // size is enough room.
    QByteArray out(in.size() * 2 + 16, '\0');
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char *dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Closed before the result is checked, so the descriptor is also released when the next line
    // throws.
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        throw std::runtime_error("text not in CP949");
    // dstLeft is the unused rest. One Hangul syllable is 3 bytes of UTF-8: the buffer has 22
    // bytes, 2 are written, 20 are left, and the size becomes 2.
    out.truncate(out.size() - static_cast<qsizetype>(dstLeft));
    return out;
}

inline QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives the same empty result as an empty file.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write fixture");
    f.write(bytes);
}

// Defaults with the editor's offered items present, as the editor has them after opening.
inline DeviceSettings editorDefaults()
{
    DeviceSettings s;
    s.resetToDefaults(true, QDateTime(QDate(2024, 5, 1), QTime(13, 45, 7)));
    s.markOfferedItems();
    return s;
}

// Answers questions and folder pickers from queues and records everything shown.
class ScriptedPort : public SettingsUserPort {
public:
    std::deque<bool> answers;
    std::deque<QString> folders;
    QStringList shown;  // "ask:", "warn:", "inform:" + text
    QStringList paths;
    int refreshes = 0;

    bool askYesNo(const QString &text) override
    {
        shown << QStringLiteral("ask:") + text;
        // A question no test has prepared for is an error, while an empty folder queue below
        // simply means cancel.
        if (answers.empty())
            throw std::runtime_error("unexpected question");
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void warn(const QString &text) override { shown << QStringLiteral("warn:") + text; }
    void inform(const QString &text) override { shown << QStringLiteral("inform:") + text; }
    QString chooseFolder() override
    {
        shown << QStringLiteral("choose");
        if (folders.empty())
            return {};
        const QString f = folders.front();
        folders.pop_front();
        return f;
    }
    void showSettingsFilePath(const QString &path) override { paths << path; }
    void refresh() override { ++refreshes; }
};

}  // namespace testsupport
