#include "RecordingRecord.h"

#include <algorithm>
#include <cstring>

RecordingRecord::RecordingRecord(const QString &folderPrefix, const QString &fileName, double recId_,
                                 RecordingKind kind_)
    : recId(recId_), kind(kind_), m_text(folderPrefix)
{
    setFileName(fileName);
}

QString RecordingRecord::folderPrefix() const
{
    if (m_nameLength != kOwnText)
        return m_text;
    std::uint16_t prefixLength = 0;
    std::memcpy(&prefixLength, m_name, sizeof prefixLength);
    return m_text.left(prefixLength);
}

QString RecordingRecord::fileName() const
{
    if (m_nameLength != kOwnText)
        return QString::fromLatin1(m_name, m_nameLength);
    std::uint16_t prefixLength = 0;
    std::memcpy(&prefixLength, m_name, sizeof prefixLength);
    return m_text.mid(prefixLength);
}

void RecordingRecord::setFolderPrefix(const QString &folderPrefix)
{
    const QString name = fileName();
    m_text = folderPrefix;
    setFileName(name);
}

void RecordingRecord::setFileName(const QString &fileName)
{
    const QString prefix = folderPrefix();
    bool latin1 = fileName.size() <= kInPlace;
    for (qsizetype i = 0; latin1 && i < fileName.size(); ++i)
        latin1 = fileName.at(i).unicode() < 256;
    if (latin1 || prefix.size() > 0xffff) {
        m_text = prefix;
        m_nameLength = std::uint8_t(std::min<qsizetype>(fileName.size(), kInPlace));
        for (int i = 0; i < m_nameLength; ++i)
            m_name[i] = char(fileName.at(i).unicode());
        return;
    }
    const auto prefixLength = std::uint16_t(prefix.size());
    m_text = prefix + fileName;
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
