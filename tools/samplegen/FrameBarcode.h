#pragma once

#include <QImage>

#include <optional>

// Channel and frame number read back from a picture's barcode strip.
struct FrameCode {
    int channel = 0;  // 0 front, 1 rear
    int frame = 0;    // frame index, 16 bits
};

// A strip of 20 black/white blocks along the bottom eighth of a picture that tells which
// channel and frame it is, so tests can check exactly what a surface shows. Block 0 is white
// and block 1 black (markers), blocks 2..3 the channel, blocks 4..19 the frame index (MSB
// first; white = 1). The blocks are large enough to survive scaling to 220x165 and H.264.
// Pure functions; callable from any thread.
class FrameBarcode {
public:
    static constexpr int kBlocks = 20;

    // Draws the strip over the bottom eighth of image (any QPainter-able format).
    static void draw(QImage &image, int channel, int frame);
    // Reads the strip; nullopt when the markers are not where they should be.
    static std::optional<FrameCode> read(const QImage &image);
    // The strip's height for a picture of the given height.
    static int stripHeight(int imageHeight) { return imageHeight / 8; }
};
