#pragma once

struct AVCodecContext;
struct AVStream;

// Opens the decoder of a stream with the stream's parameters and time base, as the sound and
// the video decoders both need it. The caller's thread; no shared state.
class CodecOpener {
public:
    // A decoder context ready for `stream` (the caller frees it with avcodec_free_context), or
    // null when there is no decoder for the stream or it cannot be opened. `threads` > 0 asks
    // for that many frame and slice threads.
    static AVCodecContext *open(const AVStream *stream, int threads = 0);
};
