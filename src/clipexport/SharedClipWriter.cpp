/*
 * Re-encodes a span into one H.264 and AAC MP4, with the rear picture inset at the bottom right
 * and a caption band below. run() opens every piece, takes sizes and formats from the first, opens
 * the output, then writes the pieces in order and flushes. The front picture drives the work: for
 * each one the inset and band are brought up to date, the whole is composed and encoded, and sound
 * is pumped to the same moment. Video and sound keep separate clocks that run on across pieces. A
 * step that fails stores its reason in m_failure and returns false.
 */
#include "SharedClipWriter.h"

#include "CaptionBand.h"
#include "ClipPieceInput.h"
#include "LibavHandles.h"

#include "RecordingName.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QThread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace {

// Wider front pictures are scaled down to this width; narrower ones keep their own, since setUp()
// takes the smaller of the two.
constexpr int kMaxWidth = 1920;
constexpr AVRational kVideoTimeBase{1, 90000};
// A piece whose pictures end this much before its end mark was cut short.
constexpr double kShortTolerance = 0.25;

// Rounds down to an even number, and never below 2: 77.14 gives 76, 1080.5 gives 1080, 0.9 gives
// 2. The 4:2:0 pictures have chroma planes of half width and half height, so odd sizes or
// positions would not line up.
int even(double v)
{
    return std::max(2, int(v) & ~1);
}

using FramePtr = LibavHandles::Frame;
using PacketPtr = LibavHandles::Packet;
using CodecPtr = LibavHandles::Codec;

// The whole export: the encoders and the muxer, the composed picture, and the clocks that keep
// the pieces joined.
class Export {
public:
    // The span and the progress object are held by reference, so both must outlive the job; the
    // path is copied.
    Export(const ClipSpan &span, const QString &outPath, int languageIndex, const ClipProgress &progress)
        : m_span(span), m_outPath(outPath), m_language(languageIndex), m_progress(progress)
    {
    }
    // Cleans up after every way out of run(). The file is closed before the muxer context that
    // holds its handle is freed. After a successful finish() that handle is already null, so it is
    // not closed twice.
    ~Export()
    {
        if (m_out) {
            if (m_out->pb)
                avio_closep(&m_out->pb);
            avformat_free_context(m_out);
        }
        sws_freeContext(m_frontSws);
        sws_freeContext(m_rearSws);
        swr_free(&m_swr);
        if (m_fifo)
            av_audio_fifo_free(m_fifo);
    }

    ClipResult run()
    {
        if (m_span.isEmpty())
            return ClipResult::failed(ClipError::BadSpan);
        // Every piece must open before anything is written; each stays open for its turn.
        bool anyRear = false;
        std::vector<std::unique_ptr<ClipPieceInput>> inputs;
        for (size_t i = 0; i < m_span.pieces.size(); ++i) {
            auto in = std::make_unique<ClipPieceInput>();
            QString why;
            const ClipPiece &piece = m_span.pieces[i];
            if (!in->open(piece.path, &why, piece.rear, piece.rearOffsetSeconds))
                return ClipResult::failed(ClipError::CannotRead, why);
            // Pictures expected in the whole clip, used for the progress fraction: 10 seconds at
            // 30 pictures a second add 300. Each piece adds at least 1, so the later division
            // never has a zero divisor.
            m_due += std::max<int64_t>(1, std::llround((piece.to - piece.from) * in->frameRate()));
            anyRear = anyRear || in->has(ClipPieceInput::Rear);
            // Only the first piece sets sizes, picture rate and sound format. Later pieces are
            // scaled and resampled to fit them.
            if (i == 0 && !setUp(*in))
                return m_failure;
            inputs.push_back(std::move(in));
        }
        // setUp() reserves an inset even when the first piece has no rear stream, because a later
        // one may have it. Once all pieces are known to lack it, an invalid size turns off the
        // inset in openOutput(), scaleRear() and compose().
        if (!anyRear)
            m_insetSize = QSize();
        if (!openOutput())
            return m_failure;
        // Clip time at which the current piece begins. It grows by the marked length, not by the
        // pictures written, so frame rounding does not add up over joins: pieces 10 to 15 and 0 to
        // 20 start at 0 and 5.
        double offset = 0;
        for (size_t i = 0; i < m_span.pieces.size(); ++i) {
            const ClipPiece &piece = m_span.pieces[i];
            if (!writePiece(piece, *inputs[i], offset))
                return m_failure;
            inputs[i].reset();  // its decoders' pictures are not needed again
            offset += piece.to - piece.from;
        }
        if (!finish())
            return m_failure;
        ClipResult ok;
        ok.path = m_outPath;
        return ok;
    }

private:
    // Returns false so that a step can record its reason and leave in one statement; run() then
    // hands m_failure to the caller.
    bool fail(ClipError error, const QString &detail)
    {
        m_failure = ClipResult::failed(error, detail);
        return false;
    }
    bool failWrite(int code)
    {
        m_failure = ClipResult::writeFailed(code, m_outPath);
        return false;
    }

