/*
 * Paints, encodes and muxes one recording into an MP4 or AVI file with libav. The public functions
 * fill or check a recipe and hand it to a Muxer, whose setUp makes the container, encoders and
 * streams and writes the header before encodeAll sends any packet. One SampleDrive supplies the
 * motion for the pictures, the sound and the metadata lines, so all tracks tell the same story.
 * For each second encodeAll writes the metadata first, then alternates pictures and sound, and
 * finally flushes the encoders and writes the trailer. The tracks share one packet, which
 * writePacket empties after each use.
 */
#include "SampleRecordingWriter.h"

#include "LibavHandles.h"
#include "RoadNoise.h"
#include "SampleScene.h"
#include "SampleSound.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The tx3g sample description every mov_text track needs (default style, one font).
const uint8_t kTextSampleEntry[] = {0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                                    0x00, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x12, 'f',  't',
                                    'a',  'b',  0x00, 0x01, 0x00, 0x01, 0x05, 'S',  'e',  'r',  'i',  'f'};

// BT.601 limited-range RGB -> YUV 4:2:0 in plain integer arithmetic: the same bytes on every
// CPU (swscale's SIMD paths differ between machines unless slowed down by its exact mode).
// Written so the compiler can vectorise it: separate rows, no aliasing, no clamping inside.
void lumaRow(const uint32_t *__restrict src, uint8_t *__restrict dst, int w)
{
    // Pixels are 32-bit with red in bits 16 to 23. The weights add up to 220, so white gives (220
    // * 255 + 128) >> 8 = 219, plus 16 = 235, and black gives 16. No result can leave a byte,
    // which is why no clamp is needed.
    for (int x = 0; x < w; ++x) {
        const uint32_t p = src[x];
        const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
        dst[x] = uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
    }
}

// Each output pair covers a 2x2 block taken from two neighbouring picture rows; `pairs` is half
// the picture width.
void chromaRow(const uint32_t *__restrict row0, const uint32_t *__restrict row1, uint8_t *__restrict u,
               uint8_t *__restrict v, int pairs)
{
    for (int x = 0; x < pairs; ++x) {
        const uint32_t a = row0[2 * x], b = row0[2 * x + 1], c = row1[2 * x], d = row1[2 * x + 1];
        // Averages the four pixels, with 2 added so that the shift rounds to nearest.
        const int r = int(((a >> 16) & 0xFF) + ((b >> 16) & 0xFF) + ((c >> 16) & 0xFF) + ((d >> 16) & 0xFF) + 2) >> 2;
        const int g = int(((a >> 8) & 0xFF) + ((b >> 8) & 0xFF) + ((c >> 8) & 0xFF) + ((d >> 8) & 0xFF) + 2) >> 2;
        const int bl = int((a & 0xFF) + (b & 0xFF) + (c & 0xFF) + (d & 0xFF) + 2) >> 2;
        // The weights of each row add up to zero, so any grey gives exactly 128. Pure blue gives
        // 112 + 128 = 240, the top of the limited range.
        u[x] = uint8_t(((-38 * r - 74 * g + 112 * bl + 128) >> 8) + 128);
        v[x] = uint8_t(((112 * r - 94 * g - 18 * bl + 128) >> 8) + 128);
    }
}

// Sizes must be even (every encoder here needs that for 4:2:0 anyway).
void toYuv420(const QImage &img, AVFrame *frame)
{
    // Rows are addressed through linesize, because libav may pad them beyond the picture width.
    const int w = img.width();
    const int h = img.height();
    for (int y = 0; y < h; ++y)
        lumaRow(reinterpret_cast<const uint32_t *>(img.constScanLine(y)),
                frame->data[0] + ptrdiff_t(y) * frame->linesize[0], w);
    for (int y = 0; y < h / 2; ++y)
        chromaRow(reinterpret_cast<const uint32_t *>(img.constScanLine(2 * y)),
                  reinterpret_cast<const uint32_t *>(img.constScanLine(2 * y + 1)),
                  frame->data[1] + ptrdiff_t(y) * frame->linesize[1],
                  frame->data[2] + ptrdiff_t(y) * frame->linesize[2], w / 2);
}

using CodecCtx = LibavHandles::Codec;
using Frame = LibavHandles::Frame;
using Packet = LibavHandles::Packet;

