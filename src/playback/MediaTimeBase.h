#pragma once

#include <cstdint>

struct AVFormatContext;

// The time base of a recording: where its time 0 lies in the container (the start time,
// subtracted from every stream's time stamps) and how long it plays. Worked out from the
// container's header only, before any stream probing, so the engine and the metadata reader
// (which does not probe) get the same figures for the same file, and the track's seconds are
// the slider's. Window-free; pure functions, any thread.
struct MediaTimeBase {
    std::int64_t startUs = 0;
    std::int64_t durationUs = 0;  // 0 when the header does not tell

    // From a file just opened (avformat_open_input, before avformat_find_stream_info):
    // the start is the container's start time, else the earliest picture or sound stream's
    // (a stream without one starts at 0); the end is the latest end of a picture or sound
    // stream. Text and data streams do not count: a camera's last line may be shown for any
    // time. Without any stream duration the container's duration is taken.
    static MediaTimeBase fromHeader(const AVFormatContext *format);
    // After stream probing: a header without any duration (a stream format) takes what probing
    // found, start and length; a header that told keeps its own figures.
    void completeFromProbe(const AVFormatContext *format);
    // Milliseconds from time 0 for a time stamp in a stream's time base (negative before it).
    std::int64_t msFromStreamTime(std::int64_t timestamp, int num, int den) const;
};