    // Sizes and formats from the first piece.
    bool setUp(ClipPieceInput &in)
    {
        const AVCodecParameters *front = in.stream(ClipPieceInput::Front)->codecpar;
        if (front->width <= 0 || front->height <= 0)
            return fail(ClipError::CannotRead, m_span.pieces.front().path);
        const int width = even(std::min(front->width, kMaxWidth));
        // Keeps the front picture's shape: 2560x1440 becomes 1920 wide and 1440 * 1920 / 2560 =
        // 1080 high. The added 0.5 keeps a result just under a whole number from losing two rows
        // in even().
        m_pictureSize = QSize(width, even(double(front->height) * width / front->width + 0.5));
        // The band is a fourteenth of the picture height but at least 24 rows: 1080 gives 77.14,
        // so 76, and the encoded picture is 1156 high.
        m_bandHeight = even(std::max(24.0, m_pictureSize.height() / 14.0));
        const int insetWidth = even(width / 4.0);
        if (in.has(ClipPieceInput::Rear)) {
            const AVCodecParameters *rear = in.stream(ClipPieceInput::Rear)->codecpar;
            // A rear stream that states no size gets a 4:3 inset.
            const double aspect = rear->width > 0 && rear->height > 0 ? double(rear->height) / rear->width : 0.75;
            m_insetSize = QSize(insetWidth, even(insetWidth * aspect + 0.5));
        } else {
            m_insetSize = QSize(insetWidth, even(insetWidth * 9.0 / 16.0 + 0.5));
        }
        m_frameRate = in.frameRate();
        // If the first piece has no sound, m_sampleRate stays 0, no sound encoder is made, and the
        // clip is silent whatever later pieces hold.
        if (in.has(ClipPieceInput::Sound)) {
            const AVCodecContext *sound = in.codec(ClipPieceInput::Sound);
            m_sampleRate = sound->sample_rate > 0 ? sound->sample_rate : 48000;
            // The encoder gets mono or stereo; a source with more channels is mixed down by the
            // converter made in startSound().
            m_channels = std::clamp(sound->ch_layout.nb_channels, 1, 2);
        }
        return true;
    }

