#pragma once

#include "RecordingRecord.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

// The drives of a folder's recordings (DriveFinder's rule) with their totals: first and last
// recording, start and end on the camera's clock, seconds, metres and counts by kind.
// Pure functions; any thread.
class DriveSummary {
public:
    struct Recording {
        QString path;  // relative to the card folder
        RecordingKind kind = RecordingKind::Normal;
        QDateTime start;      // the camera's clock, as RecordingName::startTime gives it
        double seconds = -1;  // negative when unknown
        double meters = -1;   // negative when its track has no position
    };

    struct Drive {
        QString first;
        QString last;  // the recording that reaches the end
        QDateTime start;
        QDateTime end;                // the last recording's start plus its length (its start when unknown)
        double seconds = 0;           // end - start
        double meters = -1;           // sum over the recordings that know theirs; negative when none does
        std::array<int, 3> counts{};  // by RecordingKind: normal, event, parking
    };

    static std::vector<Drive> drives(const std::vector<Recording> &recordings);
};
