#pragma once

#include "SampleDrive.h"

#include <QByteArray>
#include <QSize>
#include <QString>

// Everything that makes one sample recording file.
struct RecordingRecipe {
    DrivePlan drive;
    int channels = 2;  // 1 (front only) or 2 (front and rear)
    QSize frontSize{640, 360};
    QSize rearSize{320, 240};
    int frontBitrate = 0;  // bit/s; 0 = constant quality (H.264) or 400 kbit/s (MPEG-4)
    int rearBitrate = 0;
    bool avi = false;      // AVI: MPEG-4 part 2 + MP3, no metadata; else MP4: H.264 + AAC + mov_text
    bool metadata = true;  // MP4 only: the metadata stream
    bool sound = true;
    int fps = 30;
    int gopSeconds = 1;  // key frames this many seconds apart
    // MP4 only: the front's libavcodec encoder; empty: libx264. An H.265 one ("libx265") is
    // tagged hvc1.
    QByteArray frontEncoder;
    bool roadNoise = false;  // grain and road texture (RoadNoise), so the encoders spend the bit rate
    int encoderThreads = 1;  // video encoder threads; 0 = as the machine has (same bytes on the same cores)
    // For cameras that write each camera to a file of its own: the rear camera alone (rearSize,
    // barcode channel 1) as the file's one video stream, whatever `channels` says.
    bool rearOnly = false;
    // MP4 only: the drive's start stamped as the container's creation time (UTC), as such cameras do.
    bool creationTime = false;
};

// Encodes and muxes one sample recording with libavcodec/libavformat: video streams in channel
// order (front first), then sound, then the metadata stream (every line one packet, time in ms,
// mov_text's 2-byte length first; the lines of a second in one chunk). One GOP per `gopSeconds`,
// single-threaded encoders, bit-exact flags: the same recipe gives the same bytes (with encoder
// threads, on machines with as many cores). H.265 has a bit rate without filler: it needs `roadNoise` to reach it.
// Reentrant; one call per thread at a time.
class SampleRecordingWriter {
public:
    static bool write(const QString &path, const RecordingRecipe &recipe, QString *error = nullptr);

    // A small two- or one-channel MP4 (320x180 front, 160x120 rear) of the sample drive,
    // for tests that need a recording made on the spot.
    static bool writeSmall(const QString &path, int durationSeconds, int channels, QString *error = nullptr);
    // One camera's file of a camera that writes each camera to a file of its own, in `folder`
    // under such a camera's name (YYYYMMDD_hhmmss_N, then F or R, ".mp4", from the drive's
    // start): the front with sound and lines, the rear's pictures alone. `recipe` gives the drive,
    // sizes and timing; its channel settings are the camera's. The path, or empty on failure.
    static QString writeCameraFile(const QString &folder, RecordingRecipe recipe, bool rear, QString *error = nullptr);
};
