#include "FrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace {
// Pictures a converter keeps for reuse: those queued, on show and being converted.
constexpr size_t kPoolSize = 8;
}  // namespace

FrameConverter::~FrameConverter()
{
    sws_freeContext(m_sws);
}

int FrameConverter::lumaOffset(int brightness)
{
    const int clamped = std::clamp(brightness, -150, 150);
    // Full scale moves the picture by 100 of 255 levels: dark scenes stay readable at +150
    // without washing out completely.
    return clamped * 2 / 3;
}

void FrameConverter::applyEffects(QImage &image, int brightness, bool mirror)
{
    const int offset = lumaOffset(brightness);
    if (offset == 0 && !mirror)
        return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    std::array<uint8_t, 256> lut{};
    for (int i = 0; i < 256; ++i)
        lut[size_t(i)] = uint8_t(std::clamp(i + offset, 0, 255));
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
        if (offset != 0) {
            // The same offset on R, G and B moves luma and leaves the colour difference alone.
            for (int x = 0; x < w; ++x) {
                const uint32_t p = row[x];
                row[x] = (p & 0xff000000u) | (uint32_t(lut[(p >> 16) & 0xff]) << 16)
                         | (uint32_t(lut[(p >> 8) & 0xff]) << 8) | lut[p & 0xff];
            }
        }
        if (mirror)
            std::reverse(row, row + w);
    }
}

QSize FrameConverter::fittedSize(QSize picture, double pixelAspect, QSize box)
{
    if (box.width() <= 0 || box.height() <= 0 || picture.isEmpty())
        return picture;
    if (!(pixelAspect > 0.0))
        pixelAspect = 1.0;
    const double aspect = picture.width() * pixelAspect / picture.height();
    // Fill the width unless that makes the picture too tall; round to whole pixels.
    int w = box.width();
    int h = int(std::lround(w / aspect));
    if (h > box.height()) {
        h = box.height();
        w = int(std::lround(h * aspect));
    }
    return QSize(std::clamp(w, 1, box.width()), std::clamp(h, 1, box.height()));
}

QSize FrameConverter::fittedSize(const AVFrame *frame, QSize box)
{
    if (!frame)
        return box;
    const AVRational sar = frame->sample_aspect_ratio;
    const double pixelAspect = sar.num > 0 && sar.den > 0 ? double(sar.num) / sar.den : 1.0;
    return fittedSize(QSize(frame->width, frame->height), pixelAspect, box);
}

QImage FrameConverter::convert(const AVFrame *frame, QSize size, int brightness, bool mirror)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || frame->format < 0)
        return {};
    size = fittedSize(frame, size);
    // Surfaces larger than this are not real; refuse rather than allocate gigabytes.
    if (size.width() > 16384 || size.height() > 16384)
        return {};
    // Shrinking by half or more (a 4K picture into a window), the area filter is both cheaper and
    // sharper than the bilinear one, whose taps then skip source pixels and alias noise.
    const bool shrink = size.width() * 2 <= frame->width && size.height() * 2 <= frame->height;
    m_sws = sws_getCachedContext(m_sws, frame->width, frame->height, AVPixelFormat(frame->format), size.width(),
                                 size.height(), AV_PIX_FMT_BGRA, shrink ? SWS_AREA : SWS_BILINEAR, nullptr, nullptr,
                                 nullptr);
    if (!m_sws)
        return {};
    QImage &image = freeImage(size);
    if (image.isNull())
        return {};
    uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    const int rows = sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    if (rows <= 0)
        return {};
    applyEffects(image, brightness, mirror);
    return image;  // shared with the pool, which reuses it once every copy is gone
}

QImage &FrameConverter::freeImage(QSize size)
{
    QImage *spare = nullptr;
    for (QImage &image : m_pool) {
        // Only the pool holds it: no other thread can still be reading its pixels.
        if (!image.isNull() && !image.isDetached())
            continue;
        if (image.size() == size && image.format() == QImage::Format_RGB32) {
            std::atomic_thread_fence(std::memory_order_acquire);  // pairs with the last holder's release
            return image;
        }
        spare = &image;
    }
    if (!spare) {
        if (m_pool.size() >= kPoolSize)
            m_pool.erase(m_pool.begin());  // every picture is in use: let the oldest go with its holders
        spare = &m_pool.emplace_back();
    }
    *spare = QImage(size, QImage::Format_RGB32);
    return *spare;
}
