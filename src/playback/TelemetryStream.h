#pragma once

struct AVFormatContext;

// Which stream of a recording carries the camera's telemetry lines ("$GPRMC" sentences,
// G-sensor lines and records). The metadata reader (and so the track) and the file description
// (norvane-cli info) both ask here, so they agree on the stream. Window-free; pure functions, any thread.
class TelemetryStream {
public:
    // Index of the telemetry stream of an opened file, or -1: the first text subtitle stream
    // (mov_text/tx3g, text, subrip), else the first data stream whose packets may be text
    // lines. Never a timecode track (tmcd), nor a stream known to carry binary payloads (gpmd,
    // camm, KLV, ID3 ...).
    static int find(const AVFormatContext *format);
    // True when the stream's samples start with a 2-byte length (mov_text).
    static bool lengthPrefixed(const AVFormatContext *format, int stream);
};
