#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

struct AVFrame;

// One decoded picture on its way to a surface. Immutable once queued and shared between
// threads: `full` is the decoder's reference-counted frame at the video's own size (kept for
// snapshots and repaints), `image` the same picture converted for the surface.
struct VideoFrame {
    std::shared_ptr<const AVFrame> full;
    QImage image;
    int64_t ptsUs = 0;   // presentation time from the start of the recording, microseconds
    int brightness = 0;  // the effects `image` was converted with
    bool mirror = false;

    bool isValid() const { return full != nullptr; }
};
