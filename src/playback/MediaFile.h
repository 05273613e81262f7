#pragma once

#include "MediaTimeBase.h"

#include <QString>

struct AVFormatContext;

// Opening a recording file for reading its streams, as the engine, the rear camera's reader and
// the file facts all do: the time base read from the header before probing (see MediaTimeBase),
// then completed by the probe. Any thread.
class MediaFile {
public:
    // The opened and probed file (close it with avformat_close_input), or null when `path` is no
    // readable, non-empty file or libavformat cannot read it.
    static AVFormatContext *open(const QString &path, MediaTimeBase &base);
};
