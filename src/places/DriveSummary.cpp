/*
 * Groups recordings into drives by DriveFinder's rule and adds up each drive in one walk over its
 * members, carrying the end reached so far.
 */
#include "DriveSummary.h"

#include "DriveFinder.h"

#include <algorithm>

std::vector<DriveSummary::Drive> DriveSummary::drives(const std::vector<Recording> &recordings)
{
    // Kept in the order of `recordings`, so the indices that come back address both lists.
    std::vector<DriveFinder::Recording> timing;
    timing.reserve(recordings.size());
    for (const Recording &r : recordings)
        timing.push_back(DriveFinder::Recording{r.start, r.seconds});

    std::vector<Drive> result;
    for (const std::vector<int> &members : DriveFinder::drives(timing)) {
        Drive drive;
        const Recording &first = recordings[size_t(members.front())];
        drive.first = first.path;
        // Stays when no length is known; the drive then lasts 0 seconds.
        drive.last = recordings[size_t(members.back())].path;
        drive.start = first.start;
        // The latest end of its recordings: an event recording may reach past the last one's.
        drive.end = first.start;
        for (int index : members) {
            const Recording &r = recordings[size_t(index)];
            const double start = double(first.start.msecsTo(r.start)) / 1000.0;
            // Read before this recording moves the end: newMeters gets how far the drive had come
            // until now.
            const double end = double(first.start.msecsTo(drive.end)) / 1000.0;
            // The max drops the -1 of "unknown" before the first sum, so the metres start from 0.
            if (r.meters >= 0)
                drive.meters = std::max(drive.meters, 0.0) + DriveFinder::newMeters(end, start, r.seconds, r.meters);
            if (r.seconds >= 0 && start + r.seconds > end) {
                drive.end = first.start.addMSecs(qint64((start + r.seconds) * 1000.0));
                drive.last = r.path;  // the one that ends it, not an event copy inside it
            }
            ++drive.counts[size_t(r.kind)];
        }
        drive.seconds = double(drive.start.msecsTo(drive.end)) / 1000.0;
        result.push_back(drive);
    }
    return result;
}
