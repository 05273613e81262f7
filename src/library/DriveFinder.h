#pragma once

#include <QDateTime>

#include <vector>

// Which recordings make one drive: those that follow one another in time order, each starting
// within two seconds of the previous one's end (before or after it), whatever their kind. A
// recording of unknown length ends its drive: nothing can be said to follow it.
// Pure functions; any thread.
class DriveFinder {
public:
    static constexpr double kMaxGapSeconds = 2.0;

    struct Recording {
        QDateTime start;      // the camera's clock, as RecordingName::startTime gives it
        double seconds = -1;  // its length; negative when unknown
    };

    // True when `next` continues the drive `previous` is in.
    static bool follows(const Recording &previous, const Recording &next);
    // The same rule on starts counted in seconds from any one origin.
    static bool follows(double previousStart, double previousSeconds, double nextStart);
    // The drives of `recordings` (any order): each a list of indices into `recordings`, in time
    // order; the drives themselves in time order. Recordings without a valid start are left out.
    static std::vector<std::vector<int>> drives(const std::vector<Recording> &recordings);
};
