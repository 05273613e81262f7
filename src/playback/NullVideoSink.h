#pragma once

#include "VideoSink.h"

// A surface that shows nothing, for playing a recording only to take its pictures: snapshots
// come at the video's own size, so the surface only needs to exist.
class NullVideoSink : public VideoSink {
public:
    QSize surfaceSize() const override { return {}; }
    void presentFrame(const QImage &) override {}
};
