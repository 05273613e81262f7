#include "RecordingRecord.h"

#include <algorithm>
#include <cstring>

RecordingRecord::RecordingRecord(const QString &folderPrefix, const QString &fileName, double recId_,
                                 RecordingKind kind_)
    : recId(recId_), kind(kind_)
{
    setText(folderPrefix);
    setFileName(fileName);
}

RecordingRecord::Folder RecordingRecord::folder(const QString &folderPrefix)
{
    if (folderPrefix.isEmpty())
        return {};
    Folder shared(new Text);
    shared->text = folderPrefix;
    return shared;
}

RecordingRecord::RecordingRecord(const Folder &folder, const QString &fileName, double recId_, RecordingKind kind_)
    : recId(recId_), kind(kind_), m_text(folder)
{
    setFileName(fileName);
}

void RecordingRecord::setText(const QString &text)
{
    if (text.isEmpty()) {
        m_text.reset();
        return;
    }
    if (m_text && m_text->text == text)
        return;
    m_text = folder(text);
}

QString RecordingRecord::folderPrefix() const
{
    if (m_nameLength != kOwnText)
        return text();
    std::uint16_t prefixLength = 0;
    std::memcpy(&prefixLength, m_name, sizeof prefixLength);
    return text().left(prefixLength);
}

QString RecordingRecord::fileName() const
{
    if (m_nameLength != kOwnText)
        return QString::fromLatin1(m_name, m_nameLength);
    std::uint16_t prefixLength = 0;
    std::memcpy(&prefixLength, m_name, sizeof prefixLength);
    return text().mid(prefixLength);
}

void RecordingRecord::setFolderPrefix(const QString &folderPrefix)
{
    const QString name = fileName();
    m_nameLength = 0;
    setText(folderPrefix);
    setFileName(name);
}

void RecordingRecord::setFileName(const QString &fileName)
{
    const QString prefix = folderPrefix();
    bool latin1 = fileName.size() <= kInPlace;
    for (qsizetype i = 0; latin1 && i < fileName.size(); ++i)
        latin1 = fileName.at(i).unicode() < 256;
    if (latin1 || prefix.size() > 0xffff) {
        if (m_nameLength == kOwnText) {
            m_nameLength = 0;
            setText(prefix);
        }
        m_nameLength = std::uint8_t(std::min<qsizetype>(fileName.size(), kInPlace));
        for (int i = 0; i < m_nameLength; ++i)
            m_name[i] = char(fileName.at(i).unicode());
        return;
    }
    const auto prefixLength = std::uint16_t(prefix.size());
    m_nameLength = 0;
    setText(prefix + fileName);
    std::memcpy(m_name, &prefixLength, sizeof prefixLength);
    m_nameLength = kOwnText;
}

QString RecordingRecord::baseName() const
{
    const QString name = fileName();
    return name.left(std::max<qsizetype>(name.size() - 4, 0));
}

QString RecordingRecord::extension() const
{
    const QString name = fileName();
    return name.size() >= 4 ? name.right(3) : QString();
}
