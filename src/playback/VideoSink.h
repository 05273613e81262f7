#pragma once

#include <QImage>
#include <QSize>

// Where a playback channel's pictures go: a video surface. The engine asks for the surface's
// size to scale each frame once, off the UI thread, and hands over finished pictures.
class VideoSink {
public:
    virtual ~VideoSink() = default;
    // UI thread. The box pictures are fitted into, keeping their aspect ratio; an empty size
    // means "the video's own".
    virtual QSize surfaceSize() const = 0;
    // UI thread. The channel's new current picture (already fitted, brightness and mirror applied).
    virtual void presentFrame(const QImage &frame) = 0;
};
