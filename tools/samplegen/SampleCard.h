#pragma once

#include "SampleRecordingWriter.h"

#include <QDateTime>
#include <QSize>
#include <QString>

#include <vector>

// How large the card's pictures are: Sd 640x360 + 320x240 (tests), Hd 1920x1080 + 1280x720 H.264
// (benchmarks), Uhd 3840x2160 H.265 + 1920x1080 H.264 at a camera's bit rates with road noise
// (a few recordings only: 4K takes minutes to encode here).
enum class SampleSize { Sd = 0, Hd = 1, Uhd = 2 };

// The kind a recording's name says it is.
enum class SampleKind { Normal = 0, Event = 1, Parking = 2 };

// One recording of the sample card, as a test would check it.
struct SampleRecording {
    QString relativePath;  // from the card root, '/'-separated
    SampleKind kind = SampleKind::Normal;
    QDateTime start;  // local time in the name
    int durationSeconds = 0;
    int channels = 2;
    QSize frontSize;
    QSize rearSize;  // empty for one channel
    bool avi = false;
    bool hasSound = true;
    bool hasMetadata = true;
    bool binaryGRecords = false;  // 'M' records instead of "x ..." text lines
    bool frontHevc = false;       // front in H.265 (else H.264, MPEG-4 in the AVI)
    RecordingRecipe recipe;       // what the writer makes of it
};

// The sample memory card: ~14 recordings in the root, EVENT/, DCIM/100REC/, a parking folder
// and a folder three levels down, covering the three name layouts and kinds, one- and
// two-channel MP4 and a two-channel AVI. At Uhd it is three 20 s two-channel recordings of the
// same drive (root and EVENT/). `write` makes it with two encoder threads and leaves a stamp
// file, so a second call with the same options does nothing. Plan functions are pure; `write`
// blocks its caller.
class SampleCard {
public:
    static constexpr int kVersion = 4;
    static constexpr const char *kStampName = ".norvane-samplegen";

    static std::vector<SampleRecording> recordings(SampleSize size = SampleSize::Sd);
    // The route each recording drove: its sentence of every second.
    static std::vector<RoutePoint> route(const SampleRecording &recording);
    // The metadata lines written into the recording, in file order (empty without metadata).
    static std::vector<SampleLine> metadataLines(const SampleRecording &recording);

    // One two-channel recording like the card's first (H.264, sound, metadata) at the --hd sizes
    // and `seconds` long: the benchmarks' sample.
    static bool writeHdRecording(const QString &path, int seconds, QString *error = nullptr);
    // The same at the Uhd sizes: 3840x2160 H.265 at ~20 Mbit/s + 1920x1080 H.264 at 8 Mbit/s,
    // sound and GPS. About 10 s of processor time per second of recording, mostly x265's.
    static bool writeUhdRecording(const QString &path, int seconds, QString *error = nullptr);

    // True when outDir holds a complete card made by this version with the same options.
    static bool isComplete(const QString &outDir, SampleSize size);
    // Makes the card unless it is complete; `progress` (may be null) gets one line per file.
    static bool write(const QString &outDir, SampleSize size, QString *error = nullptr,
                      void (*progress)(const QString &line) = nullptr, int threads = 2);

private:
    static QByteArray stampText(SampleSize size);
    static bool writeFirstRecording(SampleSize size, const QString &path, int seconds, QString *error);
};
