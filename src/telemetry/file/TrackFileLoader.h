#pragma once

#include <QString>

class TelemetryTrack;

// Builds the track of a recording file from its metadata stream; the duration (whole seconds,
// truncated) is the engine's, and the camera's start comes from the file name. A file without a metadata stream gives a
// track with empty slots. Thread contract: any one thread; touches only the given track.
class TrackFileLoader {
public:
    // False with `error` set when the file is not a readable media file; the track is
    // cleared then. `durationMs`, when given, receives the engine's duration (0 when unknown).
    static bool load(const QString &path, TelemetryTrack &track, QString *error = nullptr,
                     qint64 *durationMs = nullptr);
};
