#pragma once

#include "RecordingRecord.h"

#include <vector>

// The hidden play list: which recording each visible line of the recording list stands for,
// given the sort order and the three kind filters. Window-free; pure, any thread.
class PlayListMapping {
public:
    struct Filters {
        bool normal = true;
        bool event = true;
        bool parking = true;
        bool shows(RecordingKind kind) const;
    };
    struct Result {
        std::vector<int> playlist;     // line -> index in recordings
        int playlistPosition = -1;     // line of `currentRecording`, -1 when not listed
    };
    static Result build(const std::vector<RecordingRecord> &recordings, bool ascending, const Filters &filters,
                        int currentRecording);
};