// Owns the container and closes its file on every way out, including a setUp that fails halfway.
// The streams belong to the container, so the AVStream pointers held elsewhere are not freed
// separately.
struct Output {
    AVFormatContext *fmt = nullptr;
    // Set only once avio_open has succeeded, so the destructor closes only a file that was opened.
    bool opened = false;
    ~Output()
    {
        if (fmt && opened)
            avio_closep(&fmt->pb);
        avformat_free_context(fmt);
    }
};

// Everything one picture track needs. The noise is built from the scene and declared after it, so
// it is destroyed first.
struct VideoChannel {
    CodecCtx codec;
    AVStream *stream = nullptr;
    Frame frame;
    std::unique_ptr<SampleScene> scene;
    std::unique_ptr<RoadNoise> noise;
};

// Writes exactly one recording: the sample and line counters start at 0 and are not reset, so a
// second file needs a new Muxer.
class Muxer {
public:
    Muxer(const QString &path, const RecordingRecipe &recipe) : m_path(path), m_recipe(recipe), m_drive(recipe.drive) {}

    bool run(QString *error)
    {
        if (!setUp()) {
            if (error)
                *error = m_error;
            return false;
        }
        if (!encodeAll()) {
            if (error)
                *error = m_error;
            return false;
        }
        return true;
    }

private:
    // Returns false so that callers can store the message and leave in one statement. A non-zero
    // code adds libav's own text for it.
    bool fail(const QString &what, int code = 0)
    {
        m_error = code ? what + ": " + LibavHandles::errorText(code) : what;
        return false;
    }

