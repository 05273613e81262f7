#pragma once

#include <QImage>
#include <QRegion>

// The shape of a masked skinned control: every horizontal run of pixels that are not pure
// white becomes a one-pixel-high rectangle; the union is the shape. Window-free; any thread.
class MaskRegion {
public:
    static QRegion fromMask(const QImage &mask);
};
