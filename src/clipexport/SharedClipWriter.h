#pragma once

#include "ClipProgress.h"
#include "ClipResult.h"
#include "ClipSpan.h"

#include <QString>

// The clip for sharing: one H.264 (yuv420p, High) + AAC MP4 with its index first, that browsers
// and phones play. The front picture (at most 1920 wide) with the rear one inset at the lower
// right (a quarter of the width), above a caption band (CaptionBand) with the camera's date and
// time, the speed and the position of each second. Frame-exact at both marks: each piece is decoded from
// the key frame before its start and the pictures before the mark are dropped; the pieces follow
// each other without a gap, the sound cut to the same seconds. Progress counts pictures.
// Drawing the caption needs a QGuiApplication (offscreen will do); without one the band stays
// plain. Reentrant; one call per thread at a time.
class SharedClipWriter {
public:
    static ClipResult write(const ClipSpan &span, const QString &outPath, int languageIndex,
                            const ClipProgress &progress);
};
