#pragma once

#include "LibavHandles.h"

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <deque>
#include <memory>

// One recording of a clip opened for decoding: its front, rear and sound decoders fed from one
// demuxer (decoding threads for the machine on the pictures); packets of a stream read ahead
// while another stream's are looked for wait in that stream's queue. One thread at a time.
// For cameras that write each camera to a file of its own, the rear's pictures come from the
// rear's file (a second demuxer), its times placed on the front's.
class ClipPieceInput {
public:
    enum Role { Front, Rear, Sound, RoleCount };

    ClipPieceInput() = default;
    ~ClipPieceInput();
    ClipPieceInput(const ClipPieceInput &) = delete;
    ClipPieceInput &operator=(const ClipPieceInput &) = delete;

    // False with `why` (the file and the library's words) when it cannot be read or has no picture.
    // `rearPath`: the rear's own file, starting `rearOffsetSeconds` after the front as named; one
    // that cannot be read leaves the recording without a rear, as the player plays it.
    bool open(const QString &path, QString *why, const QString &rearPath = {}, int rearOffsetSeconds = 0);

    bool has(Role role) const { return m_index[role] >= 0; }
    AVStream *stream(Role role) const { return formatOf(role)->streams[m_index[role]]; }
    AVCodecContext *codec(Role role) const { return m_codec[role].get(); }
    // Seconds from the recording's time 0 (MediaTimeBase: the container's start subtracted), the
    // player's and the track's seconds.
    double seconds(Role role, int64_t ts) const { return double(ts) * av_q2d(stream(role)->time_base) - startOf(role); }
    // The front's pictures a second (30 when the file does not say).
    double frameRate() const;
    // A read error other than the end (the file cut or gone under us).
    bool readFailed() const { return m_readError; }

    // To the front's key frame at or before `second` (from time 0).
    void seek(double second);
    // The next decoded frame of `role`: 0, AVERROR_EOF at its end (or at a read error).
    int nextFrame(Role role, AVFrame *frame);

private:
    // The next packet of `role`, or null once at the end (the decoder's drain).
    AVPacket *nextPacket(Role role);
    void openRear(const QString &path, int offsetSeconds);
    bool fromRearFile(Role role) const { return role == Rear && m_rearFmt; }
    AVFormatContext *formatOf(Role role) const { return fromRearFile(role) ? m_rearFmt : m_fmt; }
    // Where the role's file has the recording's time 0.
    double startOf(Role role) const { return fromRearFile(role) ? m_rearStartSeconds : m_startSeconds; }

    AVFormatContext *m_fmt = nullptr;
    AVFormatContext *m_rearFmt = nullptr;  // the rear's own file, or null
    double m_rearStartSeconds = 0;         // its time 0 less its start on the front's clock
    bool m_rearEnded = false;
    int m_index[RoleCount] = {-1, -1, -1};
    LibavHandles::Codec m_codec[RoleCount];
    std::deque<AVPacket *> m_queues[RoleCount];
    double m_startSeconds = 0;
    bool m_ended = false;
    bool m_readError = false;
};
