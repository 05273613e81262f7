#pragma once

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <memory>

// Owning handles for the libav objects that code using libav directly keeps (the clip writers,
// the sample generator), and libav's words for an error code. Any thread.
class LibavHandles {
public:
    struct FrameFree {
        void operator()(AVFrame *f) const { av_frame_free(&f); }
    };
    struct PacketFree {
        void operator()(AVPacket *p) const { av_packet_free(&p); }
    };
    struct CodecFree {
        void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
    };
    using Frame = std::unique_ptr<AVFrame, FrameFree>;
    using Packet = std::unique_ptr<AVPacket, PacketFree>;
    using Codec = std::unique_ptr<AVCodecContext, CodecFree>;

    static QString errorText(int code);
};
