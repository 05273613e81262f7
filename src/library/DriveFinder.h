#pragma once

#include <QDateTime>

#include <vector>

// Which recordings make one drive: those that follow one another in time order, each starting
// within two seconds of the previous one's end (before or after it), whatever their kind. A
// camera writes an event recording beside the normal ones, over the same minutes: a recording
// that starts inside the drive so far (before the latest end of its recordings) belongs to it
// too. A recording of unknown length ends its drive when it is the last: nothing can be said to
// follow it. Pure functions; any thread.
class DriveFinder {
public:
    static constexpr double kMaxGapSeconds = 2.0;

    struct Recording {
        QDateTime start;      // the camera's clock, as RecordingName::startTime gives it
        double seconds = -1;  // its length; negative when unknown
    };

    // True when `next` follows `previous` end to start (the player's seamless next recording).
    static bool follows(const Recording &previous, const Recording &next);
    // The same rule on starts counted in seconds from any one origin.
    static bool follows(double previousStart, double previousSeconds, double nextStart);
    // True when a recording starting at `nextStart` belongs to a drive whose recordings end at
    // `driveEnd` at the latest (both in seconds from one origin; `nextStart` not before the
    // drive's start).
    static bool continues(double driveEnd, double nextStart);
    // The part of a recording's distance that is new to its drive: none for a recording lying
    // inside the drive so far (an event copy of minutes already counted), a share for one that
    // reaches past its end. `driveEnd` as before the recording joins.
    static double newMeters(double driveEnd, double start, double seconds, double meters);
    // The drives of `recordings` (any order): each a list of indices into `recordings`, in time
    // order; the drives themselves in time order. Recordings without a valid start are left out.
    static std::vector<std::vector<int>> drives(const std::vector<Recording> &recordings);
};