    bool openOutput()
    {
        const QByteArray path = QFile::encodeName(m_outPath);
        int rc = avformat_alloc_output_context2(&m_out, nullptr, "mp4", path.constData());
        if (rc < 0)
            return failWrite(rc);

        // Asked for by name because the preset and crf options below belong to this encoder.
        const AVCodec *h264 = avcodec_find_encoder_by_name("libx264");
        if (!h264)
            return fail(ClipError::CannotWrite, QStringLiteral("libx264 is missing"));
        m_video.reset(avcodec_alloc_context3(h264));
        AVCodecContext *v = m_video.get();
        v->width = m_pictureSize.width();
        v->height = m_pictureSize.height() + m_bandHeight;
        v->pix_fmt = AV_PIX_FMT_YUV420P;
        v->time_base = kVideoTimeBase;
        v->framerate = av_d2q(m_frameRate, 1000);
        // At most two seconds between key frames, so 60 pictures at 30 a second; this bounds how
        // far a player must decode after a seek.
        v->gop_size = int(std::lround(m_frameRate * 2));
        v->thread_count = 0;
        v->sample_aspect_ratio = AVRational{1, 1};
        // MP4 keeps the codec headers in the file header rather than in the packets. The flag must
        // be set before the encoder opens, so that the headers exist when the parameters are
        // copied to the stream below.
        v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary *opts = nullptr;
        av_dict_set(&opts, "preset", "veryfast", 0);
        av_dict_set(&opts, "crf", "23", 0);
        av_dict_set(&opts, "profile", "high", 0);
        rc = avcodec_open2(v, h264, &opts);
        av_dict_free(&opts);
        if (rc < 0)
            return fail(ClipError::CannotWrite, QStringLiteral("libx264: ") + LibavHandles::errorText(rc));
        m_videoStream = avformat_new_stream(m_out, nullptr);
        avcodec_parameters_from_context(m_videoStream->codecpar, v);
        m_videoStream->time_base = kVideoTimeBase;
        m_videoStream->avg_frame_rate = v->framerate;

        if (m_sampleRate > 0) {
            const AVCodec *aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
            m_audio.reset(aac ? avcodec_alloc_context3(aac) : nullptr);
            if (!m_audio)
                return fail(ClipError::CannotWrite, QStringLiteral("no AAC encoder"));
            AVCodecContext *a = m_audio.get();
            a->sample_fmt = AV_SAMPLE_FMT_FLTP;
            a->sample_rate = m_sampleRate;
            av_channel_layout_default(&a->ch_layout, m_channels);
            a->bit_rate = 64000 * m_channels;
            // One tick per sample, so sound timestamps are plain sample counts.
            a->time_base = AVRational{1, m_sampleRate};
            a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            rc = avcodec_open2(a, aac, nullptr);
            if (rc < 0)
                return fail(ClipError::CannotWrite, QStringLiteral("aac: ") + LibavHandles::errorText(rc));
            m_audioStream = avformat_new_stream(m_out, nullptr);
            avcodec_parameters_from_context(m_audioStream->codecpar, a);
            m_audioStream->time_base = a->time_base;
            // Room for four encoder frames to begin with; the queue grows by itself when more is
            // written.
            m_fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, m_channels, a->frame_size * 4);
            m_audioFrame.reset(av_frame_alloc());
        }

        rc = avio_open(&m_out->pb, path.constData(), AVIO_FLAG_WRITE);
        if (rc < 0)
            return failWrite(rc);
        AVDictionary *muxOpts = nullptr;
        // Moves the index to the front of the file when the trailer is written, so that playback
        // can start before the whole file has been fetched.
        av_dict_set(&muxOpts, "movflags", "+faststart", 0);
        // The muxer may replace the streams' time bases here, which is why drain() rescales each
        // packet instead of relying on the values set above.
        rc = avformat_write_header(m_out, &muxOpts);
        av_dict_free(&muxOpts);
        if (rc < 0)
            return failWrite(rc);

