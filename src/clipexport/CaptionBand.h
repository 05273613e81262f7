#pragma once

#include <QDateTime>
#include <QString>

extern "C" {
#include <libavutil/frame.h>
}

struct SwsContext;
class TelemetryTrack;

// The caption band under the clip for sharing: the camera's date and time, then the speed and
// position of the second, or "No GPS". Drawn with Qt once a second and converted once to the
// clip's YUV 4:2:0, then copied under each picture of that second. Drawing the words needs a
// QGuiApplication (offscreen will do); without one the band stays plain black. One thread.
class CaptionBand {
public:
    CaptionBand() = default;
    ~CaptionBand();
    CaptionBand(const CaptionBand &) = delete;
    CaptionBand &operator=(const CaptionBand &) = delete;

    // A band `width` × `height` (even) pixels; false when out of memory.
    bool allocate(int width, int height, int languageIndex);
    // The band of `second` of a recording that started at `cameraStart`.
    void draw(const QDateTime &cameraStart, const TelemetryTrack &track, int second);
    const AVFrame *frame() const { return m_frame; }

    // The words of `second` (the camera's clock, as RecordingName gives it): date and time, then
    // speed and position, or "No GPS".
    static QString text(const QDateTime &cameraStart, const TelemetryTrack &track, int second, int languageIndex);

private:
    AVFrame *m_frame = nullptr;
    SwsContext *m_sws = nullptr;
    int m_language = 1;
};
