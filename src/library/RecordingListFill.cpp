/*
 * Turns the scan's recordings into the rows of the list: a header for each drive with something to
 * show, followed by its recordings unless it is collapsed. build() lays out three numberings that
 * the Result methods convert between: rows as displayed, lines as positions in the playlist, and
 * drives in recording order. Collapsing takes away rows but not lines, so the playlist still holds
 * a collapsed drive's recordings. Texts are made on request from the shared records, in the units
 * stored or passed in.
 */
#include "RecordingListFill.h"

#include "RecordingName.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

bool RecordingListFill::Filter::shows(RecordingKind kind) const
{
    switch (kind) {
    case RecordingKind::Normal: return normal;
    case RecordingKind::Event: return event;
    case RecordingKind::Parking: return parking;
    }
    return false;
}

QString RecordingListFill::lineText(const RecordingRecord &record, const Units &units)
{
    const QString kindDigit = QString::number(static_cast<int>(record.kind));
    const QString name = record.baseName();
    int year = -1;
    int time = -1;
    // The length decides where the two-digit year and the time begin. A 16-character name starting
    // 240131_093005 has them at 0 and 7 and reads 24.01.31 - 09 30 05, with a unit word after each
    // time part; a leading H moves both by one.
    if (name.size() == 16 && name.startsWith(QLatin1Char('H'))) {
        year = 1;
        time = 8;
    } else if (name.size() == 16) {
        year = 0;
        time = 7;
    } else if (name.size() == 18) {
        year = 2;
        time = 9;
    }
    // Month and day follow the year directly in these names; the longer layouts below bring a
    // position of their own.
    int monthDay = year + 2;
    if (year < 0 && name.size() > 18) {
        // Other cameras' longer names (layouts E and F).
        if (const auto parsed = RecordingName::parse(record.fileName())) {
            const RecordingName::DigitPositions at = RecordingName::digitPositions(parsed->layout);
            year = at.date;
            monthDay = at.monthDay;
            time = at.time;
        }
    }
    // A name of another length has no known date fields and is shown whole. It still gets
    // the kind digit: the list box takes the first character as its icon selector and
    // would otherwise swallow the name's first letter.
    if (year < 0)
        return kindDigit + name;

    auto two = [&name](int at) { return name.mid(at, 2); };
    return kindDigit + two(year) + QLatin1Char('.') + two(monthDay) + QLatin1Char('.') + two(monthDay + 2)
           + QStringLiteral(" - ") + two(time) + units.hour + two(time + 2) + units.minute + two(time + 4)
           + units.second;
}

// playlistPosition is set only if the current recording passes the filter, and counts in the order
// shown.
RecordingListFill::PlayList RecordingListFill::playList(const std::vector<RecordingRecord> &recordings, bool ascending,
                                                        const Filter &filter, int currentRecording)
{
    PlayList result;
    const int count = static_cast<int>(recordings.size());
    for (int step = 0; step < count; ++step) {
        const int index = ascending ? step : count - 1 - step;
        if (!filter.shows(recordings[static_cast<size_t>(index)].kind))
            continue;
        if (index == currentRecording)
            result.playlistPosition = static_cast<int>(result.playlist.size());
        result.playlist.push_back(index);
    }
    return result;
}

std::shared_ptr<const RecordingListFill::Drives>
RecordingListFill::drives(const std::vector<RecordingRecord> &recordings, const std::vector<float> &seconds,
                          const std::vector<float> &meters)
{
    auto result = std::make_shared<Drives>();
    // Missing lengths are estimated first because grouping needs an end for each recording;
    // distances are passed as they are, unknown ones included.
    result->drives = RecordingDrives::group(recordings, RecordingDrives::lengths(recordings, seconds), meters);
    return result;
}

int RecordingListFill::Drives::driveOf(int record) const
{
    if (drives.empty() || record < 0 || record > drives.back().last)
        return -1;
    // Drives follow on from each other without gaps, from record 0, so the last one starting at or
    // before the record holds it: with 0-4 and 5-9, record 5 gives drive 1.
    const auto after = std::upper_bound(drives.begin(), drives.end(), record,
                                        [](int r, const RecordingDrives::Drive &d) { return r < d.first; });
    return int(after - drives.begin()) - 1;
}

