/*
 * Lays out a picture as BMP bytes in memory, then writes them in one go. encode() returns an empty
 * array for a null image, which save() takes as failure before it touches the file.
 */
#include "ReportBitmap.h"

#include <QSaveFile>
#include <QtEndian>

namespace {
void put16(QByteArray &b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}
void put32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}
}  // namespace

QByteArray ReportBitmap::encode(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    // Rounds up to a multiple of four: 5 pixels need 15 bytes, and (15 + 3) & ~3 gives 16. The
    // spare byte stays zero from the array's fill.
    const int rowBytes = (width * 3 + 3) & ~3;
    const quint32 pixelBytes = quint32(rowBytes) * quint32(height);

    QByteArray b(kHeaderBytes + int(pixelBytes), '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, pixelBytes + kHeaderBytes);
    put32(b, 10, kHeaderBytes);
    put32(b, 14, 40);
    put32(b, 18, quint32(width));
    put32(b, 22, quint32(height));
    put16(b, 26, 1);
    put16(b, 28, 24);
    // compression 0 and the remaining fields stay zero
    for (int y = 0; y < height; ++y) {
        const uchar *src = rgb.constScanLine(height - 1 - y);
        char *dst = b.data() + kHeaderBytes + y * rowBytes;
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = char(src[3 * x + 2]);  // BMP keeps blue, green, red
            dst[3 * x + 1] = char(src[3 * x + 1]);
            dst[3 * x + 2] = char(src[3 * x]);
        }
    }
    return b;
}

bool ReportBitmap::save(const QImage &image, const QString &path)
{
    const QByteArray bytes = encode(image);
    if (bytes.isEmpty())
        return false;
    // QSaveFile replaces the target only in commit(), which also reports an earlier failed write,
    // so a failure leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}
