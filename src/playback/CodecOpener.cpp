/*
 * Finds, sets up and opens a decoder in that order, and hands out the context only if each step
 * succeeds.
 */
#include "CodecOpener.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

AVCodecContext *CodecOpener::open(const AVStream *stream, int threads)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext *context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    if (avcodec_parameters_to_context(context, stream->codecpar) >= 0) {
        // The codec parameters do not carry the time base, so it is set separately.
        context->pkt_timebase = stream->time_base;
        if (threads > 0) {
            context->thread_count = threads;
            context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        }
        if (avcodec_open2(context, codec, nullptr) >= 0)
            return context;
    }
    // Reached when either copying the parameters or opening fails; the half-made context is freed
    // here.
    avcodec_free_context(&context);
    return nullptr;
}
