/*
 * Stores a recording's folder prefix and file name in few bytes and works out the path of its rear
 * file on demand. m_nameLength selects among three forms of the name: up to 22 is plain Latin-1 in
 * m_name, 128 plus a byte count is digit-packed in m_name, and 255 means the name follows the
 * prefix in m_text. The setters move a record between these forms, and folderPrefix and fileName
 * undo them. Since m_text may hold more than the prefix, a setter reads the old parts before it
 * overwrites anything.
 */
#include "RecordingRecord.h"

#include "RecordingName.h"

#include <algorithm>
#include <cstring>

// A million records must fit the list's memory figure: the rear's byte sits in what was padding.
static_assert(sizeof(RecordingRecord) <= 48, "a recording record stays small");

namespace {
// A pair of digits as one byte (128 + the number 0-99), any other ASCII character as itself.
// Returns the bytes used, or -1 when the name has other characters or does not fit.
int packName(const QString &name, char *out, int room)
{
    int used = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c >= 128 || used == room)
            return -1;
        const auto digit = [](char16_t d) { return d >= u'0' && d <= u'9'; };
        // Pairs are taken from the left, and a digit without a digit after it stays a character.
        // "2021_0514_093015_001F.mp4" has 25 characters and takes 17 bytes, "001" becoming the
        // pair 00 and a lone '1'.
        if (digit(c) && i + 1 < name.size() && digit(name.at(i + 1).unicode())) {
            out[used++] = char(128 + (c - u'0') * 10 + (name.at(i + 1).unicode() - u'0'));
            ++i;
        } else {
            out[used++] = char(c);
        }
    }
    return used;
}

QString unpackName(const char *bytes, int length)
{
    QString name;
    name.reserve(length * 2);
    for (int i = 0; i < length; ++i) {
        // char may be signed, which would make the packed bytes 128 to 227 negative and fail the
        // comparison below.
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 128) {
            name += QLatin1Char(char(b));
        } else {
            name += QLatin1Char(char('0' + (b - 128) / 10));
            name += QLatin1Char(char('0' + (b - 128) % 10));
        }
    }
    return name;
}
}  // namespace

RecordingRecord::RecordingRecord(const QString &folderPrefix, const QString &fileName, double recId_,
                                 RecordingKind kind_)
    : recId(recId_), kind(kind_)
{
    // The prefix goes first, because setFileName reads it back through folderPrefix.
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
    // An equal text keeps the block shared with the folder's other records. A different one gets a
    // new block, so those records never see the change.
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
    if (m_nameLength < kPacked)
        return QString::fromLatin1(m_name, m_nameLength);
    if (m_nameLength != kOwnText)
        return unpackName(m_name, m_nameLength - kPacked);
    std::uint16_t prefixLength = 0;
    std::memcpy(&prefixLength, m_name, sizeof prefixLength);
    return text().mid(prefixLength);
}

void RecordingRecord::setFolderPrefix(const QString &folderPrefix)
{
    // The name is taken out first, as it may live in the text about to be replaced. Clearing the
    // length then makes the whole text count as prefix when setFileName reads it.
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
    char packed[kInPlace];
    // Packing is tried only when the plain form does not fit; -1 stands for not packed.
    const int packedLength = latin1 ? -1 : packName(fileName, packed, kInPlace);
    if (latin1 || packedLength >= 0 || prefix.size() > 0xffff) {
        // The old name sits behind the prefix in m_text, so the text is cut back to the prefix
        // before the new name goes in place.
        if (m_nameLength == kOwnText) {
            m_nameLength = 0;
            setText(prefix);
        }
        if (packedLength >= 0) {
            std::memcpy(m_name, packed, size_t(packedLength));
            m_nameLength = std::uint8_t(kPacked + packedLength);
            return;
        }
        m_nameLength = std::uint8_t(std::min<qsizetype>(fileName.size(), kInPlace));
        for (int i = 0; i < m_nameLength; ++i)
            m_name[i] = char(fileName.at(i).unicode());
        return;
    }
    const auto prefixLength = std::uint16_t(prefix.size());
    m_nameLength = 0;
    // This gives the record a text of its own: prefix "DCIM/" stores 5 in the first two bytes, and
    // folderPrefix and fileName split the text there.
    setText(prefix + fileName);
    std::memcpy(m_name, &prefixLength, sizeof prefixLength);
    m_nameLength = kOwnText;
}

QString RecordingRecord::baseName() const
{
    const QString name = fileName();
    // left() returns the whole string for a negative count, so without the max a name of three
    // characters would be its own base name.
    return name.left(std::max<qsizetype>(name.size() - 4, 0));
}

QString RecordingRecord::extension() const
{
    const QString name = fileName();
    return name.size() >= 4 ? name.right(3) : QString();
}

void RecordingRecord::setRear(int offsetSeconds, bool siblingFolder)
{
    // The offset is shifted to 0-4 so that it needs no sign. Offset -1 with a sibling folder gives
    // 1 | 2 | 1 << 2 = 7, and rearOffsetSeconds reads 7 >> 2 = 1, less 2, as -1.
    m_rear = std::uint8_t(kHasRear | (siblingFolder ? kSiblingFolder : 0)
                          | (std::clamp(offsetSeconds, -2, 2) + 2) << kOffsetShift);
}

int RecordingRecord::rearOffsetSeconds() const
{
    return hasRear() ? (m_rear >> kOffsetShift & 7) - 2 : 0;
}

QString RecordingRecord::rearRelativePath() const
{
    if (!hasRear())
        return {};
    const QString name = RecordingName::rearFileName(fileName(), rearOffsetSeconds());
    QString folder = folderPrefix();
    if (rearInSiblingFolder()) {
        // Dropping the final '/' lets lastIndexOf find the start of the last folder: "DCIM/Front/"
        // becomes "DCIM/Rear/". For "Front/" no slash is left, slash is -1, and the whole text is
        // the folder name.
        folder.chop(1);
        const qsizetype slash = folder.lastIndexOf(u'/');
        const QString rearFolder = RecordingName::rearFolderName(QStringView(folder).mid(slash + 1));
        if (rearFolder.isEmpty())
            return {};
        folder = folder.left(slash + 1) + rearFolder + u'/';
    }
    return name.isEmpty() ? QString() : folder + name;
}
