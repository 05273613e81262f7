#pragma once

#include "RecordingRecord.h"

#include <QString>

#include <vector>

// What the recording list shows for a set of recordings: one line per listed recording
// (kind filters, ascending or descending), the play list mapping each line to its record
// index, and where the playing recording landed. The list window only draws the result.
// Window-free; pure functions, any thread.
class RecordingListFill {
public:
    // The hour, minute and second units of the shown language ("h", "m", "s").
    struct Units {
        QString hour;
        QString minute;
        QString second;
    };

    struct Filter {
        bool normal = true;
        bool event = true;
        bool parking = true;
        bool shows(RecordingKind kind) const;
    };

    // The hidden play list: the record index of each line, in line order, and the line of
    // `currentRecording` (-1 when it is not listed).
    struct PlayList {
        std::vector<int> playlist;
        int playlistPosition = -1;
    };
    struct Result : PlayList {
        // Full line texts: kind digit (the icon list box's selector) followed by the label.
        std::vector<QString> lines;
        // The total number of recordings decides, not the number listed.
        bool longList = false;
    };

    // A folder with this many recordings or more gets the long list with its scroll bar.
    static constexpr int kLongListThreshold = 12;

    // "1" + "14.05.21 - 09h30m15s" for an event recording of 2014-05-21 09:30:15.
    static QString lineText(const RecordingRecord &record, const Units &units);
    // The play list alone, for the player, which keeps it without drawing the lines.
    static PlayList playList(const std::vector<RecordingRecord> &recordings, bool ascending, const Filter &filter,
                             int currentRecording);
    static Result build(const std::vector<RecordingRecord> &recordings, bool ascending, const Filter &filter,
                        int currentRecording, const Units &units);
};
