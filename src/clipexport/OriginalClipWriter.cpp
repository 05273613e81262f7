#include "OriginalClipWriter.h"

#include "LibavHandles.h"
#include "MediaTimeBase.h"
#include "RearSource.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr AVRational kMicroseconds{1, 1000000};
// How often (in packets) the sources are looked at for removal or truncation: an open file
// reads on after its name is gone, so only a look at the name tells.
constexpr int kSourceCheckPackets = 256;
// A key frame this far before the mark or more is not "the picture at the mark".
constexpr int64_t kMaxSnapUs = 200000;
// Past the end mark, lines and sound may still be interleaved with later pictures this long.
constexpr int64_t kReadPastEndUs = 2000000;
// A source ending this much before its piece's end was cut short.
constexpr int64_t kShortEndUs = 500000;

qint64 fileSize(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_size);
}

struct FormatCloser {
    void operator()(AVFormatContext *format) const { avformat_close_input(&format); }
};

struct Source {
    QString path;
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    qint64 size = 0;
    int64_t startUs = 0;  // the recording's time 0 in the container (MediaTimeBase)
    // A camera that writes each camera to a file of its own: the rear's file, whose picture
    // stream goes out as the clip's second one, as in a recording holding both cameras.
    std::unique_ptr<Source> rear;
    int64_t offsetUs = 0;  // of a rear: its time 0 on the front's clock
};

// What the clip takes of one source stream during one piece, in that stream's time base.
struct StreamCut {
    int out = -1;  // output stream, -1: not copied
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    int64_t fromTs = 0;
    int64_t toTs = 0;
    int64_t shiftTs = 0;  // added to the source's times
    bool started = false;
    bool done = false;
};

// One file's part of a piece while it is copied.
struct PieceRead {
    Source *source = nullptr;
    std::vector<StreamCut> cuts;
    int64_t toUs = 0;               // the piece's end on this file's clock
    int64_t reachedUs = INT64_MIN;  // the furthest picture or sound end read, from time 0
    int packets = 0;
    bool finished = false;
    // How far it has read on the front's clock: the file read next is the one further behind.
    int64_t clockUs() const { return reachedUs == INT64_MIN ? INT64_MIN : reachedUs + source->offsetUs; }
};

bool copied(const AVStream *st, const AVOutputFormat *mp4)
{
    const AVCodecParameters *par = st->codecpar;
    if (st->disposition & AV_DISPOSITION_ATTACHED_PIC || par->codec_id == AV_CODEC_ID_NONE)
        return false;
    return avformat_query_codec(mp4, par->codec_id, FF_COMPLIANCE_NORMAL) == 1;
}

bool sameParameters(const AVCodecParameters *a, const AVCodecParameters *b)
{
    if (a->codec_type != b->codec_type || a->codec_id != b->codec_id)
        return false;
    // A text stream's description is only its default style: lines join whatever it says.
    if (a->codec_type != AVMEDIA_TYPE_VIDEO && a->codec_type != AVMEDIA_TYPE_AUDIO)
        return true;
    return a->width == b->width && a->height == b->height && a->profile == b->profile
           && a->sample_rate == b->sample_rate && a->ch_layout.nb_channels == b->ch_layout.nb_channels
           && a->extradata_size == b->extradata_size
           && (a->extradata_size == 0 || std::memcmp(a->extradata, b->extradata, size_t(a->extradata_size)) == 0);
}

bool sameLayout(const AVFormatContext *a, const AVFormatContext *b, QString *what)
{
    if (a->nb_streams != b->nb_streams) {
        *what = QStringLiteral("%1 streams against %2").arg(a->nb_streams).arg(b->nb_streams);
        return false;
    }
    for (unsigned i = 0; i < a->nb_streams; ++i) {
        const AVCodecParameters *pa = a->streams[i]->codecpar;
        const AVCodecParameters *pb = b->streams[i]->codecpar;
        if (!sameParameters(pa, pb)) {
            *what = QStringLiteral("stream %1: %2 %3x%4 %5 Hz against %6 %7x%8 %9 Hz")
                        .arg(i)
                        .arg(QString::fromUtf8(avcodec_get_name(pa->codec_id)))
                        .arg(pa->width)
                        .arg(pa->height)
                        .arg(pa->sample_rate)
                        .arg(QString::fromUtf8(avcodec_get_name(pb->codec_id)))
                        .arg(pb->width)
                        .arg(pb->height)
                        .arg(pb->sample_rate);
            return false;
        }
    }
    return true;
}

