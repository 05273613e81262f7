#pragma once

#include <QDateTime>
#include <QString>

class TelemetryTrack;

// What a snapshot's EXIF record says: the recording's own clock at the shown frame, the camera
// when its settings name it, and the car's fix and speed at that second when there is one.
// Window-free; a value.
struct SnapshotExif {
    QDateTime recordedAt;  // invalid: no DateTimeOriginal
    QString make;          // empty: not written
    QString model;
    bool hasFix = false;
    double latitude = 0.0;
    double longitude = 0.0;
    int speedKmh = 0;

    // The record of the frame at `second` of a recording: its clock (the track's camera start,
    // from the file name, plus `second`; none without a start), and the track's fix and speed
    // at that second when the track has a fix there.
    static SnapshotExif at(int second, const TelemetryTrack &track);
};
