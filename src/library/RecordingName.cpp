/*
 * Decides from a file name alone whether it is a recording, and reads its layout, start digits,
 * kind and channel from fixed character positions. layoutOf and parse let the exact patterns of
 * matchForeign win over the looser rules for the other three layouts, because a layout D name is
 * as long as a layout C one. digitPositions then gives the offsets at which the start is cut out,
 * and at which rearFileName and pairKey overwrite it in a copy of the name. No state is kept
 * between calls.
 */
#include "RecordingName.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
bool contains(const QString &name, const char *what)
{
    return name.contains(QLatin1String(what), Qt::CaseSensitive);
}

// A mixed spelling such as ".Mp4" fails here, though matchForeign takes it. The text may stand
// anywhere in the name.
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

// 'M' counts as parking here, while foreignKind puts the 'M' of layout D with the events.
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

using Layout = RecordingName::Layout;
using Channel = RecordingName::Channel;

// The other cameras' layouts, matched exactly: '9' a digit, 'K' the kind, 'C' the channel mark,
// anything else itself; then ".mp4" in any case.
struct ForeignLayout {
    Layout layout;
    const char *stem;
    // Index of 'C' in the stem, so the mark can be read or swapped without a search. In layout D,
    // 8 date digits, '_', 6 time digits, '_' and K put it at 17.
    int channelAt;
};
constexpr ForeignLayout kForeign[] = {
    {Layout::D, "20999999_999999_KC", 17},
    {Layout::E, "2099_9999_999999_999C", 20},
    {Layout::F, "KK20999999-999999-999999C", 24},
};

// No value means the name is refused: matchForeign then treats it as a mismatch. Characters are
// read by position unchecked, so the length must have been matched before the call.
std::optional<RecordingKind> foreignKind(Layout layout, const QString &name)
{
    if (layout == Layout::D) {
        switch (name.at(16).unicode()) {
        case u'N': return RecordingKind::Normal;
        case u'E': return RecordingKind::Event;
        case u'P': return RecordingKind::Parking;
        // A recording the driver saved with the button: kept from being overwritten like an
        // event recording, and listed with them.
        case u'M': return RecordingKind::Event;
        default: return std::nullopt;
        }
    }
    if (layout == Layout::F) {
        const QStringView kind = QStringView(name).left(2);
        if (kind == u"NO")
            return RecordingKind::Normal;
        if (kind == u"EV")
            return RecordingKind::Event;
        if (kind == u"PA")
            return RecordingKind::Parking;
        return std::nullopt;
    }
    return RecordingKind::Normal;  // E has no kind in its name
}

// Layout D knows F and R alone. An 'A' there gives None, so matchForeign refuses
// "20210514_093015_NA.mp4" and its length of 22 makes it layout C.
Channel channelOf(const ForeignLayout &f, QChar mark)
{
    switch (mark.unicode()) {
    case u'F': return Channel::Front;
    case u'R': return Channel::Rear;
    case u'A': return f.layout == Layout::D ? Channel::None : Channel::Front;
    case u'B': return f.layout == Layout::D ? Channel::None : Channel::Rear;
    default: return Channel::None;
    }
}

// The result points into the constant table, so it stays valid for the whole run; null when no
// pattern fits.
const ForeignLayout *matchForeign(const QString &name)
{
    for (const ForeignLayout &f : kForeign) {
        const auto stem = qsizetype(std::strlen(f.stem));
        // The length is compared first because the reads after it index the name unchecked. A
        // layout D name needs 18 + 4 = 22 characters.
        if (name.size() != stem + 4 || name.at(stem) != u'.'
            || QStringView(name).right(3).compare(u"mp4", Qt::CaseInsensitive) != 0)
            continue;
        bool ok = true;
        for (qsizetype i = 0; ok && i < stem; ++i) {
            const QChar c = name.at(i);
            switch (f.stem[i]) {
            case '9': ok = c >= u'0' && c <= u'9'; break;
            case 'K': break;  // checked whole below
            case 'C': ok = channelOf(f, c) != Channel::None; break;
            default: ok = c == QLatin1Char(f.stem[i]); break;
            }
        }
        // Asks whether a kind was found, not which one: Normal is 0, yet a filled optional holding
        // it still passes.
        if (ok && foreignKind(f.layout, name))
            return &f;
    }
    return nullptr;
}