// Samples per sound frame where the header does not say (it is found only by decoding): AAC's
// 1024 except for its low-delay kinds, which the muxer need not know.
int soundFrameSize(const AVCodecParameters *par)
{
    if (par->codec_id != AV_CODEC_ID_AAC || par->extradata_size < 1)
        return 0;
    const int objectType = par->extradata[0] >> 3;
    return objectType == 23 || objectType == 39 ? 0 : 1024;
}

int firstVideoStream(const AVFormatContext *format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *st = format->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return int(i);
    }
    return -1;
}

// The start of the picture shown at `markUs` (time from the recording's 0): the mark itself
// unless the first picture stream's index has a frame starting shortly before it. Cutting
// sound and lines there too keeps every stream on the picture the player shows at the mark.
int64_t pictureStartUs(const Source &source, int64_t markUs)
{
    const int v = firstVideoStream(source.format.get());
    if (v < 0)
        return markUs;
    AVStream *st = source.format->streams[v];
    const int64_t target = av_rescale_q(markUs + source.startUs, kMicroseconds, st->time_base);
    const int index = av_index_search_timestamp(st, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    const AVIndexEntry *entry = index >= 0 ? avformat_index_get_entry(st, index) : nullptr;
    if (!entry)
        return markUs;
    const int64_t frameUs = av_rescale_q(entry->timestamp, st->time_base, kMicroseconds) - source.startUs;
    return frameUs <= markUs && markUs - frameUs < kMaxSnapUs ? frameUs : markUs;
}

class ClipWriting {
public:
    ClipWriting(const ClipSpan &span, const QString &outPath, const ClipProgress &progress)
        : m_span(span), m_outPath(outPath), m_progress(progress)
    {
    }
    ~ClipWriting()
    {
        if (m_out) {
            if (m_out->pb)
                avio_closep(&m_out->pb);
            avformat_free_context(m_out);
        }
        av_packet_free(&m_packet);
    }

    ClipResult run()
    {
        if (m_span.isEmpty())
            return ClipResult::failed(ClipError::BadSpan);
        if (ClipResult opened = openSources(); !opened.ok())
            return opened;
        if (ClipResult started = openOutput(); !started.ok())
            return started;
        m_packet = av_packet_alloc();
        if (!m_packet)
            return ClipResult::failed(ClipError::CannotWrite, QStringLiteral("out of memory"));
        int64_t offsetUs = 0;
        for (size_t i = 0; i < m_sources.size(); ++i) {
            const ClipPiece &piece = m_span.pieces[i];
            const int64_t fromUs = i == 0 ? m_firstFromUs : llround(piece.from * 1e6);
            const int64_t toUs = llround(piece.to * 1e6);
            if (ClipResult copied = copyPiece(m_sources[i], fromUs, toUs, offsetUs); !copied.ok())
                return copied;
            offsetUs += toUs - fromUs;
        }
        if (const int error = av_write_trailer(m_out); error < 0)
            return ClipResult::writeFailed(error, m_outPath);
        if (const int error = avio_closep(&m_out->pb); error < 0)
            return ClipResult::writeFailed(error, m_outPath);
        m_progress.report(1.0);
        ClipResult result;
        result.path = m_outPath;
        return result;
    }

private:
    ClipResult openSources()
    {
        for (const ClipPiece &piece : m_span.pieces) {
            Source source;
            source.path = piece.path;
            source.size = fileSize(piece.path);
            AVFormatContext *format = nullptr;
            const int error = avformat_open_input(&format, QFile::encodeName(piece.path).constData(), nullptr, nullptr);
            if (error < 0)
                return ClipResult::failed(ClipError::CannotRead,
                                          piece.path + QStringLiteral(": ") + LibavHandles::errorText(error));
            source.format.reset(format);
            source.startUs = MediaTimeBase::fromHeader(format).startUs;
            if (ClipResult rear = openRear(source, piece); !rear.ok())
                return rear;
            if (!m_sources.empty()) {
                QString what;
                if (!sameLayout(m_sources.front().format.get(), format, &what))
                    return ClipResult::failed(ClipError::CodecsDiffer, piece.path + QStringLiteral(": ") + what);
                const Source &first = m_sources.front();
                if (bool(first.rear) != bool(source.rear)
                    || (first.rear && !sameParameters(rearStream(first)->codecpar, rearStream(source)->codecpar)))
                    return ClipResult::failed(ClipError::CodecsDiffer,
                                              (source.rear ? source.rear->path : piece.path)
                                                  + QStringLiteral(": the rear camera's file differs"));
            }
            m_sources.push_back(std::move(source));
        }
        m_firstFromUs = pictureStartUs(m_sources.front(), llround(m_span.pieces.front().from * 1e6));
        m_spanUs = 0;
        for (size_t i = 0; i < m_span.pieces.size(); ++i)
            m_spanUs +=
                llround(m_span.pieces[i].to * 1e6) - (i == 0 ? m_firstFromUs : llround(m_span.pieces[i].from * 1e6));
        return {};
    }

    // The rear camera's own file of a piece, if it has one that plays; a rear that cannot be
    // read is left out as the player leaves it out (the front plays alone).
    static ClipResult openRear(Source &front, const ClipPiece &piece)
    {
        if (piece.rear.isEmpty() || firstVideoStream(front.format.get()) < 0)
            return {};
        AVFormatContext *format = nullptr;
        if (avformat_open_input(&format, QFile::encodeName(piece.rear).constData(), nullptr, nullptr) < 0)
            return {};
        auto rear = std::make_unique<Source>();
        rear->path = piece.rear;
        rear->size = fileSize(piece.rear);
        rear->format.reset(format);
        rear->startUs = MediaTimeBase::fromHeader(format).startUs;
        // A front holding both cameras already takes no rear file.
        int pictures = 0;
        for (unsigned i = 0; i < front.format->nb_streams; ++i)
            pictures += front.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? 1 : 0;
        if (pictures != 1 || firstVideoStream(format) < 0)
            return {};
        avformat_find_stream_info(format, nullptr);
        rear->offsetUs = RearSource::alignedOffsetUs(front.format.get(), format, piece.rearOffsetSeconds * 1000);
        front.rear = std::move(rear);
        return {};
    }

    static const AVStream *rearStream(const Source &source)
    {
        return source.rear->format->streams[firstVideoStream(source.rear->format.get())];
    }

    ClipResult openOutput()
    {
        const QByteArray path = QFile::encodeName(m_outPath);
        if (avformat_alloc_output_context2(&m_out, nullptr, "mp4", path.constData()) < 0 || !m_out)
            return ClipResult::failed(ClipError::CannotWrite, m_outPath);
        const AVFormatContext *first = m_sources.front().format.get();
        m_outputOf.assign(first->nb_streams, -1);
        for (unsigned i = 0; i < first->nb_streams; ++i) {
            const AVStream *in = first->streams[i];
            if (!copied(in, m_out->oformat))
                continue;
            AVStream *out = avformat_new_stream(m_out, nullptr);
            if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0)
                return ClipResult::failed(ClipError::CannotWrite, QStringLiteral("out of memory"));
            out->codecpar->codec_tag = 0;
            if (out->codecpar->frame_size == 0)
                out->codecpar->frame_size = soundFrameSize(in->codecpar);
            out->time_base = in->time_base;
            out->disposition = in->disposition;
            av_dict_copy(&out->metadata, in->metadata, 0);
            m_outputOf[i] = out->index;
            if (int(i) == firstVideoStream(first) && m_sources.front().rear) {
                // The rear's pictures right after the front's, as our own recordings hold them.
                const AVStream *rearIn = rearStream(m_sources.front());
                AVStream *rearOut = avformat_new_stream(m_out, nullptr);
                if (!rearOut || avcodec_parameters_copy(rearOut->codecpar, rearIn->codecpar) < 0)
                    return ClipResult::failed(ClipError::CannotWrite, QStringLiteral("out of memory"));
                rearOut->codecpar->codec_tag = 0;
                rearOut->time_base = rearIn->time_base;
                m_rearOutput = rearOut->index;
            }
        }
        m_lastDts.assign(m_out->nb_streams, AV_NOPTS_VALUE);
        if (const int error = avio_open2(&m_out->pb, path.constData(), AVIO_FLAG_WRITE, nullptr, nullptr); error < 0)
            return ClipResult::writeFailed(error, m_outPath);
        if (const int error = avformat_write_header(m_out, nullptr); error < 0)
            return ClipResult::writeFailed(error, m_outPath);
        return {};
    }

    bool sourceChanged(const Source &source) const
    {
        const qint64 size = fileSize(source.path);
        return size < 0 || size < source.size;
    }

    ClipResult copyPiece(Source &source, int64_t fromUs, int64_t toUs, int64_t offsetUs)
    {
        PieceRead front;
        if (ClipResult started = startRead(front, source, m_outputOf, fromUs, toUs, offsetUs); !started.ok())
            return started;
        PieceRead rear;
        rear.finished = true;
        if (source.rear) {
            // The same stretch of the front's clock on the rear's own.
            const int64_t shift = source.rear->offsetUs;
            std::vector<int> rearOutputOf(source.rear->format->nb_streams, -1);
            rearOutputOf[size_t(firstVideoStream(source.rear->format.get()))] = m_rearOutput;
            rear.finished = false;
            if (ClipResult started =
                    startRead(rear, *source.rear, rearOutputOf, fromUs - shift, toUs - shift, offsetUs);
                !started.ok())
                return started;
        }
        // Both files read in step, so the clip's pictures of one moment lie together.
        while (!front.finished || !rear.finished) {
            PieceRead &next = rear.finished || (!front.finished && front.clockUs() <= rear.clockUs()) ? front : rear;
            if (ClipResult stepped = step(next); !stepped.ok())
                return stepped;
        }
        // The rear may end before the front: its camera may have started earlier.
        if (sourceChanged(source) || front.reachedUs < toUs - kShortEndUs)
            return ClipResult::failed(ClipError::SourceChanged, source.path);
        if (source.rear && sourceChanged(*source.rear))
            return ClipResult::failed(ClipError::SourceChanged, source.rear->path);
        return {};
    }

    // Sets up the cuts of one file's part [fromUs, toUs) (its own clock) and seeks to it.
    static ClipResult startRead(PieceRead &read, Source &source, const std::vector<int> &outputOf, int64_t fromUs,
                                int64_t toUs, int64_t offsetUs)
    {
        AVFormatContext *in = source.format.get();
        read.source = &source;
        read.toUs = toUs;
        read.cuts.assign(in->nb_streams, StreamCut{});
        for (unsigned i = 0; i < in->nb_streams; ++i) {
            const AVStream *st = in->streams[i];
            StreamCut &cut = read.cuts[i];
            cut.out = outputOf[i];
            cut.type = st->codecpar->codec_type;
            cut.fromTs = av_rescale_q(fromUs + source.startUs, kMicroseconds, st->time_base);
            cut.toTs = av_rescale_q(toUs + source.startUs, kMicroseconds, st->time_base);
            cut.shiftTs = av_rescale_q(offsetUs - fromUs - source.startUs, kMicroseconds, st->time_base);
            cut.done = cut.out < 0;
        }
        if (fromUs > 0) {
            const int v = firstVideoStream(in);
            const int64_t target = v >= 0 ? read.cuts[v].fromTs : fromUs + source.startUs;
            if (av_seek_frame(in, v, target, AVSEEK_FLAG_BACKWARD) < 0)
                return ClipResult::failed(ClipError::CannotRead, source.path);
        }
        return {};
    }

    // Reads the file's next packet and writes it when the clip takes it; finished at the file's
    // end, once every stream is done, or well past the piece's end.
    ClipResult step(PieceRead &read)
    {
        Source &source = *read.source;
        AVFormatContext *in = source.format.get();
        if (m_progress.cancelled())
            return ClipResult::failed(ClipError::Cancelled);
        if (++read.packets % kSourceCheckPackets == 0 && sourceChanged(source))
            return ClipResult::failed(ClipError::SourceChanged, source.path);
        const int status = av_read_frame(in, m_packet);
        if (status < 0) {
            if (status != AVERROR_EOF && !sourceChanged(source))
                return ClipResult::failed(ClipError::CannotRead,
                                          source.path + QStringLiteral(": ") + LibavHandles::errorText(status));
            read.finished = true;
            return {};
        }
        AVPacket *pkt = m_packet;
        StreamCut &cut = read.cuts[size_t(pkt->stream_index)];
        const AVStream *st = in->streams[pkt->stream_index];
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        const int64_t dts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : ts;
        if (cut.type == AVMEDIA_TYPE_VIDEO || cut.type == AVMEDIA_TYPE_AUDIO) {
            const int64_t endUs = av_rescale_q(ts + pkt->duration, st->time_base, kMicroseconds) - source.startUs;
            read.reachedUs = std::max(read.reachedUs, endUs);
            if (read.reachedUs > read.toUs + kReadPastEndUs) {
                av_packet_unref(pkt);
                read.finished = true;
                return {};
            }
        }
        if (cut.done || ts == AV_NOPTS_VALUE || !keep(cut, pkt, ts, dts)) {
            av_packet_unref(pkt);
            read.finished = allDone(read.cuts);
            return {};
        }
        return writePacket(pkt, cut, st->time_base);
    }

    // Whether the packet belongs to the clip; marks the stream done once past the end.
    static bool keep(StreamCut &cut, const AVPacket *pkt, int64_t ts, int64_t dts)
    {
        switch (cut.type) {
        case AVMEDIA_TYPE_VIDEO:
            // From the key frame at or before the start (the seek's landing) to the last picture
            // decoded before the end.
            if (dts >= cut.toTs) {
                cut.done = true;
                return false;
            }
            if (!cut.started) {
                if (!(pkt->flags & AV_PKT_FLAG_KEY))
                    return false;
                cut.started = true;
            }
            return true;
        case AVMEDIA_TYPE_AUDIO:
            // A sound frame across the start is kept: the edit list trims its head.
            if (ts >= cut.toTs) {
                cut.done = true;
                return false;
            }
            return ts + pkt->duration > cut.fromTs;
        default:
            if (ts >= cut.toTs) {
                cut.done = true;
                return false;
            }
            return ts >= cut.fromTs;
        }
    }

    static bool allDone(const std::vector<StreamCut> &cuts)
    {
        for (const StreamCut &cut : cuts) {
            if (!cut.done)
                return false;
        }
        return true;
    }

    ClipResult writePacket(AVPacket *pkt, const StreamCut &cut, AVRational inBase)
    {
        if (pkt->pts != AV_NOPTS_VALUE)
            pkt->pts += cut.shiftTs;
        if (pkt->dts != AV_NOPTS_VALUE)
            pkt->dts += cut.shiftTs;
        pkt->stream_index = cut.out;
        pkt->pos = -1;
        const AVRational outBase = m_out->streams[cut.out]->time_base;
        av_packet_rescale_ts(pkt, inBase, outBase);
        // Where two pieces meet, a source's rounding may put a packet on or before the last one.
        int64_t &last = m_lastDts[cut.out];
        if (pkt->dts != AV_NOPTS_VALUE && last != AV_NOPTS_VALUE && pkt->dts <= last) {
            pkt->dts = last + 1;
            if (pkt->pts != AV_NOPTS_VALUE && pkt->pts < pkt->dts)
                pkt->pts = pkt->dts;
        }
        if (pkt->dts != AV_NOPTS_VALUE)
            last = pkt->dts;
        const int64_t writtenUs =
            av_rescale_q(pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts, outBase, kMicroseconds);
        if (const int error = av_write_frame(m_out, pkt); error < 0) {
            av_packet_unref(pkt);
            return ClipResult::writeFailed(error, m_outPath);
        }
        av_packet_unref(pkt);
        reportProgress(writtenUs);
        return {};
    }

    void reportProgress(int64_t writtenUs)
    {
        if (m_spanUs <= 0)
            return;
        const double fraction = std::clamp(double(writtenUs) / double(m_spanUs), 0.0, 1.0);
        if (fraction >= m_reported + 0.005) {
            m_reported = fraction;
            m_progress.report(fraction);
        }
    }

    const ClipSpan &m_span;
    const QString m_outPath;
    const ClipProgress &m_progress;
    std::vector<Source> m_sources;
    AVFormatContext *m_out = nullptr;
    AVPacket *m_packet = nullptr;
    std::vector<int> m_outputOf;     // source stream -> output stream, -1 when not copied
    int m_rearOutput = -1;           // the output stream of the rear's own files' pictures
    std::vector<int64_t> m_lastDts;  // per output stream
    int64_t m_firstFromUs = 0;
    int64_t m_spanUs = 0;
    double m_reported = 0;
};
}  // namespace

ClipResult OriginalClipWriter::write(const ClipSpan &span, const QString &outPath, const ClipProgress &progress)
{
    return ClipWriting(span, outPath, progress).run();
}
