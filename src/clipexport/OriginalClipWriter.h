#pragma once

#include "ClipProgress.h"
#include "ClipResult.h"
#include "ClipSpan.h"

#include <QString>

// Writes a span as one MP4 in original quality: every packet copied, no picture re-encoded, every
// stream kept (front, rear, sound, the metadata lines). Each picture stream starts at its key
// frame at or before the start mark; those packets get negative times, so the MP4 muxer writes an
// edit list and players present the picture at the mark first. Sound and metadata lines are cut
// at the marks, and the pieces are joined with continuous times, so the clip's lines carry times
// from its own start. Recordings made with different settings are not joined (CodecsDiffer).
// Blocks its caller (the exporting thread); reentrant.
class OriginalClipWriter {
public:
    // Writes `outPath` (created or replaced). On failure the partial file stays for the caller
    // to remove: the writer may be given a path it must not delete.
    static ClipResult write(const ClipSpan &span, const QString &outPath, const ClipProgress &progress);
};
