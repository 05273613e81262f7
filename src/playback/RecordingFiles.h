#pragma once

#include <QString>

// The files of one recording: the front camera's (or the one file of a recording that holds both
// cameras) and, for cameras that write each camera to a file of its own, the rear camera's.
// A plain path converts to a one-file recording.
struct RecordingFiles {
    RecordingFiles() = default;
    RecordingFiles(const QString &frontPath) : front(frontPath) {}  // NOLINT: a one-file recording
    RecordingFiles(const QString &frontPath, const QString &rearPath, int offsetMs)
        : front(frontPath), rear(rearPath), rearOffsetMs(offsetMs)
    {
    }

    QString front;
    QString rear;  // empty: no rear file
    // The rear's start minus the front's as their names tell (-2000..2000): used where the
    // files' own start times are missing or disagree with the names.
    int rearOffsetMs = 0;

    bool operator==(const RecordingFiles &o) const
    {
        return front == o.front && rear == o.rear && rearOffsetMs == o.rearOffsetMs;
    }
    bool operator!=(const RecordingFiles &o) const { return !(*this == o); }
};