        m_picture.reset(av_frame_alloc());
        m_picture->format = AV_PIX_FMT_YUV420P;
        m_picture->width = v->width;
        m_picture->height = v->height;
        m_inset.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
        if (av_frame_get_buffer(m_picture.get(), 0) < 0 || !m_band.allocate(v->width, m_bandHeight, m_language))
            return fail(ClipError::CannotWrite, QStringLiteral("out of memory"));
        if (m_insetSize.isValid()) {
            m_inset->format = AV_PIX_FMT_YUV420P;
            m_inset->width = m_insetSize.width();
            m_inset->height = m_insetSize.height();
            if (av_frame_get_buffer(m_inset.get(), 0) < 0)
                return fail(ClipError::CannotWrite, QStringLiteral("out of memory"));
            // The inset stays black until the first rear picture is scaled into it.
            fillBlack(m_inset.get());
        }
        return true;
    }

    static void fillBlack(AVFrame *f)
    {
        // Black in limited-range YUV is 16 for luma and 128 for both chroma planes. Rows are
        // addressed through linesize because it can be larger than the visible width.
        for (int p = 0; p < 3; ++p) {
            const int h = p == 0 ? f->height : f->height / 2;
            for (int y = 0; y < h; ++y)
                std::fill_n(f->data[p] + ptrdiff_t(y) * f->linesize[p], p == 0 ? f->width : f->width / 2,
                            uint8_t(p == 0 ? 16 : 128));
        }
    }

    bool writePiece(const ClipPiece &piece, ClipPieceInput &in, double offset)
    {
        // An open file reads on after its name is gone: only the name tells it was removed.
        if (!QFileInfo::exists(piece.path))
            return fail(ClipError::SourceChanged, piece.path);
        TelemetryTrack track;
        TrackFileLoader::load(piece.path, track);
        const QDateTime start = RecordingName::startTime(QFileInfo(piece.path).fileName());
        // Seeks a millisecond early so that rounding cannot skip a picture lying exactly on the
        // mark; pictures that come too early are dropped in the loop.
        in.seek(std::max(0.0, piece.from - 0.001));
        if (!startSound(in))
            return false;

        const double frameSeconds = 1.0 / in.frameRate();
        // A quarter of a frame absorbs timestamp jitter at the marks, about 8.3 ms at 30 pictures
        // a second.
        const double eps = frameSeconds / 4;
        FramePtr frame(av_frame_alloc());
        FramePtr rearNext(av_frame_alloc());
        bool rearPending = false;
        bool rearEnded = !in.has(ClipPieceInput::Rear);
        double lastEnd = piece.from;
        int second = -1;
        for (;;) {
            if (m_progress.cancelled())
                return fail(ClipError::Cancelled, {});
            // The end of the stream and a read error both end the loop here; readFailed() tells
            // them apart afterwards.
            if (in.nextFrame(ClipPieceInput::Front, frame.get()) < 0)
                break;
            const double t = in.seconds(ClipPieceInput::Front, frame->best_effort_timestamp);
            const double duration = frameSeconds;
            // With an end mark of 20 and 30 pictures a second, a picture at 19.995 is past 19.9917
            // and is left out, so it does not show for a sliver of time at the join.
            if (t >= piece.to - eps)
                break;
            // Drops pictures over by the start mark. With a mark of 10, one at 9.97 ends at 10.003
            // and is skipped, while one at 9.98 ends at 10.013 and is kept, its clip time raised
            // to the start of the piece.
            if (t + duration <= piece.from + eps) {
                av_frame_unref(frame.get());
                continue;
            }
            lastEnd = t + duration;
            // The rear picture shown with this one: the last that started by then.
            while (!rearEnded) {
                // rearNext holds a decoded rear picture that is not due yet, and it waits there
                // across front pictures. For a front picture at 1.000, rear ones at 0.97 and 1.004
                // are scaled in turn, the later replacing the earlier, and one at 1.04 stays
                // pending. After the rear stream ends, its last picture remains in the inset.
                if (rearPending) {
                    const double rt = in.seconds(ClipPieceInput::Rear, rearNext->best_effort_timestamp);
                    if (rt > t + eps)
                        break;
                    scaleRear(rearNext.get());
                    av_frame_unref(rearNext.get());
                    rearPending = false;
                }
                rearPending = in.nextFrame(ClipPieceInput::Rear, rearNext.get()) == 0;
                rearEnded = !rearPending;
            }
            // Whole second within the recording, not within the clip. The small addition makes a
            // picture at 4.995 count as second 5.
            const int s = std::max(0, int(std::floor(t + eps)));
            // The band is redrawn only when the second changes; starting from -1 forces a drawing
            // for the first picture of each piece. The check for a removed source runs at the same
            // pace.
            if (s != second) {
                second = s;
                if (!QFileInfo::exists(piece.path))
                    return fail(ClipError::SourceChanged, piece.path);
                m_band.draw(start, track, second);
            }
            if (!compose(frame.get()))
                return false;
            av_frame_unref(frame.get());
            // Moves recording time to clip time: in a piece from 10 that starts at clip time 5, a
            // picture at 12 lands at 7, which is 630000 ticks.
            const double clipTime = t - piece.from + offset;
            int64_t pts = std::llround(std::max(0.0, clipTime) / av_q2d(kVideoTimeBase));
            // Timestamps must rise strictly, or the encoder and muxer would refuse or misorder
            // pictures. m_lastPts carries over from piece to piece, so this holds at joins too,
            // where a clash moves the new picture one tick later.
            if (pts <= m_lastPts)
                pts = m_lastPts + 1;
            m_lastPts = pts;
            m_picture->pts = pts;
            if (!encodeVideo(m_picture.get()))
                return false;
            // Sound follows picture by picture to the end of the one just encoded, so the muxer
            // has little to hold back while it interleaves the two streams.
            if (!pumpSound(in, piece, offset, clipTime + duration))
                return false;
            ++m_written;
            // The expected count is an estimate, so the fraction is capped at 1. Reports come in
            // steps of at least 0.2 percent to spare the receiver a call per picture.
            const double fraction = std::min(1.0, double(m_written) / double(m_due));
            if (fraction - m_reported >= 0.002 || fraction >= 1.0) {
                m_reported = fraction;
                m_progress.report(fraction);
            }
        }
        // The tolerance is the larger of 0.25 s and two frames: 0.25 at 30 pictures a second, 0.4
        // at 5. As lastEnd begins at the start mark, a piece longer than this that gave no picture
        // fails as well.
        if (in.readFailed() || lastEnd < piece.to - std::max(kShortTolerance, 2 * frameSeconds)
            || !QFileInfo::exists(piece.path))
            return fail(ClipError::SourceChanged, piece.path);
        // Brings the sound to the exact end of the piece, with silence for whatever is missing,
        // before the next piece begins.
        return pumpSound(in, piece, offset, offset + piece.to - piece.from);
    }

    void scaleRear(const AVFrame *f)
    {
        if (!m_insetSize.isValid())
            return;
        // The converter is reused while the source size and format stay the same, and rebuilt when
        // a piece brings different ones.
        m_rearSws =
            sws_getCachedContext(m_rearSws, f->width, f->height, AVPixelFormat(f->format), m_insetSize.width(),
                                 m_insetSize.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (m_rearSws)
            sws_scale(m_rearSws, f->data, f->linesize, 0, f->height, m_inset->data, m_inset->linesize);
    }

    bool compose(const AVFrame *front)
    {
        // The encoder may still hold a reference to the previous picture's buffer. This gives a
        // private copy in that case; drawing straight into a shared buffer would alter a picture
        // waiting to be encoded.
        if (av_frame_make_writable(m_picture.get()) < 0)
            return fail(ClipError::CannotWrite, QStringLiteral("out of memory"));
        AVFrame *out = m_picture.get();
        const int w = m_pictureSize.width();
        const int h = m_pictureSize.height();
        // A front picture of the right size and format is copied without scaling. Either way only
        // the top h rows are written; the rows below belong to the band.
        if (front->width == w && front->height == h && front->format == AV_PIX_FMT_YUV420P) {
            av_image_copy(out->data, out->linesize, const_cast<const uint8_t **>(front->data), front->linesize,
                          AV_PIX_FMT_YUV420P, w, h);
        } else {
            m_frontSws = sws_getCachedContext(m_frontSws, front->width, front->height, AVPixelFormat(front->format), w,
                                              h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!m_frontSws)
                return fail(ClipError::CannotRead, QStringLiteral("picture format"));
            sws_scale(m_frontSws, front->data, front->linesize, 0, front->height, out->data, out->linesize);
        }
        // Drawn after the front picture, which would otherwise cover it. In 1920x1080 a 480x270
        // inset goes to x 1440, y 810, and the band to y 1080.
        if (m_insetSize.isValid())
            place(m_inset.get(), w - m_insetSize.width(), h - m_insetSize.height());
        place(m_band.frame(), 0, h);
        return true;
    }

    // Copies `part` into the picture at an even x, y.
    void place(const AVFrame *part, int x, int y)
    {
        // Chroma planes have half the size and half the position: an inset at 1440, 810 goes to
        // 720, 405 there. The part must be YUV420P and fit inside the picture, as nothing is
        // clipped.
        for (int p = 0; p < 3; ++p) {
            const int shift = p == 0 ? 0 : 1;
            const int rows = part->height >> shift;
            const int bytes = part->width >> shift;
            for (int row = 0; row < rows; ++row)
                std::copy_n(part->data[p] + ptrdiff_t(row) * part->linesize[p], bytes,
                            m_picture->data[p] + ptrdiff_t((y >> shift) + row) * m_picture->linesize[p] + (x >> shift));
        }
    }

    // Taking out all ready packets after each picture leaves the encoder able to accept the next
    // one. A null frame is not sent through here; finish() does that itself.
    bool encodeVideo(const AVFrame *f)
    {
        const int rc = avcodec_send_frame(m_video.get(), f);
        if (rc < 0)
            return fail(ClipError::CannotWrite, QStringLiteral("libx264: ") + LibavHandles::errorText(rc));
        return drain(m_video.get(), m_videoStream);
    }

    // Moves every packet an encoder has ready into the file; both encoders share it and m_packet.
    // "Needs more input" is the normal end during the export, end of stream the normal end after a
    // flush.
    bool drain(AVCodecContext *c, AVStream *st)
    {
        for (;;) {
            int rc = avcodec_receive_packet(c, m_packet.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return fail(ClipError::CannotWrite, LibavHandles::errorText(rc));
            av_packet_rescale_ts(m_packet.get(), c->time_base, st->time_base);
            m_packet->stream_index = st->index;
            // The muxer takes over the packet's data and leaves the packet blank, so the same one
            // can be filled again.
            rc = av_interleaved_write_frame(m_out, m_packet.get());
            if (rc < 0)
                return failWrite(rc);
        }
    }

    // The sound of a new piece: its converter to the encoder's format.
    bool startSound(ClipPieceInput &in)
    {
        // Assume no sound until a converter works. With this flag set, pumpSound() reads nothing
        // and fills the whole piece with silence, which keeps the sound clock right.
        m_soundEnded = true;
        swr_free(&m_swr);
        if (!m_audio || !in.has(ClipPieceInput::Sound))
            return true;
        AVCodecContext *d = in.codec(ClipPieceInput::Sound);
        const int rc = swr_alloc_set_opts2(&m_swr, &m_audio->ch_layout, AV_SAMPLE_FMT_FLTP, m_sampleRate, &d->ch_layout,
                                           d->sample_fmt, d->sample_rate, 0, nullptr);
        if (rc < 0 || swr_init(m_swr) < 0) {
            swr_free(&m_swr);
            return true;  // this piece stays silent
        }
        m_soundEnded = false;
        return true;
    }

    // Sound up to `clipTime` (seconds of the clip), from this piece's [from, to); silence where
    // the piece has none, so the next piece starts exactly in step with its pictures.
    bool pumpSound(ClipPieceInput &in, const ClipPiece &piece, double offset, double clipTime)
    {
        if (!m_audio)
            return true;
        // End of the piece as a sample number in the clip: offset 5 and a piece from 10 to 20 at
        // 48000 give 720000. Rounding the absolute time, not each length, stops errors from adding
        // up over many pieces.
        const int64_t pieceEnd = std::llround((offset + piece.to - piece.from) * m_sampleRate);
        const int64_t wanted = std::min<int64_t>(pieceEnd, std::llround(clipTime * m_sampleRate));
        FramePtr frame;
        // Source frames are taken whole, so the queue may run somewhat ahead of the picture; later
        // calls then read nothing until the pictures catch up.
        while (m_queued < wanted && !m_soundEnded) {
            if (!frame)
                frame.reset(av_frame_alloc());
            if (in.nextFrame(ClipPieceInput::Sound, frame.get()) < 0) {
                m_soundEnded = true;
                break;
            }
            const double t = in.seconds(ClipPieceInput::Sound, frame->best_effort_timestamp);
            const int rate = frame->sample_rate > 0 ? frame->sample_rate : m_sampleRate;
            // Trims the frame to the marks. With a start mark of 10, a frame of 1024 samples at
            // 9.99 and 48000 Hz gives first 480 and last 1024, so 544 samples are used. A frame
            // wholly outside the marks gives first equal to last and is skipped.
            const int first = int(std::clamp<int64_t>(std::llround((piece.from - t) * rate), 0, frame->nb_samples));
            const int last = int(std::clamp<int64_t>(std::llround((piece.to - t) * rate), 0, frame->nb_samples));
            if (last > first) {
                const int bytesPerSample = av_get_bytes_per_sample(AVSampleFormat(frame->format));
                const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
                const int channels = frame->ch_layout.nb_channels;
                const uint8_t *in8[AV_NUM_DATA_POINTERS] = {};
                // Planar sound has one pointer per channel, each moved on by `first` samples.
                // Interleaved sound has a single pointer, which must skip that many samples of
                // every channel.
                for (int c = 0; c < (planar ? channels : 1) && c < AV_NUM_DATA_POINTERS; ++c)
                    in8[c] = frame->extended_data[c] + ptrdiff_t(first) * bytesPerSample * (planar ? 1 : channels);
                if (!convert(in8, last - first, pieceEnd))
                    return false;
            }
            av_frame_unref(frame.get());
        }
        // Silence is added only by a call that reaches the end of the piece; earlier, a shortfall
        // may still be filled by sound not yet read. The tiny margin allows for floating-point
        // error in the sums.
        if (clipTime >= offset + piece.to - piece.from - 1e-9 && m_queued < pieceEnd)
            addSilence(pieceEnd - m_queued);
        return encodeSound(false);
    }

    bool convert(const uint8_t **in, int count, int64_t limit)
    {
        // An upper bound that includes samples the converter still holds from earlier calls, so
        // the output buffer is large enough for both.
        const int room = swr_get_out_samples(m_swr, count);
        uint8_t **out = nullptr;
        if (av_samples_alloc_array_and_samples(&out, nullptr, m_channels, std::max(room, 1), AV_SAMPLE_FMT_FLTP, 0) < 0)
            return fail(ClipError::CannotWrite, QStringLiteral("out of memory"));
        const int made = swr_convert(m_swr, out, room, in, count);
        // Cuts the output at the end of the piece, so m_queued cannot pass it: with a limit of
        // 720000 and 719600 queued, only 400 of 1024 new samples are kept. A failed conversion
        // counts as none.
        const int take = int(std::min<int64_t>(std::max(made, 0), limit - m_queued));
        if (take > 0) {
            av_audio_fifo_write(m_fifo, reinterpret_cast<void **>(out), take);
            m_queued += take;
        }
        // The first call frees the sample data, which is one block for all channels, the second
        // the array of pointers to it.
        av_freep(&out[0]);
        av_freep(&out);
        return true;
    }

    void addSilence(int64_t count)
    {
        // Written in blocks of up to 4096 samples, so a long silence needs little memory. Both
        // planes can point to the same zeros because the queue only reads them.
        std::vector<float> zeros(size_t(std::min<int64_t>(count, 4096)), 0.0f);
        while (count > 0) {
            const int n = int(std::min<int64_t>(count, int64_t(zeros.size())));
            void *planes[2] = {zeros.data(), zeros.data()};
            av_audio_fifo_write(m_fifo, planes, n);
            m_queued += n;
            count -= n;
        }
    }

    bool encodeSound(bool last)
    {
        const int frameSize = m_audio->frame_size > 0 ? m_audio->frame_size : 1024;
        // The encoder takes full frames only, apart from the very last. A remainder therefore
        // stays queued, across joins too, until finish() calls with `last` set.
        while (av_audio_fifo_size(m_fifo) >= frameSize || (last && av_audio_fifo_size(m_fifo) > 0)) {
            AVFrame *f = m_audioFrame.get();
            // The encoder may keep a reference to the buffer sent before, so each round lets go of
            // it and gets a new one.
            av_frame_unref(f);
            f->nb_samples = std::min(frameSize, av_audio_fifo_size(m_fifo));
            f->format = AV_SAMPLE_FMT_FLTP;
            f->sample_rate = m_sampleRate;
            av_channel_layout_copy(&f->ch_layout, &m_audio->ch_layout);
            if (av_frame_get_buffer(f, 0) < 0)
                return fail(ClipError::CannotWrite, QStringLiteral("out of memory"));
            av_audio_fifo_read(m_fifo, reinterpret_cast<void **>(f->data), f->nb_samples);
            // Counts samples sent to the encoder: 0, 1024, 2048 for frames of 1024. m_queued
            // counts samples put in the queue and so runs ahead of it.
            f->pts = m_soundPts;
            m_soundPts += f->nb_samples;
            const int rc = avcodec_send_frame(m_audio.get(), f);
            if (rc < 0)
                return fail(ClipError::CannotWrite, QStringLiteral("aac: ") + LibavHandles::errorText(rc));
            if (!drain(m_audio.get(), m_audioStream))
                return false;
        }
        return true;
    }

    // The order matters: the last short sound frame goes in first, a null frame then makes each
    // encoder release what it held back, and the trailer may come only after all packets are
    // written.
    bool finish()
    {
        if (m_audio) {
            if (!encodeSound(true))
                return false;
            avcodec_send_frame(m_audio.get(), nullptr);
            if (!drain(m_audio.get(), m_audioStream))
                return false;
        }
        avcodec_send_frame(m_video.get(), nullptr);
        if (!drain(m_video.get(), m_videoStream))
            return false;
        int rc = av_write_trailer(m_out);
        if (rc < 0)
            return failWrite(rc);
        // Closing writes out buffered data and can fail, for example on a full disk, so its result
        // counts towards the success of the export.
        rc = avio_closep(&m_out->pb);
        if (rc < 0)
            return failWrite(rc);
        m_progress.report(1.0);
        return true;
    }

    const ClipSpan &m_span;
    const QString m_outPath;
    const int m_language;
    const ClipProgress &m_progress;
    ClipResult m_failure;

    QSize m_pictureSize;
    // An invalid size means the clip has no inset.
    QSize m_insetSize;
    int m_bandHeight = 0;
    double m_frameRate = 30;
    // Stays 0 when the clip has no sound stream.
    int m_sampleRate = 0;
    int m_channels = 1;

    AVFormatContext *m_out = nullptr;
    CodecPtr m_video;
    CodecPtr m_audio;
    // Both streams belong to m_out and go when it is freed.
    AVStream *m_videoStream = nullptr;
    AVStream *m_audioStream = nullptr;
    PacketPtr m_packet;
    FramePtr m_picture;
    FramePtr m_inset;
    CaptionBand m_band;
    FramePtr m_audioFrame;
    SwsContext *m_frontSws = nullptr;
    SwsContext *m_rearSws = nullptr;
    SwrContext *m_swr = nullptr;
    AVAudioFifo *m_fifo = nullptr;
    bool m_soundEnded = true;
    int64_t m_queued = 0;  // samples of the clip handed to the sound encoder's queue
    int64_t m_soundPts = 0;
    // Starts below zero so that the first picture may have timestamp 0.
    int64_t m_lastPts = -1;
    int64_t m_written = 0;
    int64_t m_due = 0;
    double m_reported = 0;
};

}  // namespace

ClipResult SharedClipWriter::write(const ClipSpan &span, const QString &outPath, int languageIndex,
                                   const ClipProgress &progress)
{
    ClipResult result;
    {
        // The inner block ends the job, and with it closes the output file, before the removal
        // below; some systems, Windows among them, do not delete a file that is still open.
        Export job(span, outPath, languageIndex, progress);
        result = job.run();
    }
    // A clip that failed halfway is no clip: nothing stays under its name.
    if (!result.ok())
        QFile::remove(outPath);
    return result;
}
