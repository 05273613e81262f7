#pragma once

#include "RecordingRecord.h"

#include <QtGlobal>

#include <vector>

// The drives of a folder's recordings for the list (DriveFinder's rule), from the lengths and
// distances known so far. A length not known yet is estimated from the names alone: the
// folder's typical segment length (the most common gap between its consecutive starts),
// never longer than the gap to the next recording's start. So one-minute files group into
// drives at once, before any file is opened. Window-free; pure functions, any thread.
class RecordingDrives {
public:
    struct Drive {
        int first = 0;  // record indices (ascending RecId) [first, last]
        int last = 0;
        qint64 start = 0;    // seconds since 2000-01-01 by the camera's clock; -1: no date
        double seconds = 0;  // from the first start to the last end
        double meters = -1;  // negative unless every recording's distance is known
        int events = 0;
        int parkings = 0;
    };

    // Seconds since 2000-01-01 of a RecId (YYMMDDhhmmss); -1 when its digits are no date and time.
    static qint64 startSeconds(double recId);
    // The typical length of the recordings of the one-minute cameras, when nothing says better.
    static constexpr int kDefaultSeconds = 60;
    // Gaps longer than this are pauses between drives, not segment lengths.
    static constexpr int kLongestSegment = 600;

    // `recordings` in ascending RecId (as the scan gives them). `seconds` and `meters` are
    // indexed like them (missing or negative: not known).
    static std::vector<float> lengths(const std::vector<RecordingRecord> &recordings,
                                      const std::vector<float> &knownSeconds);
    static std::vector<Drive> group(const std::vector<RecordingRecord> &recordings, const std::vector<float> &seconds,
                                    const std::vector<float> &meters);
};
