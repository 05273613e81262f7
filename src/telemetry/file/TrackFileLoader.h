#pragma once

#include <QString>

class TelemetryTrack;

// Builds the track of a recording file from its metadata stream; the duration (whole seconds,
// truncated) is the engine's, and the camera's start comes from the file name. A file whose
// metadata stream holds no line is read for the other cameras' layouts in turn: free GPS
// blocks, a `GPS ` box, a `gpmd` track, then NMEA and GPX files beside it with the same base
// name, then free GPS blocks found by their signature. A file without any gives a track with
// empty slots. Thread contract: any one thread; touches only the given track.
class TrackFileLoader {
public:
    // Where a track came from, as `norvane-cli info` names it.
    enum class Source { None, TextStream, FreeGps, GpsBox, Gpmf, SidecarNmea, SidecarGpx };

    // False with `error` set when the file is not a readable media file; the track is
    // cleared then. `durationMs`, when given, receives the engine's duration (0 when unknown);
    // `source` the layout the track was read from.
    static bool load(const QString &path, TelemetryTrack &track, QString *error = nullptr, qint64 *durationMs = nullptr,
                     Source *source = nullptr);
    static QString sourceName(Source source);
};
