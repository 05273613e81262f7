#pragma once

#include "ClipProgress.h"
#include "ClipResult.h"
#include "ClipSpan.h"

#include <QString>

#include <functional>

// Puts a clip into a destination folder as a recording of its own: creates the folder, has the
// writer write under a temporary name there and renames the file to the camera's name for the
// clip at the end (no file under that name on any failure, the temporary one removed), then
// copies the bookmarks inside the span and the start recording's memo into the folder's `info`.
// Never writes the sources or their folders. Blocks its caller (the exporting thread).
class ClipExporter {
public:
    using Writer = std::function<ClipResult(const ClipSpan &, const QString &outPath, const ClipProgress &)>;
    struct Request {
        ClipSpan span;
        QString outFolder;
        Writer writer;
        // Put before ".mp4": the clip for sharing is not a recording and must not take the name
        // of the original-quality clip of the same span.
        QString nameSuffix;
    };

    // result.path is the clip. A clip already in the destination under the name is never
    // replaced (ClipExists).
    static ClipResult run(const Request &request, const ClipProgress &progress);
    // "YYYYMMDD_HHMMSS_<K>0.mp4": the second of the start mark on the camera's clock and the kind
    // letter (N, E, P) of the first recording; empty when its name gives no start.
    static QString clipName(const ClipSpan &span);
    // The temporary name the clip is written under until it is complete: not a recording's name,
    // so a viewer listing the folder meanwhile does not show it.
    static QString partialName(const QString &clipName);
};