// Looks at length and extension alone, so the date positions may hold anything; startTime has to
// test the digits itself.
bool isOurs(const QString &fileName)
{
    const qsizetype length = fileName.size();
    if (length == 20)
        return hasMp4(fileName);
    if (length == 22)
        return hasMp4(fileName) || contains(fileName, ".avi") || contains(fileName, ".AVI");
    return false;
}

// Only meaningful once matchForeign has failed, since a layout D name, also 22 characters long,
// would come out as C.
Layout oursLayout(const QString &fileName)
{
    if (fileName.size() == 22)
        return Layout::C;
    return fileName.startsWith(u'H') ? Layout::A : Layout::B;
}
}  // namespace

bool RecordingName::isAccepted(const QString &fileName)
{
    return isOurs(fileName) || matchForeign(fileName);
}

RecordingName::Layout RecordingName::layoutOf(const QString &fileName)
{
    const ForeignLayout *foreign = matchForeign(fileName);
    return foreign ? foreign->layout : oursLayout(fileName);
}

RecordingName::DigitPositions RecordingName::digitPositions(Layout layout)
{
    switch (layout) {
    case Layout::A: return {1, 8, 3};
    case Layout::B: return {0, 7, 2};
    // C shares D's offsets, as both have two characters before YY (in D the century), so it leaves
    // the switch for the last return.
    case Layout::C: break;
    case Layout::D: return {2, 9, 4};
    case Layout::E: return {2, 10, 5};
    case Layout::F: return {4, 11, 6};
    }
    return {2, 9, 4};
}

// A double holds every twelve-digit number exactly, as they lie far below 2^53. "14052x" gives
// 14052, an empty string 0.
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
    // The zero padding matters for years before 2010: 90521093015 becomes "090521093015".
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

RecordingName::FolderRole RecordingName::folderRole(QStringView folderName)
{
    const auto is = [&](const char16_t *word) { return folderName.compare(word, Qt::CaseInsensitive) == 0; };
    if (is(u"normal") || is(u"movie"))
        return FolderRole::Normal;
    if (is(u"event") || is(u"emr") || is(u"ro"))
        return FolderRole::Event;
    if (is(u"parking"))
        return FolderRole::Parking;
    if (is(u"photo"))
        return FolderRole::Photo;
    if (is(u"front") || is(u"f"))
        return FolderRole::Front;
    if (is(u"rear") || is(u"r"))
        return FolderRole::Rear;
    return FolderRole::Other;
}

