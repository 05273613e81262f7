/*
 * Scans the mask row by row and collects each run of non-white pixels as a rectangle.
 */
#include "MaskRegion.h"

#include <QList>

QRegion MaskRegion::fromMask(const QImage &mask)
{
    if (mask.isNull())
        return {};
    const QImage rgb = mask.convertToFormat(QImage::Format_RGB32);
    QList<QRect> runs;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        int start = -1;
        // Goes one past the last pixel to close a run at the right edge: in a width of 5, pixels 2
        // to 4 end at x = 5, giving width 3.
        for (int x = 0; x <= rgb.width(); ++x) {
            const bool inside = x < rgb.width() && (line[x] & 0xFFFFFF) != 0xFFFFFF;
            if (inside && start < 0)
                start = x;
            else if (!inside && start >= 0) {
                runs.append(QRect(start, y, x - start, 1));
                start = -1;
            }
        }
    }
    QRegion region;
    region.setRects(runs.constData(), int(runs.size()));
    return region;
}
