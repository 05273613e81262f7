/*
 * Opens a recording, picks a stream and decoder for each role and hands out decoded frames role by
 * role. nextFrame asks a role's decoder for a frame and feeds it from nextPacket until one comes;
 * nextPacket reads the shared file and parks packets of other roles in their queues. A rear
 * picture missing from the main file can come from a second file, with its own demuxer and time
 * offset. The order is open, then seek if wanted, then nextFrame for roles that has() confirms.
 */
#include "ClipPieceInput.h"

#include "LibavHandles.h"
#include "MediaTimeBase.h"
#include "RearSource.h"

#include <QFile>
#include <QThread>

#include <algorithm>

// Packets still queued belong to this object and are freed here; those nextPacket has handed out
// belong to its caller. The decoders free themselves through their handles.
ClipPieceInput::~ClipPieceInput()
{
    for (auto &queue : m_queues)
        for (AVPacket *p : queue)
            av_packet_free(&p);
    avformat_close_input(&m_fmt);
    avformat_close_input(&m_rearFmt);
}

namespace {
// A decoder for `st`; decoding threads for the machine on pictures.
LibavHandles::Codec openDecoder(const AVStream *st, bool picture)
{
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    LibavHandles::Codec c(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!c || avcodec_parameters_to_context(c.get(), st->codecpar) < 0)
        return {};
    c->pkt_timebase = st->time_base;
    if (picture) {
        c->thread_count = std::max(1, QThread::idealThreadCount());
        // Frame threads hold back some pictures before the first comes out; nextFrame's loop
        // absorbs this by feeding more packets.
        c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    if (avcodec_open2(c.get(), codec, nullptr) < 0)
        return {};
    return c;
}
}  // namespace

bool ClipPieceInput::open(const QString &path, QString *why, const QString &rearPath, int rearOffsetSeconds)
{
    int rc = avformat_open_input(&m_fmt, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (rc >= 0) {
        // From the header, before probing, as the engine and the track read it.
        m_startSeconds = double(MediaTimeBase::fromHeader(m_fmt).startUs) / 1e6;
        rc = avformat_find_stream_info(m_fmt, nullptr);
    }
    if (rc < 0) {
        *why = path + QStringLiteral(": ") + LibavHandles::errorText(rc);
        return false;
    }
    for (unsigned i = 0; i < m_fmt->nb_streams; ++i) {
        AVStream *st = m_fmt->streams[i];
        // Each stream starts out discarded and is turned on again only once it has a role and an
        // open decoder, so the demuxer can skip the rest.
        st->discard = AVDISCARD_ALL;
        const AVMediaType type = st->codecpar->codec_type;
        int role = -1;
        // The first usable video stream is the front and the second the rear; cover art does not
        // count as video.
        if (type == AVMEDIA_TYPE_VIDEO && (st->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
            role = m_index[Front] < 0 ? Front : m_index[Rear] < 0 ? Rear : -1;
        else if (type == AVMEDIA_TYPE_AUDIO && m_index[Sound] < 0)
            role = Sound;
        if (role < 0)
            continue;
        LibavHandles::Codec c = openDecoder(st, role != Sound);
        // The role stays free when its decoder does not open, so a later stream of the same type
        // can still take it.
        if (!c)
            continue;
        st->discard = AVDISCARD_DEFAULT;
        m_index[role] = int(i);
        m_codec[role] = std::move(c);
    }
    if (m_index[Front] < 0) {
        *why = path + QStringLiteral(": no picture");
        return false;
    }
    // A rear inside the main file wins; the separate file is opened only when there is none.
    if (m_index[Rear] < 0 && !rearPath.isEmpty())
        openRear(rearPath, rearOffsetSeconds);
    return true;
}

void ClipPieceInput::openRear(const QString &path, int offsetSeconds)
{
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return;
    const double start = double(MediaTimeBase::fromHeader(fmt).startUs) / 1e6;
    int index = -1;
    // A failed probe leaves index at -1, so it ends in the same clean-up as a file with no picture
    // or no decoder.
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            AVStream *st = fmt->streams[i];
            const bool picture =
                st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC);
            st->discard = picture && index < 0 ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
            if (picture && index < 0)
                index = int(i);
        }
    }
    LibavHandles::Codec c = index >= 0 ? openDecoder(fmt->streams[index], true) : LibavHandles::Codec();
    if (!c) {
        avformat_close_input(&fmt);
        return;
    }
    const double offset = double(RearSource::alignedOffsetUs(m_fmt, fmt, offsetSeconds * 1000)) / 1e6;
    m_rearFmt = fmt;
    // seconds() subtracts this value, so the offset has to be taken off here to be added there.
    // With a file start of 0.5 s and an offset of 2 s it is -1.5, and the rear's first picture at
    // 0.5 s lands at 2 s on the front's clock.
    m_rearStartSeconds = start - offset;
    m_index[Rear] = index;
    m_codec[Rear] = std::move(c);
}

double ClipPieceInput::frameRate() const
{
    AVStream *st = stream(Front);
    // The average rate is tried first, then the stream's base rate; values of 1 or less and of 240
    // or more are passed over as implausible.
    for (AVRational r : {st->avg_frame_rate, st->r_frame_rate})
        if (r.num > 0 && r.den > 0 && av_q2d(r) > 1 && av_q2d(r) < 240)
            return av_q2d(r);
    return 30;
}

// Moves the demuxers only: decoders are not flushed and queues not emptied, so call it before the
// first nextFrame. Landing on a key frame means that pictures earlier than `second` can come out
// first.
void ClipPieceInput::seek(double second)
{
    if (second <= 0)
        return;
    // The recording's time 0 is turned back into the file's own clock and units: second 10 with a
    // start of 0.5 s and a time base of 1/90000 gives 945000.
    const int64_t ts = int64_t((second + m_startSeconds) / av_q2d(stream(Front)->time_base));
    av_seek_frame(m_fmt, m_index[Front], ts, AVSEEK_FLAG_BACKWARD);
    const double rearSecond = second + m_rearStartSeconds;
    // Zero or less means the rear file begins after the wanted second, so it stays at its first
    // picture.
    if (m_rearFmt && rearSecond > 0)
        av_seek_frame(m_rearFmt, m_index[Rear], int64_t(rearSecond / av_q2d(stream(Rear)->time_base)),
                      AVSEEK_FLAG_BACKWARD);
}

int ClipPieceInput::nextFrame(Role role, AVFrame *frame)
{
    AVCodecContext *c = m_codec[role].get();
    for (;;) {
        const int rc = avcodec_receive_frame(c, frame);
        // EAGAIN means the decoder wants more input. Any other error is reported as the end too;
        // readFailed() tells a read error apart.
        if (rc != AVERROR(EAGAIN))
            return rc == 0 ? 0 : AVERROR_EOF;
        // Null at the end of the stream puts the decoder into draining: the pictures it still
        // holds come out, then AVERROR_EOF.
        AVPacket *packet = nextPacket(role);
        // A damaged packet is skipped as a player would; the pictures after it still count.
        avcodec_send_packet(c, packet);
        av_packet_free(&packet);
    }
}

// The caller owns the returned packet and must free it.
AVPacket *ClipPieceInput::nextPacket(Role role)
{
    std::deque<AVPacket *> &queue = m_queues[role];
    if (fromRearFile(role)) {
        // The rear's file holds only its pictures: read straight through.
        LibavHandles::Packet p(av_packet_alloc());
        while (!m_rearEnded) {
            const int rc = av_read_frame(m_rearFmt, p.get());
            if (rc < 0) {
                m_rearEnded = true;
                m_readError = m_readError || rc != AVERROR_EOF;
                break;
            }
            if (p->stream_index == m_index[Rear])
                return p.release();
            // The same packet is used for the next read, so its data must be let go first.
            av_packet_unref(p.get());
        }
        return nullptr;
    }
    // Reads on until this role has a packet. If three sound packets come before the next front
    // one, they wait in the sound queue and are returned later without reading. Once m_ended is
    // set, the queues are still emptied.
    while (queue.empty() && !m_ended) {
        LibavHandles::Packet p(av_packet_alloc());
        const int rc = av_read_frame(m_fmt, p.get());
        if (rc < 0) {
            m_ended = true;
            m_readError = rc != AVERROR_EOF;
            break;
        }
        for (int r = 0; r < RoleCount; ++r)
            if (p->stream_index == m_index[r]) {
                // The queue takes ownership here; a packet matching no role stays with the handle
                // and is freed at the end of the turn.
                m_queues[r].push_back(p.release());
                break;
            }
    }
    if (queue.empty())
        return nullptr;
    AVPacket *p = queue.front();
    queue.pop_front();
    return p;
}
