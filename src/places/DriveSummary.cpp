#include "DriveSummary.h"

#include "DriveFinder.h"

std::vector<DriveSummary::Drive> DriveSummary::drives(const std::vector<Recording> &recordings)
{
    std::vector<DriveFinder::Recording> timing;
    timing.reserve(recordings.size());
    for (const Recording &r : recordings)
        timing.push_back(DriveFinder::Recording{r.start, r.seconds});

    std::vector<Drive> result;
    for (const std::vector<int> &members : DriveFinder::drives(timing)) {
        Drive drive;
        const Recording &first = recordings[size_t(members.front())];
        const Recording &last = recordings[size_t(members.back())];
        drive.first = first.path;
        drive.last = last.path;
        drive.start = first.start;
        drive.end = last.seconds >= 0 ? last.start.addMSecs(qint64(last.seconds * 1000.0)) : last.start;
        drive.seconds = double(drive.start.msecsTo(drive.end)) / 1000.0;
        for (int index : members) {
            const Recording &r = recordings[size_t(index)];
            if (r.meters >= 0)
                drive.meters = (drive.meters < 0 ? 0 : drive.meters) + r.meters;
            ++drive.counts[size_t(r.kind)];
        }
        result.push_back(drive);
    }
    return result;
}