QString RecordingName::rearFolderName(QStringView frontFolderName)
{
    if (frontFolderName == u"F")
        return QStringLiteral("R");
    if (frontFolderName == u"f")
        return QStringLiteral("r");
    if (frontFolderName == u"FRONT")
        return QStringLiteral("REAR");
    if (frontFolderName == u"front")
        return QStringLiteral("rear");
    // The exact spellings were handled above; any other mix of cases, such as "Front" or "fRont",
    // gets "Rear".
    if (frontFolderName.compare(u"front", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Rear");
    return {};
}

QString RecordingName::rearFileName(const QString &frontFileName, int offsetSeconds)
{
    const ForeignLayout *f = matchForeign(frontFileName);
    // Names of layouts A to C have no channel mark and are refused, as is a name already marked as
    // a rear.
    if (!f || channelOf(*f, frontFileName.at(f->channelAt)) != Channel::Front)
        return {};
    // Going through a real date carries the offset over midnight: "20210514_235959_NF.mp4" with 1
    // gives "20210515_000000_NR.mp4". An invalid start stays invalid and is caught by the next
    // test.
    const QDateTime start = startTime(frontFileName).addSecs(offsetSeconds);
    // The patterns demand a year 20xx, so a start moved into 1999 or 2100 could not be named.
    if (!start.isValid() || start.date().year() < 2000 || start.date().year() > 2099)
        return {};
    QString rear = frontFileName;
    const DigitPositions at = digitPositions(f->layout);
    // Each replacement is as long as what it replaces, so the later offsets and the channel mark
    // stay in place.
    const auto put = [&rear](int position, const QString &digits) { rear.replace(position, digits.size(), digits); };
    // The year is written with its century, which begins two characters before YY.
    put(at.date - 2, start.toString(QStringLiteral("yyyy")));
    put(at.monthDay, start.toString(QStringLiteral("MMdd")));
    put(at.time, start.toString(QStringLiteral("HHmmss")));
    const QChar mark = rear.at(f->channelAt);
    rear[f->channelAt] = mark == u'F' ? u'R' : u'B';
    return rear;
}

QString RecordingName::pairKey(const QString &fileName)
{
    const ForeignLayout *f = matchForeign(fileName);
    if (!f)
        return {};
    QString key = fileName;
    const DigitPositions at = digitPositions(f->layout);
    // "20210514_093015_NF.mp4" and "20210514_093016_NR.mp4" both become "20######_######_NF.mp4".
    // Kind, running number and the extension's case stay in the key, so files differing in these
    // do not share one.
    key.replace(at.date, 2, QStringLiteral("##"));
    key.replace(at.monthDay, 4, QStringLiteral("####"));
    key.replace(at.time, 6, QStringLiteral("######"));
    const QChar mark = key.at(f->channelAt);
    key[f->channelAt] = mark == u'F' || mark == u'R' ? u'F' : u'A';
    return key;
}

QDateTime RecordingName::startTime(const QString &fileName)
{
    if (!isAccepted(fileName))
        return {};
    const DigitPositions at = digitPositions(layoutOf(fileName));
    // Joined as YYMMDDhhmmss whatever separators the layout has, so two(0) below is the year and
    // two(10) the seconds.
    const QString digits = fileName.mid(at.date, 2) + fileName.mid(at.monthDay, 4) + fileName.mid(at.time, 6);
    if (digits.size() != 12)
        return {};
    // Without this test toInt would turn letters into 0, and "xx" in the seconds would pass as
    // second 0.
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
    const ForeignLayout *foreign = matchForeign(fileName);
    if (!foreign && !isOurs(fileName))
        return std::nullopt;
    Parsed p;
    p.layout = foreign ? foreign->layout : oursLayout(fileName);
    p.baseName = fileName.left(fileName.size() - 4);
    p.extension = fileName.right(3);
    const DigitPositions at = digitPositions(p.layout);
    // Unlike startTime, this does not refuse a bad start: a name of our layouts with letters among
    // its digits still parses, with the number read up to the first of them.
    p.recId = recIdFromDigits(fileName.mid(at.date, 2) + fileName.mid(at.monthDay, 4) + fileName.mid(at.time, 6));
    switch (p.layout) {
    case Layout::A: p.kind = kindLayoutA(fileName.at(15)); break;
    case Layout::B: p.kind = kindLayoutB(fileName.at(14)); break;
    // An .mp4 name has its kind at a fixed place, behind two characters, six digits, '_', six
    // digits and '_'; an .avi name is searched as a whole.
    case Layout::C: p.kind = hasMp4(fileName) ? kindLayoutB(fileName.at(16)) : kindAviSearch(fileName); break;
    case Layout::D:
    case Layout::E:
    case Layout::F:
        // matchForeign accepts a name only when foreignKind finds a kind, so the optional is
        // filled here.
        p.kind = *foreignKind(p.layout, fileName);
        p.kindInName = p.layout != Layout::E;
        p.channel = channelOf(*foreign, fileName.at(foreign->channelAt));
        break;
    }
    return p;
}
