#pragma once

#include "RecordingDrives.h"
#include "RecordingRecord.h"

#include <QString>

#include <memory>
#include <vector>

// What the recording list shows for a set of recordings: a header line per drive with the
// drive's listed recordings beneath it (kind filters, ascending or descending; a drive with
// none listed is left out, a collapsed one shows its header alone), the play list mapping each
// recording line to its record index, and where the playing recording landed. Lines are the
// recordings in shown order (what the player steps through, collapsed drives included); rows
// are what the window draws, headers included. Texts are made on demand, so a card of a
// million recordings costs no string per line. The list window only draws the result.
// Window-free; pure functions, any thread.
class RecordingListFill {
public:
    // The words of the shown language: units ("h", "m", "s") and the header's counts.
    struct Units {
        QString hour;
        QString minute;
        QString second;
        QString events = QStringLiteral("E%1");    // the drive's event recordings
        QString parkings = QStringLiteral("P%1");  // its parking recordings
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

    // The drives, from what is known of each recording's length and distance.
    struct Drives {
        std::vector<RecordingDrives::Drive> drives;  // ascending; each a range of records
        int driveOf(int record) const;               // -1 for no such record
    };

    // Rows are worked out from the shown drives alone (a few per hour of driving), so the
    // list costs no number per row: a header's row, then its drive's lines when open.
    struct Result : PlayList {
        std::shared_ptr<const std::vector<RecordingRecord>> recordings;
        std::shared_ptr<const Drives> drives;
        Units units;                  // the words of texts made without others
        std::vector<char> collapsed;  // per drive
        // Per shown drive, in shown order: which, its header's row, its first line, its lines.
        struct Shown {
            int drive = 0;
            int headerRow = 0;
            int firstLine = 0;
            int lines = 0;
        };
        std::vector<Shown> shown;
        std::vector<int> shownIndex;  // per drive: its place in `shown`, -1 when nothing of it is listed
        // The total number of recordings decides, not the number listed.
        bool longList = false;

        int rowCount() const;
        int lineOfRow(int row) const;   // -1 for a header or no row
        int driveOfRow(int row) const;  // the header's drive; -1 for a recording or no row
        int driveOfLine(int line) const;
        int rowOfLine(int line) const;   // its drive's header row when collapsed; -1 for no line
        int headerRow(int drive) const;  // -1 when the drive is not listed
        int firstLine(int drive) const;  // its first listed line; -1 when none is listed
        bool isCollapsed(int drive) const;
        // A row's full text: the icon selector (kind digit for a recording, '+' for a
        // collapsed header, '-' for an open one) followed by the label.
        QString text(int row, const Units *words = nullptr) const;
        // A header's label at length (the row may be cut short in the narrow list).
        QString headerText(int drive, const Units *words = nullptr) const;

    private:
        int shownOfRow(int row) const;
    };

    // A folder with this many recordings or more gets the long list with its scroll bar.
    static constexpr int kLongListThreshold = 12;

    // "1" + "14.05.21 - 09h30m15s" for an event recording of 2014-05-21 09:30:15.
    static QString lineText(const RecordingRecord &record, const Units &units);
    // The play list alone, for the player, which keeps it without drawing the lines.
    static PlayList playList(const std::vector<RecordingRecord> &recordings, bool ascending, const Filter &filter,
                             int currentRecording);
    // The drives of `recordings` (ascending RecId) from known lengths and distances (indexed
    // like them; negative or missing: not known, the length then estimated).
    static std::shared_ptr<const Drives> drives(const std::vector<RecordingRecord> &recordings,
                                                const std::vector<float> &seconds = {},
                                                const std::vector<float> &meters = {});
    // `collapsed`: per drive (missing: open).
    static Result build(std::shared_ptr<const std::vector<RecordingRecord>> recordings,
                        std::shared_ptr<const Drives> drives, bool ascending, const Filter &filter,
                        int currentRecording, const std::vector<char> &collapsed, const Units &units);
    // The same for a plain set of recordings, every drive open and lengths estimated.
    static Result build(const std::vector<RecordingRecord> &recordings, bool ascending, const Filter &filter,
                        int currentRecording, const Units &units);
};
