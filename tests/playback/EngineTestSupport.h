#pragma once

#include "FrameBarcode.h"
#include "SampleRecordingWriter.h"
#include "VideoSink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTest>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Shared pieces of the engine tests: an application object for timers, a surface that keeps
// what it was shown, and sample recordings made on the spot.
namespace enginetest {

inline void ensureApp()
{
    static int argc = 1;
    static char name[] = "playback-test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    av_log_set_level(AV_LOG_FATAL);  // damaged inputs are expected here; keep the log readable
}

// Lets the engine play for `ms` (the event loop runs meanwhile).
inline void spin(int ms)
{
    QTest::qWait(ms);
}

class TestSink : public VideoSink {
public:
    // One picture handed to the surface: when (on the logging clock) and which frame.
    struct Shown {
        int64_t us;
        int frame;
    };

    explicit TestSink(QSize size) : m_size(size) {}
    QSize surfaceSize() const override { return m_size; }
    void presentFrame(const QImage &frame) override
    {
        m_frame = frame;
        ++m_presented;
        if (m_logClock)
            m_log.push_back({m_logClock->nsecsElapsed() / 1000, frameIndex()});
    }
    // Logs every picture from now on against `clock`, or stops logging (nullptr); the log
    // starts empty.
    void logPresentations(const QElapsedTimer *clock)
    {
        m_logClock = clock;
        if (clock)
            m_log.clear();
    }
    const std::vector<Shown> &log() const { return m_log; }
    void resize(QSize size) { m_size = size; }
    const QImage &frame() const { return m_frame; }
    int presented() const { return m_presented; }
    // Frame index shown, or -1 when no readable picture.
    int frameIndex() const
    {
        if (m_frame.isNull())
            return -1;
        const auto code = FrameBarcode::read(m_frame);
        return code ? code->frame : -1;
    }
    int channel() const
    {
        const auto code = m_frame.isNull() ? std::nullopt : FrameBarcode::read(m_frame);
        return code ? code->channel : -1;
    }

private:
    QSize m_size;
    QImage m_frame;
    int m_presented = 0;
    const QElapsedTimer *m_logClock = nullptr;
    std::vector<Shown> m_log;
};

// A two- or one-channel MP4 of the sample drive at the default small sizes (640x360, 320x240).
inline bool makeSample(const QString &path, int seconds, int channels, bool sound = true)
{
    RecordingRecipe recipe;
    recipe.drive.start = QDateTime(QDate(2024, 5, 21), QTime(9, 0, 0));
    recipe.drive.durationSeconds = seconds;
    recipe.channels = channels;
    recipe.sound = sound;
    return SampleRecordingWriter::write(path, recipe);
}

// The frame index at or just after `ms` at 30 frames a second.
inline int frameAtOrAfter(int ms)
{
    return (ms * 30 + 999) / 1000;
}

}  // namespace enginetest
