#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The report's pictures as uncompressed 24-bit BMP files: a 14-byte file header ("BM", file
// size, pixel data at 54), a 40-byte information header (width, height, one plane, 24 bits,
// no compression), then the rows bottom first, each padded to four bytes (a 300-pixel map gives
// rows of exactly 900 bytes). Window-free; stateless.
class ReportBitmap {
public:
    static constexpr int kHeaderBytes = 54;

    static QByteArray encode(const QImage &image);
    // Writes `image` to `path` (replacing it); false for a null image or an unwritable file.
    static bool save(const QImage &image, const QString &path);
};