    // Picks the encoder from container and index: mpeg4 for AVI, the recipe's encoder for a front
    // MP4 track if one is named, and libx264 otherwise. A bitrate of 0 or less chooses constant
    // quality, or 400 kbit/s in AVI.
    bool openVideo(VideoChannel &ch, int index, QSize size, int bitrate)
    {
        const QByteArray name = m_recipe.avi                                     ? QByteArray("mpeg4")
                                : index == 0 && !m_recipe.frontEncoder.isEmpty() ? m_recipe.frontEncoder
                                                                                 : QByteArray("libx264");
        // FFmpeg builds without libx265 are common: say so instead of failing later.
        const AVCodec *codec = avcodec_find_encoder_by_name(name.constData());
        if (!codec)
            return fail(QStringLiteral("this FFmpeg has no %1 encoder").arg(QString::fromLatin1(name)));
        // Judged by the codec and not by its name, as the options and the stream tag below depend
        // on the format.
        const bool hevc = codec->id == AV_CODEC_ID_HEVC;
        ch.codec.reset(avcodec_alloc_context3(codec));
        AVCodecContext *c = ch.codec.get();
        if (!c)
            return fail(QStringLiteral("out of memory"));
        // Key frame distance in frames, at least one second: 30 fps with gopSeconds 2 gives 60,
        // and with 0 it gives 30.
        const int gopFrames = m_recipe.fps * std::max(m_recipe.gopSeconds, 1);
        c->width = size.width();
        c->height = size.height();
        // One tick per frame, so a frame's number serves directly as its pts.
        c->time_base = AVRational{1, m_recipe.fps};
        c->framerate = AVRational{m_recipe.fps, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = gopFrames;
        c->max_b_frames = 0;
        if (bitrate > 0)
            c->bit_rate = bitrate;
        // 0 leaves the thread count to the encoder.
        c->thread_count = std::max(m_recipe.encoderThreads, 0);
        c->flags |= AV_CODEC_FLAG_BITEXACT;
        // Must agree with lumaRow, which puts black at 16 and white at 235; otherwise players
        // would show the wrong contrast.
        c->color_range = AVCOL_RANGE_MPEG;
        // Containers such as MP4 keep the parameter sets in their header. The flag has to be set
        // before avcodec_open2, which then puts them in extradata.
        if (m_out.fmt->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary *opts = nullptr;
        // One GOP per second exactly: whole-second seeks land on key frames.
        const QByteArray gop =
            "keyint=" + QByteArray::number(gopFrames) + ":min-keyint=" + QByteArray::number(gopFrames) + ":scenecut=0";
        if (hevc) {
            av_dict_set(&opts, "preset", "ultrafast", 0);
            // No B-frames, as cameras record; the bit rate is an average the buffer model holds
            // to within a second (x265 writes no filler, so the picture noise must need it).
            // Two frames in flight: with one, x265 waits while the next pictures are painted.
            QByteArray params = gop + ":bframes=0:frame-threads=2:log-level=error";
            if (bitrate > 0) {
                // The context takes bits per second but x265's own options take kbit/s: 20000000
                // is passed on as 20000. A buffer equal to the rate holds one second.
                c->rc_max_rate = bitrate;
                c->rc_buffer_size = bitrate;
                params += ":vbv-maxrate=" + QByteArray::number(bitrate / 1000)
                          + ":vbv-bufsize=" + QByteArray::number(bitrate / 1000);
            } else {
                params += ":crf=28";
            }
            av_dict_set(&opts, "x265-params", params.constData(), 0);
        } else if (!m_recipe.avi) {
            av_dict_set(&opts, "preset", "ultrafast", 0);
            av_dict_set(&opts, "x264-params", gop.constData(), 0);
            // Without a bit rate the simple pictures need little: constant quality keeps files small.
            if (bitrate <= 0)
                av_dict_set(&opts, "crf", "23", 0);
            // With one, the stream keeps it exactly (filler data where the picture needs less), so
            // files have the size and read cost of a camera's.
            if (bitrate > 0) {
                // Equal minimum and maximum rates are what a constant bit rate needs; the buffer
                // holds one second of it.
                c->rc_max_rate = bitrate;
                c->rc_min_rate = bitrate;
                c->rc_buffer_size = bitrate;
                av_dict_set(&opts, "nal-hrd", "cbr", 0);
            }
        } else if (bitrate <= 0) {
            c->bit_rate = 400'000;
        }
        const int rc = avcodec_open2(c, codec, &opts);
        // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed before
        // the result is looked at, on success and failure alike.
        av_dict_free(&opts);
        if (rc < 0)
            return fail(QStringLiteral("cannot open the %1 encoder").arg(QString::fromLatin1(name)), rc);
        ch.stream = avformat_new_stream(m_out.fmt, nullptr);
        if (!ch.stream)
            return fail(QStringLiteral("out of memory"));
        // Only a wish: avformat_write_header may choose another time base, which is why drain
        // rescales each packet to the stream's.
        ch.stream->time_base = c->time_base;
        // Has to follow avcodec_open2, which fills in the extradata that is copied here.
        avcodec_parameters_from_context(ch.stream->codecpar, c);
        // Players (and other systems' MP4 readers) take H.265 in MP4 only as 'hvc1': parameter
        // sets in the header, none in the pictures.
        if (hevc)
            ch.stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
        ch.frame.reset(av_frame_alloc());
        ch.frame->format = c->pix_fmt;
        ch.frame->width = c->width;
        ch.frame->height = c->height;
        // Format and size must be set before this call, as they decide how large the planes are.
        if (av_frame_get_buffer(ch.frame.get(), 0) < 0)
            return fail(QStringLiteral("out of memory"));
        ch.scene = std::make_unique<SampleScene>(size, index);
        if (m_recipe.roadNoise)
            ch.noise = std::make_unique<RoadNoise>(*ch.scene);
        return true;
    }

    // Opens a mono encoder, MP3 for AVI and AAC for MP4, and adds its stream.
    bool openAudio()
    {
        const AVCodec *codec = avcodec_find_encoder_by_name(m_recipe.avi ? "libmp3lame" : "aac");
        if (!codec)
            return fail(QStringLiteral("no %1 encoder in libavcodec").arg(m_recipe.avi ? "MP3" : "AAC"));
        m_audio.reset(avcodec_alloc_context3(codec));
        AVCodecContext *c = m_audio.get();
        if (!c)
            return fail(QStringLiteral("out of memory"));
        // Planar float with one channel means that all samples lie in data[0], where
        // encodeAudioUntil writes them.
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->sample_rate = kSampleRate;
        av_channel_layout_default(&c->ch_layout, 1);
        c->bit_rate = 48'000;
        // One tick per sample, so the running sample count serves as pts.
        c->time_base = AVRational{1, kSampleRate};
        c->thread_count = 1;
        c->flags |= AV_CODEC_FLAG_BITEXACT;
        if (m_out.fmt->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int rc = avcodec_open2(c, codec, nullptr);
        if (rc < 0)
            return fail(QStringLiteral("cannot open the sound encoder"), rc);
        m_audioStream = avformat_new_stream(m_out.fmt, nullptr);
        if (!m_audioStream)
            return fail(QStringLiteral("out of memory"));
        m_audioStream->time_base = c->time_base;
        avcodec_parameters_from_context(m_audioStream->codecpar, c);
        // Only the empty frame; encodeAudioUntil gives it a new buffer for each chunk.
        m_audioFrame.reset(av_frame_alloc());
        return true;
    }

    // Text needs no encoder: the stream is described by hand and writeMetadataUntil builds its
    // packets.
    bool openMetadata()
    {
        m_metaStream = avformat_new_stream(m_out.fmt, nullptr);
        if (!m_metaStream)
            return fail(QStringLiteral("out of memory"));
        AVCodecParameters *par = m_metaStream->codecpar;
        par->codec_type = AVMEDIA_TYPE_SUBTITLE;
        par->codec_id = AV_CODEC_ID_MOV_TEXT;
        // Allocated with libav's allocator because the stream's parameters own it and free it with
        // the container. The extra zeroed bytes are the padding libav requires behind extradata;
        // they are not counted in extradata_size.
        par->extradata = static_cast<uint8_t *>(av_mallocz(sizeof kTextSampleEntry + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!par->extradata)
            return fail(QStringLiteral("out of memory"));
        std::copy(std::begin(kTextSampleEntry), std::end(kTextSampleEntry), par->extradata);
        par->extradata_size = int(sizeof kTextSampleEntry);
        // The mp4 muxer compares a text track's end with other tracks' times in their own units
        // and inserts an empty sample whenever theirs look later; a time scale finer than every
        // other track's keeps the lines of each second in one unbroken chunk.
        m_metaStream->time_base = AVRational{1, 90000};
        return true;
    }

    // The order matters: every stream must exist before the header is written. The file is opened
    // only after the encoders, so a missing encoder fails before anything at the path is touched.
    bool setUp()
    {
        const QByteArray file = QFile::encodeName(m_path);
        int rc = avformat_alloc_output_context2(&m_out.fmt, nullptr, m_recipe.avi ? "avi" : "mp4", file.constData());
        if (rc < 0 || !m_out.fmt)
            return fail(QStringLiteral("cannot make the container"), rc);
        // Keeps details that vary by library version out of the file, so the same recipe can give
        // the same bytes.
        m_out.fmt->flags |= AVFMT_FLAG_BITEXACT;
        // A channel count outside 1 to 2 is clamped. A rear-only file has a single track, whatever
        // `channels` says.
        m_video.resize(m_recipe.rearOnly ? 1 : size_t(std::clamp(m_recipe.channels, 1, 2)));
        // Index 1 makes this track a rear one for openVideo and the scene, though it sits first in
        // m_video.
        if (m_recipe.rearOnly && !openVideo(m_video[0], 1, m_recipe.rearSize, m_recipe.rearBitrate))
            return false;
        for (size_t i = 0; i < m_video.size() && !m_recipe.rearOnly; ++i) {
            if (!openVideo(m_video[i], int(i), i == 0 ? m_recipe.frontSize : m_recipe.rearSize,
                           i == 0 ? m_recipe.frontBitrate : m_recipe.rearBitrate))
                return false;
        }
        if (m_recipe.sound && !openAudio())
            return false;
        // AVI gets no text track; asking for metadata there is not an error.
        if (!m_recipe.avi && m_recipe.metadata && !openMetadata())
            return false;
        rc = avio_open(&m_out.fmt->pb, file.constData(), AVIO_FLAG_WRITE);
        if (rc < 0)
            return fail(QStringLiteral("cannot write %1").arg(m_path), rc);
        m_out.opened = true;
        // The start is local time, so it is converted to UTC first. The tag has to be in place
        // before the header is written.
        if (m_recipe.creationTime && !m_recipe.avi) {
            const QByteArray when = m_drive.plan().start.toUTC().toString(Qt::ISODateWithMs).toLatin1();
            av_dict_set(&m_out.fmt->metadata, "creation_time", when.constData(), 0);
        }
        rc = avformat_write_header(m_out.fmt, nullptr);
        if (rc < 0)
            return fail(QStringLiteral("cannot write the header"), rc);
        m_packet.reset(av_packet_alloc());
        if (m_recipe.sound)
            m_sound = std::make_unique<SampleSound>(m_drive, kSampleRate);
        return true;
    }

    // Moves every finished packet from the encoder to the file. EAGAIN means it wants more input
    // and EOF that a flush is complete, so both are a normal end.
    bool drain(AVCodecContext *c, AVStream *st)
    {
        for (;;) {
            int rc = avcodec_receive_packet(c, m_packet.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return fail(QStringLiteral("encoding failed"), rc);
            // AVI keeps no sound times: the muxer would shift every stream by the MP3 encoder's
            // lead-in and pad the video with empty frames. Start the sound at 0 instead.
            if (m_recipe.avi && c->codec_type == AVMEDIA_TYPE_AUDIO && c->initial_padding > 0) {
                // The padding is counted in samples, the encoder's time base, so it is added
                // before the rescaling: with a padding of 1105, a packet stamped -1105 moves to 0.
                m_packet->pts += c->initial_padding;
                m_packet->dts += c->initial_padding;
            }
            av_packet_rescale_ts(m_packet.get(), c->time_base, st->time_base);
            m_packet->stream_index = st->index;
            if (!writePacket())
                return false;
        }
    }

    // MP4 packets go out in the order made: the lines of each second are written together
    // before its pictures, so they form one chunk, as a camera buffers them, and a reader of the
    // metadata skips a second of video between reads. AVI needs the muxer's interleaving.
    bool writePacket()
    {
        const int rc = m_recipe.avi ? av_interleaved_write_frame(m_out.fmt, m_packet.get())
                                    : av_write_frame(m_out.fmt, m_packet.get());
        // av_write_frame leaves the data with the caller while the interleaving call takes it
        // over; unreferencing is right after both and leaves the packet empty for the next user,
        // even after a failure.
        av_packet_unref(m_packet.get());
        if (rc < 0)
            return fail(QStringLiteral("cannot write %1").arg(m_path), rc);
        return true;
    }

    // Paints, converts and encodes one picture of one track. The distance depends only on the
    // frame number, so front and rear show the car at the same place.
    bool encodeVideo(VideoChannel &ch, int frame, const QString &dateTime, const QString &speed)
    {
        const double t = double(frame) / m_recipe.fps;
        const double distance = m_drive.distanceAt(t);
        const QImage &img = ch.scene->render(frame, distance, dateTime, speed);
        // The encoder may still hold the previous picture's buffer. This gives the frame a buffer
        // of its own in that case, so that painting does not alter a picture being encoded.
        if (av_frame_make_writable(ch.frame.get()) < 0)
            return fail(QStringLiteral("out of memory"));
        toYuv420(img, ch.frame.get());
        // Applied after the conversion and to the luma plane only; the colour planes stay as
        // converted.
        if (ch.noise)
            ch.noise->apply(ch.frame->data[0], ch.frame->linesize[0], frame, distance);
        ch.frame->pts = frame;
        const int rc = avcodec_send_frame(ch.codec.get(), ch.frame.get());
        if (rc < 0)
            return fail(QStringLiteral("encoding failed"), rc);
        return drain(ch.codec.get(), ch.stream);
    }

    // Encodes whole chunks until at least `samples` samples are in, so it may run ahead by less
    // than one chunk. With 1024-sample chunks at 30 fps, the targets 735, 1470, 2205 and 2940 lead
    // to 1024, 2048, 3072 and again 3072.
    bool encodeAudioUntil(int64_t samples)
    {
        AVCodecContext *c = m_audio.get();
        const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
        // Tells whether the encoder takes a short final chunk. If so, 10 s of sound (220500
        // samples) end with a chunk of 340 after 215 full ones; if not, the last chunk is full and
        // runs past the end.
        const bool smallLast = codecCaps(c) & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        while (m_audioSamples < samples) {
            int n = frameSize;
            if (m_audioSamples + n > m_totalSamples && smallLast)
                n = int(m_totalSamples - m_audioSamples);
            AVFrame *f = m_audioFrame.get();
            // Drops the reference to the last buffer instead of reusing it, since the encoder may
            // still be reading it. This also clears the fields, so they are all set again.
            av_frame_unref(f);
            f->format = c->sample_fmt;
            f->sample_rate = c->sample_rate;
            f->nb_samples = n;
            av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
            if (av_frame_get_buffer(f, 0) < 0)
                return fail(QStringLiteral("out of memory"));
            // The sound is made in sequence, so each chunk continues where the one before ended.
            m_sound->next(reinterpret_cast<float *>(f->data[0]), n);
            f->pts = m_audioSamples;
            m_audioSamples += n;
            const int rc = avcodec_send_frame(c, f);
            if (rc < 0)
                return fail(QStringLiteral("encoding failed"), rc);
            if (!drain(c, m_audioStream))
                return false;
        }
        return true;
    }

    static int codecCaps(const AVCodecContext *c) { return c->codec ? c->codec->capabilities : 0; }

    // Writes the lines stamped before `ms` that are not yet written; m_metaIndex remembers the
    // place between calls.
    bool writeMetadataUntil(qint64 ms)
    {
        const auto &lines = m_drive.lines();
        const qint64 endMs = qint64(m_drive.plan().durationSeconds) * 1000;
        while (m_metaIndex < lines.size() && lines[m_metaIndex].ms < ms) {
            const SampleLine &line = lines[m_metaIndex];
            // Each line lasts until the next one, so the reading at 0 ms lasts 50 ms, up to the
            // GPS sentence. The last line lasts to the end of the recording, and at least 1 ms.
            const qint64 next =
                m_metaIndex + 1 < lines.size() ? lines[m_metaIndex + 1].ms : std::max(endMs, line.ms + 1);
            ++m_metaIndex;
            const int size = int(line.bytes.size()) + 2;
            if (av_new_packet(m_packet.get(), size) < 0)
                return fail(QStringLiteral("out of memory"));
            // A text sample starts with its length as two bytes, high byte first: a 38-byte
            // reading gets 00 26 and makes a 40-byte packet.
            m_packet->data[0] = uint8_t(line.bytes.size() >> 8);
            m_packet->data[1] = uint8_t(line.bytes.size() & 0xFF);
            std::copy(line.bytes.begin(), line.bytes.end(), m_packet->data + 2);
            m_packet->pts = m_packet->dts = line.ms;
            // Back to back: a gap would make the muxer insert an empty sample.
            m_packet->duration = next - line.ms;
            // Each line can be read without the ones before it, so every sample is a valid place
            // to seek to.
            m_packet->flags |= AV_PKT_FLAG_KEY;
            // Line times are in milliseconds; at a time base of 1/90000, 50 ms becomes 4500.
            av_packet_rescale_ts(m_packet.get(), AVRational{1, 1000}, m_metaStream->time_base);
            m_packet->stream_index = m_metaStream->index;
            if (!writePacket())
                return false;
        }
        return true;
    }

    // Expects a successful setUp. The whole recording passes through here in file order, and the
    // first failure ends it.
    bool encodeAll()
    {
        const int seconds = m_drive.plan().durationSeconds;
        const int frames = seconds * m_recipe.fps;
        m_totalSamples = int64_t(seconds) * kSampleRate;
        const QDateTime start = m_drive.plan().start;
        const auto &route = m_drive.route();
        int textSecond = -1;
        QString dateTime;
        QString speed;
        for (int i = 0; i < frames; ++i) {
            const int second = i / m_recipe.fps;
            // The caption changes once a second, so its text is built only then. The route has one
            // point per second, and i stays below seconds * fps, so the index is in range.
            if (second != textSecond) {
                textSecond = second;
                dateTime = start.addSecs(second).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
                const RoutePoint &r = route[size_t(second)];
                // The decimals are cut off, not rounded: 37.966 shows as 37. Without a fix the
                // caption shows dashes.
                speed = r.valid ? QStringLiteral("%1 KM/H").arg(int(r.speedKmh)) : QStringLiteral("--- KM/H");
            }
            // On the first frame of a second this writes all of that second's lines, for second 0
            // those before 1000 ms.
            if (i % m_recipe.fps == 0 && m_metaStream && !writeMetadataUntil(qint64(second + 1) * 1000))
                return false;
            for (VideoChannel &ch : m_video) {
                if (!encodeVideo(ch, i, dateTime, speed))
                    return false;
            }
            // Sound follows the pictures frame by frame, which keeps both tracks close together in
            // the file. Multiplying before dividing keeps rounding from adding up over the frames.
            if (m_audio && !encodeAudioUntil(int64_t(i + 1) * kSampleRate / m_recipe.fps))
                return false;
        }
        if (m_audio && !encodeAudioUntil(m_totalSamples))
            return false;
        if (m_metaStream && !writeMetadataUntil(std::numeric_limits<qint64>::max()))
            return false;
        for (VideoChannel &ch : m_video) {
            // A null frame tells the encoder that no more input follows; it then hands out the
            // pictures it still holds. Without this the end of the recording could be missing.
            avcodec_send_frame(ch.codec.get(), nullptr);
            if (!drain(ch.codec.get(), ch.stream))
                return false;
        }
        if (m_audio) {
            avcodec_send_frame(m_audio.get(), nullptr);
            if (!drain(m_audio.get(), m_audioStream))
                return false;
        }
        // Must come after the last packet: for MP4 this writes the index, without which the file
        // cannot be played.
        const int rc = av_write_trailer(m_out.fmt);
        if (rc < 0)
            return fail(QStringLiteral("cannot finish %1").arg(m_path), rc);
        return true;
    }

    static constexpr int kSampleRate = 22050;

    QString m_path;
    RecordingRecipe m_recipe;
    SampleDrive m_drive;
    QString m_error;
    // Owns the streams that the raw AVStream pointers in this class and in VideoChannel refer to.
    Output m_out;
    std::vector<VideoChannel> m_video;
    CodecCtx m_audio;
    AVStream *m_audioStream = nullptr;
    Frame m_audioFrame;
    std::unique_ptr<SampleSound> m_sound;
    // Samples handed to the encoder so far, which is also the pts of the next chunk.
    int64_t m_audioSamples = 0;
    int64_t m_totalSamples = 0;
    // Null when the recording has no text track; encodeAll tests it before writing lines.
    AVStream *m_metaStream = nullptr;
    size_t m_metaIndex = 0;
    // Shared by all tracks, so it has to be filled and written before another track uses it.
    Packet m_packet;
};

}  // namespace

// Refuses a recipe without length, frame rate or picture size before any file is made. The front
// size has to be set even for a rear-only file. `error` may be null and is set only on failure.
bool SampleRecordingWriter::write(const QString &path, const RecordingRecipe &recipe, QString *error)
{
    if (recipe.drive.durationSeconds <= 0 || recipe.fps <= 0 || recipe.frontSize.isEmpty()
        || (recipe.channels > 1 && recipe.rearSize.isEmpty())) {
        if (error)
            *error = QStringLiteral("nothing to write");
        return false;
    }
    Muxer muxer(path, recipe);
    return muxer.run(error);
}

bool SampleRecordingWriter::writeSmall(const QString &path, int durationSeconds, int channels, QString *error)
{
    RecordingRecipe recipe;
    // 09:00:00 is where the drive clock is 0, so the car stands still for the first 8 s of these
    // files.
    recipe.drive.start = QDateTime(QDate(2024, 5, 21), QTime(9, 0, 0));
    recipe.drive.durationSeconds = durationSeconds;
    // The impact needs a second with index 1, which a one-second recording lacks; -1 then means
    // none.
    recipe.drive.impactSecond = durationSeconds > 1 ? 1 : -1;
    recipe.channels = channels;
    recipe.frontSize = QSize(320, 180);
    recipe.rearSize = QSize(160, 120);
    return write(path, recipe, error);
}

// Makes one half of a front and rear pair; calling it twice with the same recipe gives two files
// of the same drive. The recipe is a copy, so the changes below do not reach the caller. Returns
// the path, or an empty string on failure.
QString SampleRecordingWriter::writeCameraFile(const QString &folder, RecordingRecipe recipe, bool rear, QString *error)
{
    recipe.channels = 1;
    recipe.rearOnly = rear;
    // Sound and metadata go into the front file only.
    recipe.sound = !rear;
    recipe.metadata = !rear;
    // A front file starting on 21 May 2024 at 09:00:00 is named 20240521_090000_NF.mp4, and its
    // rear partner ends in NR.mp4.
    const QString name = recipe.drive.start.toString(QStringLiteral("yyyyMMdd_HHmmss_N")) + (rear ? u'R' : u'F')
                         + QStringLiteral(".mp4");
    const QString path = QDir(folder).filePath(name);
    return write(path, recipe, error) ? path : QString();
}
