#pragma once

// Tests' own look into media files through libav: a file opened with its streams probed, and a
// stream's decoder.
#include "LibavHandles.h"

#include <QFile>
#include <QImage>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <functional>
#include <memory>

namespace testsupport {

struct FormatCloser {
    void operator()(AVFormatContext *f) const { avformat_close_input(&f); }
};
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;

// Null when the file cannot be opened or its streams read.
inline Format openMedia(const QString &path)
{
    AVFormatContext *f = nullptr;
    if (avformat_open_input(&f, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return nullptr;
    Format format(f);
    if (avformat_find_stream_info(f, nullptr) < 0)
        return nullptr;
    return format;
}

// The stream's decoder, opened; null when there is none.
inline LibavHandles::Codec openDecoder(const AVStream *stream)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    LibavHandles::Codec c(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!c || avcodec_parameters_to_context(c.get(), stream->codecpar) < 0
        || avcodec_open2(c.get(), codec, nullptr) < 0)
        return nullptr;
    return c;
}

// Decodes stream `stream` of `format` in order, handing each picture (and the same as an RGB32
// image of its size) to `picture` until it returns false or the stream ends.
inline void decodePictures(AVFormatContext *format, int stream,
                           const std::function<bool(const AVFrame &, const QImage &)> &picture)
{
    const LibavHandles::Codec decoder = openDecoder(format->streams[stream]);
    if (!decoder)
        return;
    const LibavHandles::Packet packet(av_packet_alloc());
    const LibavHandles::Frame frame(av_frame_alloc());
    bool more = true;
    const auto take = [&] {
        while (more && avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            QImage image(frame->width, frame->height, QImage::Format_RGB32);
            SwsContext *sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                             frame->height, AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
            uint8_t *dst[1] = {image.bits()};
            const int stride[1] = {int(image.bytesPerLine())};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
            sws_freeContext(sws);
            more = picture(*frame, image);
        }
    };
    while (more && av_read_frame(format, packet.get()) >= 0) {
        if (packet->stream_index == stream)
            avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        take();
    }
    avcodec_send_packet(decoder.get(), nullptr);
    take();
}

}  // namespace testsupport
