#pragma once

#include <QImage>
#include <QSize>

#include <vector>

struct AVFrame;
struct SwsContext;

// Converts a decoded frame to a 32-bit picture at a given size, with the channel's brightness
// (a luma offset) and mirroring applied. Not thread safe: each thread keeps its own converter,
// which caches the scaler between frames of the same geometry and reuses picture buffers that
// nobody holds any more, so playing allocates no memory per frame.
class FrameConverter {
public:
    FrameConverter() = default;
    ~FrameConverter();
    FrameConverter(const FrameConverter &) = delete;
    FrameConverter &operator=(const FrameConverter &) = delete;

    // Any thread (one converter per thread). The picture is fitted into `size` keeping its
    // display aspect ratio (see fittedSize); an empty or invalid size means the frame's own
    // size. Returns a null image when the frame cannot be converted.
    QImage convert(const AVFrame *frame, QSize size, int brightness, bool mirror);
    // The largest size inside `box` with the frame's display aspect ratio (its pixel aspect
    // applied); the frame's own size for an empty box.
    static QSize fittedSize(const AVFrame *frame, QSize box);
    // The same for a picture of `picture` pixels with the pixel aspect `pixelAspect`.
    static QSize fittedSize(QSize picture, double pixelAspect, QSize box);

    // Luma offset in 8-bit levels for a brightness setting of -150..150 (0 leaves pixels alone).
    static int lumaOffset(int brightness);
    // Applies the offset and mirroring in place to a 32-bit picture.
    static void applyEffects(QImage &image, int brightness, bool mirror);

private:
    QImage &freeImage(QSize size);

    SwsContext *m_sws = nullptr;
    std::vector<QImage> m_pool;
};