// drives must have been grouped from these same recordings, as first and last index into them;
// neither pointer may be null. collapsed goes by drive number, not by place on screen.
RecordingListFill::Result RecordingListFill::build(std::shared_ptr<const std::vector<RecordingRecord>> recordings,
                                                   std::shared_ptr<const Drives> drives, bool ascending,
                                                   const Filter &filter, int currentRecording,
                                                   const std::vector<char> &collapsed, const Units &units)
{
    Result result;
    const std::vector<RecordingRecord> &records = *recordings;
    const auto &driveList = drives->drives;
    const int driveCount = int(driveList.size());
    result.longList = static_cast<int>(records.size()) >= kLongListThreshold;
    result.units = units;
    result.collapsed.assign(size_t(driveCount), 0);
    // Flags beyond the drive count are ignored, and drives without a flag start expanded.
    std::copy_n(collapsed.begin(), std::min<size_t>(collapsed.size(), size_t(driveCount)), result.collapsed.begin());
    result.shownIndex.assign(size_t(driveCount), -1);
    result.playlist.reserve(records.size());
    int row = 0;
    // Drives newest first when descending, and their recordings with them.
    for (int step = 0; step < driveCount; ++step) {
        const int d = ascending ? step : driveCount - 1 - step;
        const RecordingDrives::Drive &drive = driveList[size_t(d)];
        const int firstLine = int(result.playlist.size());
        const int length = drive.last - drive.first + 1;
        for (int k = 0; k < length; ++k) {
            const int index = ascending ? drive.first + k : drive.last - k;
            if (!filter.shows(records[size_t(index)].kind))
                continue;
            if (index == currentRecording)
                result.playlistPosition = int(result.playlist.size());
            result.playlist.push_back(index);
        }
        const int lines = int(result.playlist.size()) - firstLine;
        if (lines == 0)
            continue;  // nothing of it listed: no header either
        result.shownIndex[size_t(d)] = int(result.shown.size());
        result.shown.push_back({d, row, firstLine, lines});
        // With drive 0 collapsed over 3 lines and drive 1 open with 2, ascending, the headers are
        // at rows 0 and 1, the first lines are 0 and 3, and there are 4 rows.
        row += 1 + (result.collapsed[size_t(d)] ? 0 : lines);
    }
    // Ownership is kept because text() and driveOfLine() read the records and drives later.
    result.recordings = std::move(recordings);
    result.drives = std::move(drives);
    return result;
}

RecordingListFill::Result RecordingListFill::build(const std::vector<RecordingRecord> &recordings, bool ascending,
                                                   const Filter &filter, int currentRecording, const Units &units)
{
    auto shared = std::make_shared<const std::vector<RecordingRecord>>(recordings);
    auto found = drives(*shared);
    return build(std::move(shared), std::move(found), ascending, filter, currentRecording, {}, units);
}

int RecordingListFill::Result::rowCount() const
{
    if (shown.empty())
        return 0;
    const Shown &last = shown.back();
    return last.headerRow + 1 + (collapsed[size_t(last.drive)] ? 0 : last.lines);
}

int RecordingListFill::Result::shownOfRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    // The first header is at row 0 and row is not negative, so after is never begin() here.
    const auto after =
        std::upper_bound(shown.begin(), shown.end(), row, [](int r, const Shown &s) { return r < s.headerRow; });
    return int(after - shown.begin()) - 1;
}

int RecordingListFill::Result::lineOfRow(int row) const
{
    const int k = shownOfRow(row);
    if (k < 0 || row == shown[size_t(k)].headerRow)
        return -1;
    return shown[size_t(k)].firstLine + row - shown[size_t(k)].headerRow - 1;
}

int RecordingListFill::Result::driveOfRow(int row) const
{
    const int k = shownOfRow(row);
    return k >= 0 && row == shown[size_t(k)].headerRow ? shown[size_t(k)].drive : -1;
}

