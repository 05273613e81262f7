/*
 * Turns a channel and frame number into a row of black and white blocks at the bottom of a
 * picture, and turns such a row back into numbers. Drawing and reading share the same block edges
 * and strip height, so a change to either moves both sides together. The bit order is written out
 * twice, in bitsFor() and in read(), and must be changed in both. Nothing is kept between calls.
 */
#include "FrameBarcode.h"

#include <QPainter>

#include <array>

namespace {

// Channel 1, frame 5 gives 1,0,0,1 in blocks 0 to 3 and then white only in blocks 17 and 19.
// Higher bits are dropped, so frame 65536 reads back as 0.
std::array<bool, FrameBarcode::kBlocks> bitsFor(int channel, int frame)
{
    std::array<bool, FrameBarcode::kBlocks> bits{};
    bits[0] = true;
    bits[1] = false;
    for (int i = 0; i < 2; ++i)
        bits[2 + i] = (channel >> (1 - i)) & 1;
    for (int i = 0; i < 16; ++i)
        bits[4 + i] = (frame >> (15 - i)) & 1;
    return bits;
}

int blockLeft(int width, int block)
{
    // Multiplying before dividing spreads the remainder over the blocks. At width 330 the first
    // edges are 0, 16 and 33, and the last block ends exactly at the width, with no gaps.
    return block * width / FrameBarcode::kBlocks;
}

// Mean luma of a small box around the block's centre: one pixel alone can be a ringing
// artefact after compression, the box is not.
int blockLuma(const QImage &image, int block, int top, int height)
{
    const int left = blockLeft(image.width(), block);
    const int right = blockLeft(image.width(), block + 1);
    const int cx = (left + right) / 2;
    const int cy = top + height / 2;
    // A sixth to either side covers about the middle third, away from blurred block edges. At
    // 220x165 a block is 11 by 20 pixels and the box 3 by 7.
    const int rx = std::max(0, (right - left) / 6);
    const int ry = std::max(0, height / 6);
    long sum = 0;
    long count = 0;
    for (int y = cy - ry; y <= cy + ry; ++y) {
        if (y < 0 || y >= image.height())
            continue;
        for (int x = cx - rx; x <= cx + rx; ++x) {
            if (x < 0 || x >= image.width())
                continue;
            const QRgb p = image.pixel(x, y);
            // The weights add up to 1000, so white gives 255 and black 0.
            sum += (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000;
            ++count;
        }
    }
    return count ? int(sum / count) : 0;
}

}  // namespace

void FrameBarcode::draw(QImage &image, int channel, int frame)
{
    if (image.isNull())
        return;
    const int h = stripHeight(image.height());
    const int top = image.height() - h;
    const auto bits = bitsFor(channel, frame);
    QPainter painter(&image);
    for (int i = 0; i < kBlocks; ++i) {
        const int left = blockLeft(image.width(), i);
        const int right = blockLeft(image.width(), i + 1);
        painter.fillRect(left, top, right - left, h, bits[i] ? Qt::white : Qt::black);
    }
}

std::optional<FrameCode> FrameBarcode::read(const QImage &image)
{
    const int h = stripHeight(image.height());
    // Below 8 rows the strip has no height, and below 20 columns some blocks have no width.
    if (image.isNull() || h < 1 || image.width() < kBlocks)
        return std::nullopt;
    const int top = image.height() - h;
    std::array<bool, kBlocks> bits{};
    for (int i = 0; i < kBlocks; ++i)
        bits[i] = blockLuma(image, i, top, h) > 128;
    // A plain white picture fails on block 1 and a plain black one on block 0.
    if (!bits[0] || bits[1])
        return std::nullopt;
    FrameCode code;
    code.channel = (bits[2] ? 2 : 0) | (bits[3] ? 1 : 0);
    // Shifts in the highest bit first, mirroring bitsFor().
    for (int i = 0; i < 16; ++i)
        code.frame = (code.frame << 1) | (bits[4 + i] ? 1 : 0);
    return code;
}
