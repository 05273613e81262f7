#include "VideoCodec.h"

#include "CodecOpener.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/hwcontext.h>
}

#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace {
// After a switch, at most this many packets (10 s at 30 fps) wait for a key frame: a file whose
// packets carry no key flags still plays, with damaged pictures, rather than not at all.
constexpr int kMaxSkippedPackets = 300;

std::mutex g_hooksMutex;
VideoCodec::TestHooks g_hooks;

bool softwareForced()
{
    return qEnvironmentVariable("NORVANE_DECODER").trimmed().compare(QLatin1String("software"), Qt::CaseInsensitive)
           == 0;
}

QString devicePath()
{
    const QString path = qEnvironmentVariable("NORVANE_VAAPI_DEVICE");
    return path.isEmpty() ? QStringLiteral("/dev/dri/renderD128") : path;
}

// Only the device's own format: a list without it means the hwaccel refused the stream (its
// profile or size), and the failed open or decode sends the stream to software.
AVPixelFormat pickDeviceFormat(AVCodecContext *, const AVPixelFormat *formats)
{
    for (const AVPixelFormat *f = formats; *f != AV_PIX_FMT_NONE; ++f) {
        if (*f == AV_PIX_FMT_VAAPI)
            return *f;
    }
    return AV_PIX_FMT_NONE;
}
}  // namespace

void VideoCodec::setTestHooks(const TestHooks &hooks)
{
    const std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_hooks = hooks;
}

VideoCodec::~VideoCodec()
{
    avcodec_free_context(&m_context);
    av_frame_free(&m_hwFrame);
}

bool VideoCodec::open(const AVStream *stream, int threads)
{
    m_stream = stream;
    {
        const std::lock_guard<std::mutex> lock(g_hooksMutex);
        m_hooks = g_hooks;
    }
    m_threads = threads;
    avcodec_free_context(&m_context);
    if (!openHardware() && !openSoftware())
        return false;
    m_width = m_context->width;
    m_height = m_context->height;
    return true;
}

bool VideoCodec::openHardware()
{
    const AVCodecID id = m_stream->codecpar->codec_id;
    if ((id != AV_CODEC_ID_H264 && id != AV_CODEC_ID_HEVC) || softwareForced())
        return false;
    AVBufferRef *device = nullptr;
    if (!m_hooks.pretendDevice) {
        // A missing node is the usual machine without a GPU: no need to ask libva (and log).
        const QString path = devicePath();
        if (!QFileInfo::exists(path))
            return false;
        AVDictionary *options = nullptr;
        av_dict_set(&options, "connection_type", "drm", 0);
        const int rc =
            av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VAAPI, QFile::encodeName(path).constData(), options, 0);
        av_dict_free(&options);
        if (rc < 0)
            return false;
    }
    const AVCodec *codec = avcodec_find_decoder(id);
    AVCodecContext *context = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool ok = context && !m_hooks.failHardwareOpen && avcodec_parameters_to_context(context, m_stream->codecpar) >= 0;
    if (ok) {
        context->pkt_timebase = m_stream->time_base;
        // The device does the work; frame threads would only add surfaces and delay.
        context->thread_count = 1;
        if (device) {
            context->hw_device_ctx = av_buffer_ref(device);
            ok = context->hw_device_ctx != nullptr;
        }
        if (device || m_hooks.hwaccelWithoutDevice)
            context->get_format = pickDeviceFormat;
    }
    ok = ok && avcodec_open2(context, codec, nullptr) >= 0;
    av_buffer_unref(&device);
    if (!m_hwFrame)
        m_hwFrame = av_frame_alloc();
    if (!ok || !m_hwFrame) {
        avcodec_free_context(&context);
        return false;
    }
    m_context = context;
    m_hardware = true;
    m_hwPackets = 0;
    m_hwPictures = 0;
    describe();
    return true;
}

bool VideoCodec::openSoftware()
{
    m_context = CodecOpener::open(m_stream, m_threads);
    m_hardware = false;
    describe();
    return m_context != nullptr;
}

void VideoCodec::describe()
{
    if (!m_context) {
        m_description = QStringLiteral("none");
        return;
    }
    const QString name = QString::fromLatin1(m_context->codec->name);
    if (m_hardware) {
        m_description = QStringLiteral("%1 (vaapi)").arg(name);
        return;
    }
    // What libavcodec runs, not what was asked: a codec without threading runs on one.
    const int threads = m_context->active_thread_type ? m_context->thread_count : 1;
    m_description = QStringLiteral("%1 (software, %2 thread%3)").arg(name).arg(threads).arg(threads == 1 ? "" : "s");
}

void VideoCodec::switchToSoftware()
{
    avcodec_free_context(&m_context);
    av_frame_unref(m_hwFrame);
    openSoftware();
    m_skipUntilKey = kMaxSkippedPackets;
}

int VideoCodec::send(const AVPacket *packet)
{
    if (!m_context)
        return AVERROR(EINVAL);
    if (m_skipUntilKey > 0 && packet) {
        // A fresh decoder cannot use a picture that refers to ones it never saw.
        if (!(packet->flags & AV_PKT_FLAG_KEY) && --m_skipUntilKey > 0)
            return 0;
        m_skipUntilKey = 0;
    }
    if (!m_hardware)
        return avcodec_send_packet(m_context, packet);
    int rc = 0;
    if (packet && m_hwPackets++ == m_hooks.failHardwareSendAt)
        rc = AVERROR_EXTERNAL;
    else
        rc = avcodec_send_packet(m_context, packet);
    if (rc >= 0 || rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
        return rc;
    switchToSoftware();
    return send(packet);  // a key frame starts the software decoder at once
}

int VideoCodec::receive(AVFrame *frame)
{
    if (!m_context)
        return AVERROR(EINVAL);
    if (!m_hardware)
        return avcodec_receive_frame(m_context, frame);
    int rc = avcodec_receive_frame(m_context, m_hwFrame);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
        return rc;
    if (rc >= 0 && m_hwPictures++ == m_hooks.failHardwareReceiveAt)
        rc = AVERROR_EXTERNAL;
    if (rc >= 0 && !m_hwFrame->hw_frames_ctx) {
        av_frame_move_ref(frame, m_hwFrame);  // libavcodec decoded it in memory already
        return 0;
    }
    if (rc >= 0) {
        rc = av_hwframe_transfer_data(frame, m_hwFrame, 0);
        if (rc >= 0)
            rc = av_frame_copy_props(frame, m_hwFrame);
        if (rc < 0)
            av_frame_unref(frame);
    }
    av_frame_unref(m_hwFrame);
    if (rc >= 0)
        return 0;
    switchToSoftware();
    return AVERROR(EAGAIN);  // the software decoder has nothing yet; the next key frame feeds it
}

void VideoCodec::setSkipUnreferenced(bool on)
{
    if (m_context)
        m_context->skip_frame = on ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

void VideoCodec::flush()
{
    if (m_context && avcodec_is_open(m_context))
        avcodec_flush_buffers(m_context);
    if (m_hwFrame)
        av_frame_unref(m_hwFrame);
    m_skipUntilKey = 0;  // a new session starts at a key frame
}