// Goes through the playlist's record index, so it works for lines of a collapsed drive too.
int RecordingListFill::Result::driveOfLine(int line) const
{
    if (line < 0 || line >= int(playlist.size()))
        return -1;
    return drives->driveOf(playlist[size_t(line)]);
}

int RecordingListFill::Result::rowOfLine(int line) const
{
    if (line < 0 || line >= int(playlist.size()))
        return -1;
    const auto after =
        std::upper_bound(shown.begin(), shown.end(), line, [](int l, const Shown &s) { return l < s.firstLine; });
    const Shown &s = *(after - 1);
    return collapsed[size_t(s.drive)] ? s.headerRow : s.headerRow + 1 + line - s.firstLine;
}

// Gives -1 too when the filter left nothing of the drive, as it then has no header.
int RecordingListFill::Result::headerRow(int drive) const
{
    if (drive < 0 || drive >= int(shownIndex.size()) || shownIndex[size_t(drive)] < 0)
        return -1;
    return shown[size_t(shownIndex[size_t(drive)])].headerRow;
}

int RecordingListFill::Result::firstLine(int drive) const
{
    if (drive < 0 || drive >= int(shownIndex.size()) || shownIndex[size_t(drive)] < 0)
        return -1;
    return shown[size_t(shownIndex[size_t(drive)])].firstLine;
}

bool RecordingListFill::Result::isCollapsed(int drive) const
{
    return drive >= 0 && drive < int(collapsed.size()) && collapsed[size_t(drive)];
}

QString RecordingListFill::Result::text(int row, const Units *words) const
{
    const int line = lineOfRow(row);
    if (line >= 0)
        return lineText((*recordings)[size_t(playlist[size_t(line)])], words ? *words : units);
    const int drive = driveOfRow(row);
    if (drive < 0)
        return QString();
    // The sign stands where lineText() puts the kind digit, so the first character tells a header
    // from a recording.
    return QLatin1Char(collapsed[size_t(drive)] ? '+' : '-') + headerText(drive, words);
}

QString RecordingListFill::Result::headerText(int drive, const Units *words) const
{
    const Units &w = words ? *words : units;
    if (!drives || drive < 0 || drive >= int(drives->drives.size()))
        return QString();
    const RecordingDrives::Drive &d = drives->drives[size_t(drive)];
    QString text;
    // An undated recording is a drive by itself, so its one line covers the drive; mid(1) drops
    // the kind digit.
    if (d.start < 0) {
        // No date in the name: the first recording's line stands for the drive.
        text = lineText((*recordings)[size_t(d.first)], w).mid(1);
    } else {
        // UTC keeps the camera's clock time as it is, with no time zone or daylight-saving shift.
        const QDateTime origin(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        const QDateTime start = origin.addSecs(d.start);
        const QDateTime end = origin.addSecs(d.start + qint64(std::llround(d.seconds)));
        text =
            start.toString(QStringLiteral("yy.MM.dd hh:mm")) + QLatin1Char('~') + end.toString(QStringLiteral("hh:mm"));
        // Rounded to whole seconds, then cut to minutes: 3725 gives 1 hour 02 minutes, 125 gives 2
        // minutes, 45 stays 45 seconds.
        const qint64 total = std::llround(d.seconds);
        const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        QString length;
        if (total >= 3600)
            length = QString::number(total / 3600) + w.hour + two(total / 60 % 60) + w.minute;
        else if (total >= 60)
            length = QString::number(total / 60) + w.minute;
        else
            length = QString::number(total) + w.second;
        text += QLatin1Char(' ') + length;
    }
    // Left out when a distance is unknown; 12345 m shows as 12.3km.
    if (d.meters >= 0)
        text += QLatin1Char(' ') + QString::number(d.meters / 1000.0, 'f', 1) + QStringLiteral("km");
    if (d.events > 0)
        text += QLatin1Char(' ') + w.events.arg(d.events);
    if (d.parkings > 0)
        text += QLatin1Char(' ') + w.parkings.arg(d.parkings);
    return text;
}
