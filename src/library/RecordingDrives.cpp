/*
 * Turns RecId digits into seconds on one time line and uses them to estimate missing recording
 * lengths and to join recordings into drives. lengths() learns a typical gap per folder and fills
 * in what is not known; group() then walks the recordings once, asking DriveFinder whether each
 * follows on from the end reached so far. Both rely on ascending RecId order. A recording without
 * a valid date gets no estimate and stands as a drive of its own.
 */
#include "RecordingDrives.h"

#include "DriveFinder.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {
bool leapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, as it indexes the table; startSeconds() tests it before calling.
int daysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

// Days from 2000-01-01 to the given date (Gregorian).
qint64 daysSince2000(int year, int month, int day)
{
    // Howard Hinnant's days_from_civil, shifted to 2000-01-01.
    year -= month <= 2;
    const qint64 era = year / 400;
    const qint64 yoe = year - era * 400;
    // The year is counted from March, so a leap day falls at its end. 2000-01-01 becomes year
    // 1999, month 10: doy 306, yoe 399, doe 146037, and 4 * 146097 + 146037 - 730425 = 0.
    const qint64 doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 730425;
}

// Each recording's folder as a small number: consecutive recordings mostly share one, and
// then the shared prefix is recognised without hashing.
std::vector<int> folderNumbers(const std::vector<RecordingRecord> &recordings, int &count)
{
    std::vector<int> numbers(recordings.size());
    QHash<QString, int> known;
    QString last;
    int lastNumber = -1;
    for (size_t i = 0; i < recordings.size(); ++i) {
        const QString prefix = recordings[i].folderPrefix();
        // Equal text in another buffer only costs a lookup, which finds the same number. last
        // shares its buffer, so that address cannot be reused for a different string meanwhile.
        if (lastNumber < 0 || prefix.constData() != last.constData() || prefix != last) {
            auto it = known.constFind(prefix);
            if (it == known.constEnd())
                it = known.insert(prefix, int(known.size()));
            lastNumber = *it;
            last = prefix;
        }
        numbers[i] = lastNumber;
    }
    count = int(known.size());
    return numbers;
}
}  // namespace

qint64 RecordingDrives::startSeconds(double recId)
{
    // Written so that NaN is refused too; the upper limit keeps the year within 2000 to 2099.
    if (!(recId >= 0) || recId >= 1e12)
        return -1;
    // 240229123005 splits from the right into 5 s, 30 min, 12 h, day 29, month 2, year 2024.
    qint64 v = qint64(recId);
    const int second = int(v % 100);
    const int minute = int(v / 100 % 100);
    const int hour = int(v / 10000 % 100);
    const int day = int(v / 1000000 % 100);
    const int month = int(v / 100000000 % 100);
    const int year = 2000 + int(v / 10000000000);
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return -1;
    return daysSince2000(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

std::vector<float> RecordingDrives::lengths(const std::vector<RecordingRecord> &recordings,
                                            const std::vector<float> &knownSeconds)
{
    const size_t count = recordings.size();
    std::vector<qint64> starts(count);
    for (size_t i = 0; i < count; ++i)
        starts[i] = startSeconds(recordings[i].recId);

    // The most common gap between consecutive starts of each folder (events and parking
    // recordings keep folders of their own on most cards, with lengths of their own).
    int folders = 0;
    const std::vector<int> folderOf = folderNumbers(recordings, folders);
    std::vector<std::vector<int>> gapCounts(size_t(folders), std::vector<int>(kLongestSegment + 1));
    std::vector<int> allGaps(kLongestSegment + 1);
    std::vector<qint64> lastStart(size_t(folders), -1);
    for (size_t i = 0; i < count; ++i) {
        if (starts[i] < 0)
            continue;
        qint64 &last = lastStart[size_t(folderOf[i])];
        const qint64 gap = last < 0 ? 0 : starts[i] - last;
        if (gap > 0 && gap <= kLongestSegment) {
            ++gapCounts[size_t(folderOf[i])][size_t(gap)];
            ++allGaps[size_t(gap)];
        }
        last = starts[i];
    }
    const auto mostCommon = [](const std::vector<int> &counts) {
        // On a tie max_element takes the first, so the shorter gap wins.
        const auto top = std::max_element(counts.begin(), counts.end());
        return *top > 0 ? int(top - counts.begin()) : -1;
    };
    int overall = mostCommon(allGaps);
    if (overall < 0)
        overall = kDefaultSeconds;
    std::vector<int> typical(static_cast<size_t>(folders));
    for (int f = 0; f < folders; ++f) {
        const int mine = mostCommon(gapCounts[size_t(f)]);
        typical[size_t(f)] = mine > 0 ? mine : overall;
    }

    std::vector<float> result(count, -1.0F);
    qint64 nextStart = -1;
    // Backwards, so that the next dated start, from whichever folder, is at hand. With a typical
    // 60 and the next start 40 s later the estimate is 40; a known length is taken as it is.
    for (size_t i = count; i-- > 0;) {
        if (i < knownSeconds.size() && knownSeconds[i] >= 0) {
            result[i] = knownSeconds[i];
        } else if (starts[i] >= 0) {
            double estimate = typical[size_t(folderOf[i])];
            if (nextStart >= starts[i])
                estimate = std::min<double>(estimate, double(nextStart - starts[i]));
            result[i] = float(estimate);
        }
        if (starts[i] >= 0)
            nextStart = starts[i];
    }
    return result;
}

std::vector<RecordingDrives::Drive> RecordingDrives::group(const std::vector<RecordingRecord> &recordings,
                                                           const std::vector<float> &seconds,
                                                           const std::vector<float> &meters)
{
    std::vector<Drive> drives;
    const auto lengthOf = [&seconds](size_t i) { return i < seconds.size() ? double(seconds[i]) : -1.0; };
    qint64 previousStart = -1;
    double previousEnd = 0;
    for (size_t i = 0; i < recordings.size(); ++i) {
        const qint64 start = startSeconds(recordings[i].recId);
        const double length = lengthOf(i);
        // The recording after an undated one opens a new drive too, as previousStart is then -1.
        const bool continues =
            !drives.empty() && previousStart >= 0 && start >= 0 && DriveFinder::continues(previousEnd, double(start));
        if (!continues) {
            Drive drive;
            drive.first = drive.last = int(i);
            drive.start = start;
            drive.meters = 0;
            drives.push_back(drive);
            previousEnd = double(start);
        }
        Drive &drive = drives.back();
        drive.last = int(i);
        const float distance = i < meters.size() ? meters[i] : -1.0F;
        // Needs previousEnd as it was before this recording, so it has to come ahead of the update
        // below.
        const double added =
            continues ? DriveFinder::newMeters(previousEnd, double(start), length, double(distance)) : double(distance);
        // Once one distance is unknown the sum turns to -1 and stays there for the rest of the
        // drive.
        drive.meters = drive.meters >= 0 && distance >= 0 ? drive.meters + added : -1.0;
        if (start >= 0) {
            // max() keeps a recording that ends inside an earlier one from pulling the end back;
            // an unknown length counts as 0.
            previousEnd = std::max(previousEnd, double(start) + std::max(length, 0.0));
            drive.seconds = previousEnd - double(drive.start);
        }
        drive.events += recordings[i].kind == RecordingKind::Event;
        drive.parkings += recordings[i].kind == RecordingKind::Parking;
        previousStart = start;
    }
    return drives;
}
