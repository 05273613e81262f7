#include "MediaGraph.h"

#include "AudioDecoder.h"
#include "AudioOutput.h"
#include "AudioRing.h"
#include "MediaFile.h"
#include "RearSource.h"
#include "VideoDecoder.h"
#include "VideoSink.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
// How long a cue or seek waits for its first pictures before showing what it has.
constexpr std::chrono::milliseconds kFirstFrameWait{5000};
// Sound and system clock may drift this far apart before the clock follows the sound.
constexpr int64_t kAudioSyncToleranceUs = 40000;
// Dropping steps up while a channel stays a picture behind the clock for this long (a start or a
// busy moment is ridden out, and the decoders react a few pictures later), and back down once
// every channel has led the clock for the other.
constexpr int64_t kDropStepUpMs = 200;
constexpr int64_t kDropStepDownMs = 500;
// A front this late decodes only keyframes until it has caught up: further behind, its packets
// would back up to the demuxer and hold up the sound.
constexpr int64_t kFrontFarBehindUs = 700000;
// How far a rear file may run on past its front: cameras start the two within 2 s of each other.
constexpr int64_t kRearOverrunUs = 2000000;
// Largest picture the engine accepts; beyond this the stream is damaged or hostile.
constexpr int kMaxVideoSide = 8192;
// The rates played: the player's whole table, 1/8 to 8 times, each at its own speed.
constexpr double kSlowestRate = 0.125;
constexpr double kFastestRate = 8.0;
// A following recording's sound decoded ahead of its turn: as much as the device's own ring.
constexpr qint64 kSoundLeadBytes = qint64(AudioDecoder::kOutputRate) * AudioDecoder::kBytesPerFrame;
// A scrub's pictures that have not come by then (a damaged stream) no longer hold the next one back.
constexpr int kScrubPictureWaitMs = 1000;

int64_t soundBytesUs(qint64 bytes)
{
    return bytes / AudioDecoder::kBytesPerFrame * 1000000 / AudioDecoder::kOutputRate;
}
}  // namespace

MediaGraph::MediaGraph(VideoSink *window1, VideoSink *window2, QObject *parent)
    : QObject(parent), m_window1(window1), m_window2(window2)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MediaGraph::onTick);
    m_scrubPace.setSingleShot(true);
    connect(&m_scrubPace, &QTimer::timeout, this, &MediaGraph::onScrubShown);
}

MediaGraph::~MediaGraph()
{
    teardown();
}

bool MediaGraph::build(const RecordingFiles &files)
{
    if (m_loaded)
        teardown();
    m_path = files.front;
    if (!openFile(files)) {
        teardown();
        return false;
    }
    startSession(0);
    stopWhenReady();
    return true;
}

bool MediaGraph::openFile(const RecordingFiles &files)
{
    const QString &path = files.front;
    MediaTimeBase base;
    m_format = MediaFile::open(path, base);
    if (!m_format)
        return false;
    m_startOffsetUs = base.startUs;
    m_durationUs = base.durationUs;

    int videoCount = 0;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        AVStream *st = m_format->streams[i];
        if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (videoCount < 2)
            m_videoStream[size_t(videoCount)] = int(i);
        ++videoCount;
    }
    // A dash-camera recording has a front and optionally a rear picture; anything else is not one.
    if (videoCount < 1 || videoCount > 2)
        return false;
    for (int c = 0; c < videoCount; ++c) {
        m_video[size_t(c)] = makeDecoder(m_format->streams[m_videoStream[size_t(c)]], m_startOffsetUs, c);
        if (!m_video[size_t(c)])
            return false;
    }
    m_videoChannelCount = videoCount;

    const int audio = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audio >= 0) {
        auto decoder = std::make_unique<AudioDecoder>(m_format->streams[audio], m_startOffsetUs);
        if (decoder->open()) {
            m_audio = std::move(decoder);
            m_audioStream = audio;
        }
    }

    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const int index = int(i);
        // The telemetry stream among them: the metadata reader reads it on its own.
        const bool played = index == m_videoStream[0] || index == m_videoStream[1] || index == m_audioStream;
        if (!played)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    }
    if (videoCount == 1 && !files.rear.isEmpty())
        openRear(files);
    return true;
}

std::unique_ptr<VideoDecoder> MediaGraph::makeDecoder(const AVStream *st, int64_t startOffsetUs, int channel)
{
    if (st->codecpar->width <= 0 || st->codecpar->height <= 0 || st->codecpar->width > kMaxVideoSide
        || st->codecpar->height > kMaxVideoSide)
        return nullptr;
    auto decoder = std::make_unique<VideoDecoder>(st, startOffsetUs);
    if (!decoder->open())
        return nullptr;
    decoder->setClock(&m_clock);
    decoder->setDecodeDelayForTest(std::chrono::milliseconds(m_testDelayMs[size_t(channel)]));
    decoder->setFirstFrameCallback([this] {
        const uint64_t session = m_session.load();
        QMetaObject::invokeMethod(
            this, [this, session] { onFirstFrame(session); }, Qt::QueuedConnection);
    });
    return decoder;
}

void MediaGraph::openRear(const RecordingFiles &files)
{
    auto rear = std::make_unique<RearSource>();
    if (!rear->open(files.rear))
        return;  // a missing or broken rear file: the front plays alone
    rear->align(m_format, files.rearOffsetMs);
    std::unique_ptr<VideoDecoder> decoder = makeDecoder(rear->stream(), rear->decoderOffsetUs(), 1);
    if (!decoder)
        return;
    m_video[1] = std::move(decoder);
    m_rear = std::move(rear);
    m_videoChannelCount = 2;
    // The recording ends when both cameras have; a rear claiming to run on far past its front
    // (a damaged header) is not believed beyond the pair's 2 s.
    if (m_durationUs > 0)
        m_durationUs = std::max(m_durationUs, std::min(m_rear->endUs(), m_durationUs + kRearOverrunUs));
}

void MediaGraph::prepare(const RecordingFiles &files, double rate, bool soundFollows)
{
    teardown();
    m_path = files.front;
    m_rate = rate;
    m_quiet = true;
    m_soundFollows = soundFollows;
    const uint64_t attempt = m_openAttempt;
    // Opening reads and probes the file: off the UI thread, which is presenting the other graph.
    m_opener = std::thread([this, files, attempt] {
        const bool ok = openFile(files);
        QMetaObject::invokeMethod(
            this, [this, attempt, ok] { onOpened(attempt, ok); }, Qt::QueuedConnection);
    });
}

void MediaGraph::onOpened(uint64_t attempt, bool ok)
{
    if (attempt != m_openAttempt)
        return;
    if (m_opener.joinable())
        m_opener.join();
    if (!ok) {
        teardown();
        m_prepareFailed = true;
        return;
    }
    for (int c = 0; c < m_videoChannelCount; ++c) {
        m_video[size_t(c)]->setBrightness(m_brightness[size_t(c)]);
        m_video[size_t(c)]->setMirror(m_mirror[size_t(c)]);
    }
    m_state = EngineState::Stopped;
    startSession(0);
    setQueueDepth(VideoDecoder::kPlayingFrameQueue);  // enough pictures to start on without a wait
    m_loaded = true;
    duration();
    m_prepared = true;
}

void MediaGraph::takeOver(MediaGraph &previous, int64_t pastEndUs)
{
    m_quiet = false;
    if (m_soundFollows) {
        m_soundFollows = false;
        if (m_sessionSound && previous.m_sessionSound && previous.m_audioOut) {
            // The device keeps running: this sound is written on after the previous recording's.
            m_audioOut = std::move(previous.m_audioOut);
            previous.m_sessionSound = false;
            m_audioOut->setVolume(m_volume);
            m_soundBaseUs = soundBytesUs(m_audioOut->ring().writtenBytes());
            m_soundLead->forwardTo(&m_audioOut->ring());
        } else if (m_sessionSound) {
            startSession(0);  // no device to follow on: the sound starts with a session of its own
        }
    }
    m_clock.set(std::max<int64_t>(pastEndUs, 0));
    run();
}

bool MediaGraph::playedToEnd() const
{
    if (m_state != EngineState::Running || !m_demuxDone || m_clock.now() < m_durationUs)
        return false;
    for (int c = 0; c < m_videoChannelCount; ++c)
        if (!m_video[size_t(c)]->frames().ended())
            return false;
    return true;
}

int MediaGraph::soundGaps() const
{
    return m_audioOut ? m_audioOut->ring().starveCount() : 0;
}

int64_t MediaGraph::longestSoundStarveUs() const
{
    return m_audioOut ? m_audioOut->ring().longestStarveUs() : 0;
}

void MediaGraph::teardown()
{
    if (m_scrubbing)
        endScrub();
    stopScrubHelper();
    ++m_openAttempt;
    if (m_opener.joinable())
        m_opener.join();
    m_prepared = false;
    m_prepareFailed = false;
    m_timer.stop();
    stopSession();
    m_audioOut.reset();
    m_video = {};
    m_current = {};
    m_cueing = {{false, false}};
    m_audio.reset();
    m_rear.reset();
    if (m_format)
        avformat_close_input(&m_format);
    m_videoChannelCount = 0;
    m_videoStream = {{-1, -1}};
    m_audioStream = -1;
    m_durationUs = 0;
    m_startOffsetUs = 0;
    m_loaded = false;
    if (m_state != EngineState::Created)
        m_state = EngineState::Stopped;
}

bool MediaGraph::wantSound() const
{
    return m_soundEnabled && m_audio && m_rate == 1.0 && AudioOutput::deviceAvailable();
}

void MediaGraph::startSession(int64_t targetUs)
{
    stopSession();
    if (!m_format)
        return;
    m_sessionSound = wantSound();
    m_soundRing = nullptr;
    m_soundBaseUs = 0;
    if (m_sessionSound && m_soundFollows) {
        if (!m_soundLead)
            m_soundLead = std::make_unique<AudioRing>(kSoundLeadBytes);
        m_soundRing = m_soundLead.get();
    } else if (m_sessionSound) {
        if (!m_audioOut) {
            m_audioOut = std::make_unique<AudioOutput>();
            m_audioOut->setVolume(m_volume);
        }
        if (!m_audioOut->open())
            m_sessionSound = false;
        else
            m_soundRing = &m_audioOut->ring();
    }
    // Seek back to the keyframe at or before the target; the decoders then drop the pictures
    // before it, so what shows first is exactly the frame at or just after the target.
    const int64_t ts = targetUs + m_startOffsetUs;
    if (targetUs > 0 || m_sessionActive)
        avformat_seek_file(m_format, -1, INT64_MIN, ts, ts, AVSEEK_FLAG_BACKWARD);
    for (int c = 0; c < m_videoChannelCount; ++c) {
        VideoDecoder &v = *m_video[size_t(c)];
        // Scale the very first pictures to the surfaces already, not at the video's own size.
        if (VideoSink *sink = sinkFor(c))
            v.setTargetSize(sink->surfaceSize());
        v.frames().setCapacity(m_state == EngineState::Running ? VideoDecoder::kPlayingFrameQueue
                                                               : VideoDecoder::kPausedFrameQueue);
        v.start(targetUs);
    }
    if (m_rear)
        m_rear->start(targetUs, m_video[1]->packets());
    if (m_audio)
        m_audio->reset(targetUs);
    m_current = {};
    m_cueing = {{m_videoChannelCount > 0, m_videoChannelCount > 1}};
    m_dropStep = 0;  // the decoders start every session decoding everything
    m_dropStepAge.start();
    m_aheadSince.invalidate();
    m_behindSince.invalidate();
    ++m_session;
    m_stopDemux = false;
    m_demuxDone = false;
    m_demux = std::thread([this] { demuxLoop(); });
    m_sessionActive = true;
    m_clock.set(targetUs);
}

void MediaGraph::stopSession()
{
    if (m_audioOut)
        m_audioOut->ring().abort();
    if (m_soundLead)
        m_soundLead->abort();
    stopThreads();
    if (m_audioOut) {
        m_audioOut->stop();
        m_audioOut->ring().clear();
    }
    if (m_soundLead)
        m_soundLead->clear();
}

void MediaGraph::stopThreads()
{
    m_stopDemux = true;
    for (auto &v : m_video)
        if (v)
            v->packets().abort();
    if (m_demux.joinable())
        m_demux.join();
    if (m_rear)
        m_rear->stop();
    if (m_format && m_format->pb) {
        // A read that met the end or an error leaves its mark behind; the next seek starts clean.
        // (Reads are never cut short on purpose: a cut read hands the decoder half a packet.)
        m_format->pb->error = 0;
        m_format->pb->eof_reached = 0;
    }
    m_stopDemux = false;
    for (auto &v : m_video)
        if (v)
            v->stop();
}

void MediaGraph::demuxLoop()
{
    AVPacket *packet = av_packet_alloc();
    if (!packet)
        return;
    AudioRing *ring = m_sessionSound ? m_soundRing : nullptr;
    const bool sound = ring != nullptr;
    bool aborted = false;
    while (!m_stopDemux && !aborted) {
        const int rc = av_read_frame(m_format, packet);
        if (rc < 0)
            break;  // end of file, or the file became unreadable: play what was read
        const int index = packet->stream_index;
        for (size_t c = 0; c < m_video.size(); ++c) {
            if (m_video[c] && index == m_videoStream[c]) {
                AVPacket *copy = av_packet_alloc();
                if (copy) {
                    av_packet_move_ref(copy, packet);
                    aborted = !m_video[c]->packets().push(copy);
                }
            }
        }
        if (sound && index == m_audioStream)
            aborted = !m_audio->decode(packet, *ring);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (aborted || m_stopDemux)
        return;
    if (sound)
        m_audio->decode(nullptr, *ring);
    for (size_t c = 0; c < m_video.size(); ++c)
        if (m_video[c] && m_videoStream[c] >= 0)  // a rear file's channel ends with its own reader
            m_video[c]->packets().push(nullptr);
    m_demuxDone = true;
}

VideoSink *MediaGraph::sinkFor(int channel) const
{
    if (channel == 0)
        return m_window1;
    return m_window2;
}

void MediaGraph::present(int channel, const VideoFrame &frame)
{
    m_current[size_t(channel)] = frame;
    m_cueing[size_t(channel)] = false;
    VideoSink *sink = sinkFor(channel);
    if (!sink)
        return;
    const QSize size = sink->surfaceSize();
    const VideoDecoder &decoder = *m_video[size_t(channel)];
    m_video[size_t(channel)]->setTargetSize(size);
    // Converted before the surface's size, the brightness or the mirroring last changed.
    if ((!size.isEmpty() && frame.image.size() != FrameConverter::fittedSize(frame.full.get(), size))
        || frame.brightness != decoder.brightness() || frame.mirror != decoder.mirror())
        reconvert(channel);
    else
        sink->presentFrame(frame.image);
}

void MediaGraph::reconvert(int channel)
{
    VideoFrame &cur = m_current[size_t(channel)];
    VideoDecoder *dec = m_video[size_t(channel)].get();
    VideoSink *sink = sinkFor(channel);
    if (!cur.isValid() || !dec || !sink)
        return;
    const QSize size = sink->surfaceSize();
    dec->setTargetSize(size);
    cur.brightness = dec->brightness();
    cur.mirror = dec->mirror();
    QImage image = m_converter.convert(cur.full.get(), size, cur.brightness, cur.mirror);
    if (image.isNull())
        return;
    cur.image = image;
    sink->presentFrame(image);
}

void MediaGraph::presentFirstFrames()
{
    // Waits for the channels still cueing. The picture stays queued: it holds a paused decoder
    // still, and playing shows it again at its time, which changes nothing on screen.
    for (int c = 0; c < m_videoChannelCount; ++c) {
        if (!m_cueing[size_t(c)])
            continue;
        FrameQueue &q = m_video[size_t(c)]->frames();
        VideoFrame frame;
        if (q.waitForFrame(kFirstFrameWait) && q.peek(frame))
            present(c, frame);
    }
}

void MediaGraph::onFirstFrame(uint64_t session)
{
    if (session != m_session.load() || !m_sessionActive || m_quiet || (m_scrubbing && session != m_scrubSession))
        return;
    // Shows what has arrived; a channel still decoding sends its own news.
    for (int c = 0; c < m_videoChannelCount; ++c) {
        VideoFrame frame;
        if (m_cueing[size_t(c)] && m_video[size_t(c)]->frames().peek(frame))
            present(c, frame);
    }
    if (m_scrubbing && !cueing())
        onScrubShown();
}

void MediaGraph::setQueueDepth(size_t frames)
{
    for (int c = 0; c < m_videoChannelCount; ++c)
        m_video[size_t(c)]->frames().setCapacity(frames);
}

void MediaGraph::onTick()
{
    if (m_state != EngineState::Running || !m_sessionActive)
        return;
    int64_t now = m_clock.now();
    if (m_sessionSound && m_audioOut && m_rate == 1.0) {
        const int64_t played = m_audioOut->playedUs();
        const int64_t first = m_audio ? m_audio->firstSampleUs() : -1;
        if (played >= 0 && first >= 0) {
            updateSoundSteadiness(played);
            const int64_t soundNow = first + played - m_soundBaseUs;
            if (m_soundSteady && std::llabs(soundNow - now) > kAudioSyncToleranceUs) {
                m_clock.syncTo(soundNow);
                now = soundNow;
            }
        }
    }
    updateDropping();
    for (int c = 0; c < m_videoChannelCount; ++c) {
        FrameQueue &q = m_video[size_t(c)]->frames();
        VideoFrame next;
        VideoFrame due;
        bool got = false;
        // Late pictures are dropped: show only the newest one that is due.
        while (q.peek(next) && next.ptsUs <= now) {
            q.pop(due);
            got = true;
        }
        if (got)
            present(c, due);
    }
    if (m_atEnd && playedToEnd()) {
        const auto atEnd = m_atEnd;  // the callee may drop this graph's callback
        if (atEnd(now - m_durationUs))
            return;
    }
    scheduleTick();
}

void MediaGraph::updateDropping()
{
    // A machine too slow for the recording: the channels leave pictures undecoded, the rear
    // before the front, a step at a time. Steps: 0 nothing; 1 the rear's unreferenced pictures;
    // 2 all but the rear's keyframes; 3 and the front's unreferenced pictures; 4 all but the
    // front's keyframes too. The clock goes on with the sound meanwhile; the pictures catch up.
    constexpr int kSteps = 4;
    // Lateness in media time; fast forward judges it by the wall clock's picture time, as it shows.
    const double scale = std::max(1.0, m_clock.rate());
    bool behind = false;
    bool ahead = true;
    for (int c = 0; c < m_videoChannelCount; ++c) {
        const VideoDecoder &v = *m_video[size_t(c)];
        const int64_t late = v.lateUs();
        const auto frame = int64_t(double(v.frameUs()) * scale);
        behind = behind || late >= frame;
        ahead = ahead && late <= -frame;
    }
    // Keyframes only is the front's last resort: a front a little too slow shows what it decodes,
    // a little late, and skips to the next keyframe once it is that far behind.
    const bool frontFarBehind = double(m_video[0]->lateUs()) >= double(kFrontFarBehindUs) * scale;
    if (!ahead)
        m_aheadSince.invalidate();
    else if (!m_aheadSince.isValid())
        m_aheadSince.start();
    if (!behind)
        m_behindSince.invalidate();
    else if (!m_behindSince.isValid())
        m_behindSince.start();
    int step = m_dropStep;
    if (behind && step < kSteps && (step < kSteps - 1 || frontFarBehind) && m_behindSince.elapsed() >= kDropStepUpMs
        && m_dropStepAge.elapsed() >= kDropStepUpMs)
        ++step;
    else if (ahead && step > 0 && m_aheadSince.elapsed() >= kDropStepDownMs)
        --step;
    if (m_videoChannelCount < 2 && (step == 1 || step == 2))
        step = step > m_dropStep ? 3 : 0;  // no rear to spare
    if (step != m_dropStep) {
        m_dropStep = step;
        m_dropStepAge.start();
        m_aheadSince.invalidate();
        m_behindSince.invalidate();
    }
    // Every tick: a decoder restarted by a scrub begins again decoding everything.
    setDropStep(m_dropStep);
}

void MediaGraph::setDropStep(int step)
{
    using D = VideoDecoder::Dropping;
    const D front = step >= 4 ? D::KeyframesOnly : step >= 3 ? D::NonReference : D::None;
    const D rear = step >= 2 ? D::KeyframesOnly : step >= 1 ? D::NonReference : D::None;
    m_video[0]->setDropping(front);
    if (m_videoChannelCount > 1)
        m_video[1]->setDropping(rear);
}

void MediaGraph::updateSoundSteadiness(int64_t playedUs)
{
    // The device's position leads the clock only while it moves at the speed of the wall clock:
    // a device that stalls or reports in big jumps (some virtual sinks do) must not freeze the
    // pictures, so then the system clock keeps time and the sound just plays.
    if (!m_soundWall.isValid() || m_soundLastPlayed < 0) {
        m_soundWall.start();
        m_soundLastPlayed = playedUs;
        return;
    }
    const int64_t wallUs = m_soundWall.nsecsElapsed() / 1000;
    if (wallUs < 250000)
        return;
    const double ratio = double(playedUs - m_soundLastPlayed) / double(wallUs);
    m_soundSteady = ratio > 0.9 && ratio < 1.1;
    m_soundWall.start();
    m_soundLastPlayed = playedUs;
}

void MediaGraph::resetSoundSteadiness()
{
    m_soundWall.invalidate();
    m_soundLastPlayed = -1;
    m_soundSteady = false;
}

void MediaGraph::scheduleTick()
{
    if (m_state != EngineState::Running)
        return;
    const int64_t now = m_clock.now();
    int64_t nextUs = INT64_MAX;
    for (int c = 0; c < m_videoChannelCount; ++c) {
        VideoFrame next;
        if (m_video[size_t(c)]->frames().peek(next))
            nextUs = std::min(nextUs, next.ptsUs);
    }
    // The end is where a cued recording takes over: be on time for it.
    if (nextUs == INT64_MAX && m_atEnd && m_durationUs > now)
        nextUs = m_durationUs;
    int waitMs = 10;  // nothing queued yet: look again soon
    if (nextUs != INT64_MAX)
        waitMs = int(std::clamp<int64_t>(int64_t(double(nextUs - now) / m_clock.rate() / 1000.0), 1, 20));
    m_timer.start(waitMs);
}

EngineResult MediaGraph::run()
{
    if (m_state != EngineState::Paused && m_state != EngineState::Stopped)
        return EngineResult::WrongState;
    if (m_scrubbing)
        endScrubHere();
    if (m_loaded && positionUs() == m_durationUs && m_durationUs > 0)
        seek(0);  // a recording that played to its end restarts from the beginning
    if (m_rate != 1.0)
        m_rate = std::isnan(m_rate) ? 1.0 : std::clamp(m_rate, kSlowestRate, kFastestRate);
    if (m_sessionActive && wantSound() != m_sessionSound) {
        // Sound comes and goes with the rate; restart the pipeline where the picture is.
        startSession(m_clock.now());
    }
    m_clock.start(m_rate);
    resetSoundSteadiness();
    setQueueDepth(VideoDecoder::kPlayingFrameQueue);
    if (m_sessionSound && m_audioOut)
        m_audioOut->play();
    m_state = EngineState::Running;
    onTick();
    return EngineResult::Ok;
}

void MediaGraph::pause()
{
    m_timer.stop();
    m_clock.pause();
    setQueueDepth(VideoDecoder::kPausedFrameQueue);
    if (m_audioOut)
        m_audioOut->pause();
    m_state = EngineState::Paused;
}

EngineResult MediaGraph::stop()
{
    if (m_state != EngineState::Running && m_state != EngineState::Paused)
        return EngineResult::WrongState;
    m_timer.stop();
    m_clock.pause();
    setQueueDepth(VideoDecoder::kPausedFrameQueue);
    if (m_audioOut)
        m_audioOut->pause();
    m_state = EngineState::Stopped;
    return EngineResult::Ok;
}

void MediaGraph::stopWhenReady()
{
    if (m_scrubbing)
        endScrubHere();
    m_timer.stop();
    m_clock.pause();
    if (m_audioOut)
        m_audioOut->pause();
    if (m_sessionActive)
        presentFirstFrames();
    m_state = EngineState::Stopped;
    m_loaded = m_format != nullptr;
    duration();
}

void MediaGraph::setRate(double rate)
{
    const bool wasRunning = m_state == EngineState::Running;
    pause();
    m_rate = rate;
    if (wasRunning)
        run();
}

void MediaGraph::seek(int ms)
{
    if (!m_format)
        return;
    int64_t target = std::max<int64_t>(0, int64_t(ms)) * 1000;
    if (m_durationUs > 0)
        target = std::min(target, m_durationUs);
    if (m_scrubbing && !m_scrubEnding) {
        finishScrub(target);
        return;
    }
    if (m_scrubbing)
        endScrub();  // a second seek (or a command) while the release's restart is under way
    const bool running = m_state == EngineState::Running;
    m_timer.stop();
    startSession(target);  // the first pictures follow as they are decoded (onFirstFrame)
    m_clock.set(target);
    if (running) {
        m_clock.start(m_rate);
        resetSoundSteadiness();
        if (m_sessionSound && m_audioOut)
            m_audioOut->play();
        onTick();
    }
}

int64_t MediaGraph::positionUs() const
{
    if (!m_format)
        return 0;
    int64_t us = std::max<int64_t>(0, m_clock.now());
    if (m_durationUs > 0)
        us = std::min(us, m_durationUs);
    return us;
}

int64_t MediaGraph::positionMs() const
{
    return positionUs() / 1000;
}

int64_t MediaGraph::duration()
{
    if (m_cachedDurationMs != 0)
        return m_cachedDurationMs;
    m_cachedDurationMs = m_durationUs / 1000;
    return m_cachedDurationMs;
}

void MediaGraph::setBrightness(VideoChannel channel, int value)
{
    const int index = videoStreamIndex(channel);
    if (index < 0 || index > 1)
        return;
    m_brightness[size_t(index)] = value;
    if (m_opener.joinable() || !m_video[size_t(index)])
        return;  // an opening graph takes it once its decoders exist
    VideoDecoder &decoder = *m_video[size_t(index)];
    if (decoder.brightness() == value)
        return;  // the picture on show is already right; converting it again costs a frame
    decoder.setBrightness(value);
    reconvert(index);
}

void MediaGraph::setMirror(VideoChannel channel, bool on)
{
    const int index = videoStreamIndex(channel);
    if (index < 0 || index > 1)
        return;
    m_mirror[size_t(index)] = on;
    if (m_opener.joinable() || !m_video[size_t(index)])
        return;
    VideoDecoder &decoder = *m_video[size_t(index)];
    if (decoder.mirror() == on)
        return;
    decoder.setMirror(on);
    reconvert(index);
}

int MediaGraph::brightness(VideoChannel channel) const
{
    const int index = videoStreamIndex(channel);
    return index >= 0 && index <= 1 ? m_brightness[size_t(index)] : 0;
}

bool MediaGraph::mirror(VideoChannel channel) const
{
    const int index = videoStreamIndex(channel);
    return index >= 0 && index <= 1 && m_mirror[size_t(index)];
}

void MediaGraph::repaintVideo()
{
    for (int c = 0; c < m_videoChannelCount; ++c)
        reconvert(c);
}

bool MediaGraph::snapshot(VideoChannel channel, QImage &image)
{
    const int index = videoStreamIndex(channel);
    if (index < 0 || index > 1 || index >= m_videoChannelCount)
        return false;
    if (m_scrubbing)
        endScrubHere();
    presentFirstFrames();  // right after a seek, the picture asked for is the one at the target
    const VideoFrame &cur = m_current[size_t(index)];
    const VideoDecoder *dec = m_video[size_t(index)].get();
    if (!cur.isValid() || !dec)
        return false;
    FrameConverter converter;
    QImage full = converter.convert(cur.full.get(), QSize(), dec->brightness(), dec->mirror());
    if (full.isNull())
        return false;
    image = full;
    return true;
}

void MediaGraph::setVolume(double volume)
{
    m_volume = volume;
    if (m_audioOut)
        m_audioOut->setVolume(volume);
}

int64_t MediaGraph::decodedFrames(VideoChannel channel) const
{
    const int index = videoStreamIndex(channel);
    return index >= 0 && index < m_videoChannelCount ? m_video[size_t(index)]->decodedFrames() : 0;
}

int64_t MediaGraph::lateFrames(VideoChannel channel) const
{
    const int index = videoStreamIndex(channel);
    return index >= 0 && index < m_videoChannelCount ? m_video[size_t(index)]->lateFrames() : 0;
}

int64_t MediaGraph::skippedPackets(VideoChannel channel) const
{
    const int index = videoStreamIndex(channel);
    return index >= 0 && index < m_videoChannelCount ? m_video[size_t(index)]->skippedPackets() : 0;
}

void MediaGraph::setDecodeDelayForTest(VideoChannel channel, int delayMs)
{
    const int index = videoStreamIndex(channel);
    if (index < 0 || index > 1)
        return;
    m_testDelayMs[size_t(index)] = delayMs;
    if (m_video[size_t(index)] && !m_opener.joinable())
        m_video[size_t(index)]->setDecodeDelayForTest(std::chrono::milliseconds(delayMs));
}

int64_t MediaGraph::decodedFrames() const
{
    int64_t n = 0;
    for (const auto &v : m_video)
        if (v)
            n += v->decodedFrames();
    return n;
}

// ---- scrubbing ----------------------------------------------------------------------------------

void MediaGraph::scrub(int ms, bool exact)
{
    if (!m_format || m_quiet || m_opener.joinable())
        return;
    int64_t target = std::max<int64_t>(0, int64_t(ms)) * 1000;
    if (m_durationUs > 0)
        target = std::min(target, m_durationUs);
    if (!m_scrubbing)
        beginScrub();
    m_scrubLastUs = target;
    m_scrubPending = ScrubRequest{target, exact};
    launchScrub();
}

void MediaGraph::beginScrub()
{
    m_scrubbing = true;
    // The presenter and the sound rest until the scrub ends; the state stays what it was.
    m_timer.stop();
    m_clock.pause();
    if (m_audioOut) {
        m_audioOut->pause();
        m_audioOut->ring().abort();  // a demux thread waiting to write sound lets go
    }
    if (m_soundLead)
        m_soundLead->abort();
    m_keyFramesUs.clear();
    m_scrubKeyUs = -1;
    m_scrubStartUs = -1;
    m_scrubAwaiting = false;
}

void MediaGraph::launchScrub()
{
    if (!m_scrubPending || m_scrubBusy || m_scrubAwaiting)
        return;
    ScrubRequest request = *m_scrubPending;
    request.job = m_scrubJob;
    m_scrubPending.reset();
    m_scrubFinalHanded = request.final;
    // Every channel waits for the restart's picture; the ones on show stay until it comes.
    m_cueing = {{m_videoChannelCount > 0, m_videoChannelCount > 1}};
    m_scrubAwaiting = true;
    m_scrubBusy = true;
    m_scrubPace.start(kScrubPictureWaitMs);
    // Only news of the restart's own session counts: decoders of the last one may still post
    // theirs (a seek's first pictures on their way when the drag began).
    m_scrubSession = m_session.load() + 1;
    if (!m_scrubber.joinable()) {
        m_scrubQuit = false;
        m_scrubber = std::thread([this] { scrubHelperLoop(); });
    }
    {
        const std::lock_guard<std::mutex> lock(m_scrubMutex);
        m_scrubHanded = request;
        m_scrubWorking = true;
    }
    m_scrubChanged.notify_all();
}

void MediaGraph::scrubHelperLoop()
{
    std::unique_lock<std::mutex> lock(m_scrubMutex);
    for (;;) {
        m_scrubChanged.wait(lock, [this] { return m_scrubQuit || m_scrubHanded; });
        if (m_scrubQuit)
            return;
        const ScrubRequest request = *m_scrubHanded;
        m_scrubHanded.reset();
        lock.unlock();
        const bool restarted = scrubRestart(request);
        lock.lock();
        m_scrubWorking = false;
        m_scrubChanged.notify_all();
        QMetaObject::invokeMethod(
            this, [this, job = request.job, restarted] { onScrubRestarted(job, restarted); }, Qt::QueuedConnection);
    }
}

void MediaGraph::stopScrubHelper()
{
    if (!m_scrubber.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_scrubMutex);
        m_scrubQuit = true;
    }
    m_scrubChanged.notify_all();
    m_scrubber.join();
}

bool MediaGraph::scrubRestart(const ScrubRequest &request)
{
    bool stopped = false;
    if (m_keyFramesUs.empty() || request.final) {
        stopThreads();  // the index is read with no demux thread adding to it
        stopped = true;
        if (m_keyFramesUs.empty())
            collectKeyFrames();
    }
    const int64_t key = keyFrameAtOrBefore(request.targetUs);
    int64_t start = request.exact || key < 0 ? request.targetUs : key;
    // Within the GOP on show its key frame again changes nothing: decode on to the thumb.
    if (!request.exact && key >= 0 && key == m_scrubKeyUs)
        start = request.targetUs;
    if (!stopped && start == m_scrubStartUs)
        return false;  // those pictures are on show, or on their way
    if (!stopped)
        stopThreads();
    m_sessionSound = request.sound;
    m_soundRing = request.sound ? &m_audioOut->ring() : nullptr;
    if (m_audioOut)
        m_audioOut->ring().clear();  // no writer: the demux thread is stopped
    if (request.sound)
        m_audio->reset(start);
    ++m_session;  // the one launchScrub expects
    const int64_t ts = start + m_startOffsetUs;
    avformat_seek_file(m_format, -1, INT64_MIN, ts, ts, AVSEEK_FLAG_BACKWARD);
    for (int c = 0; c < m_videoChannelCount; ++c) {
        VideoDecoder &v = *m_video[size_t(c)];
        // While dragging one picture each: the decoder rests once it is queued.
        v.frames().setCapacity(request.final ? request.queue : VideoDecoder::kPausedFrameQueue);
        v.start(start);
    }
    if (m_rear)
        m_rear->start(start, m_video[1]->packets(), start == key && !request.final);
    m_demuxDone = false;
    if (start == key && !request.final)
        m_demux = std::thread([this] { keyFrameDemux(); });
    else
        m_demux = std::thread([this] { demuxLoop(); });
    m_scrubKeyUs = key;
    m_scrubStartUs = start;
    return true;
}

void MediaGraph::onScrubRestarted(uint64_t job, bool restarted)
{
    if (job != m_scrubJob || !m_scrubBusy)
        return;
    m_scrubBusy = false;
    if (m_scrubFinalHanded) {
        completeScrub();
        return;
    }
    if (!restarted) {
        m_cueing = {{false, false}};
        onScrubShown();
        return;
    }
    if (!cueing() || !m_scrubAwaiting)
        onScrubShown();  // the pictures came before this news, or were given up on
}

void MediaGraph::onScrubShown()
{
    m_scrubPace.stop();
    m_scrubAwaiting = false;
    launchScrub();
}

void MediaGraph::endScrub()
{
    m_scrubPending.reset();
    m_scrubPace.stop();
    if (m_scrubBusy) {
        // The seek that follows needs the session's threads back: wait for the restart under way.
        std::unique_lock<std::mutex> lock(m_scrubMutex);
        m_scrubChanged.wait(lock, [this] { return !m_scrubWorking; });
    }
    ++m_scrubJob;
    m_scrubBusy = false;
    m_scrubAwaiting = false;
    m_scrubEnding = false;
    m_scrubFinalHanded = false;
    m_scrubbing = false;
}

void MediaGraph::endScrubHere()
{
    endScrub();
    seek(int(m_scrubLastUs / 1000));  // on the UI thread: the caller needs the pictures or the threads
}

void MediaGraph::finishScrub(int64_t targetUs)
{
    m_scrubPending.reset();
    m_scrubPace.stop();
    m_scrubAwaiting = false;  // the last drag pictures are not waited for
    m_scrubEnding = true;
    m_scrubLastUs = targetUs;
    m_clock.set(targetUs);
    ScrubRequest request;
    request.targetUs = targetUs;
    request.exact = true;
    request.final = true;
    request.queue =
        m_state == EngineState::Running ? VideoDecoder::kPlayingFrameQueue : VideoDecoder::kPausedFrameQueue;
    request.sound = wantSound();
    if (request.sound) {
        if (!m_audioOut) {
            m_audioOut = std::make_unique<AudioOutput>();
            m_audioOut->setVolume(m_volume);
        }
        if (!m_audioOut->open())
            request.sound = false;
        else
            m_audioOut->stop();  // forget the played position; the helper empties the ring
    }
    m_scrubPending = request;
    launchScrub();
}

void MediaGraph::completeScrub()
{
    endScrub();  // the helper is idle: nothing is waited for
    setQueueDepth(m_state == EngineState::Running ? VideoDecoder::kPlayingFrameQueue : VideoDecoder::kPausedFrameQueue);
    if (m_state != EngineState::Running)
        return;
    m_clock.start(m_rate);
    resetSoundSteadiness();
    if (m_sessionSound && m_audioOut)
        m_audioOut->play();
    onTick();
}

void MediaGraph::collectKeyFrames()
{
    if (m_videoStream[0] < 0)
        return;
    AVStream *st = m_format->streams[m_videoStream[0]];
    const int count = avformat_index_get_entries_count(st);
    m_keyFramesUs.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry *e = avformat_index_get_entry(st, i);
        if (e && (e->flags & AVINDEX_KEYFRAME) && e->timestamp != AV_NOPTS_VALUE)
            m_keyFramesUs.push_back(av_rescale_q(e->timestamp, st->time_base, AVRational{1, 1000000})
                                    - m_startOffsetUs);
    }
    std::sort(m_keyFramesUs.begin(), m_keyFramesUs.end());
}

void MediaGraph::keyFrameDemux()
{
    AVPacket *packet = av_packet_alloc();
    if (!packet)
        return;
    // A rear file's channel is its own reader's.
    std::array<bool, 2> done{{!m_video[0] || m_videoStream[0] < 0, !m_video[1] || m_videoStream[1] < 0}};
    while (!m_stopDemux && !(done[0] && done[1]) && av_read_frame(m_format, packet) >= 0) {
        for (size_t c = 0; c < m_video.size(); ++c) {
            // A stream the seek left before a key frame (some AVI files) waits for its next one.
            if (done[c] || !m_video[c] || packet->stream_index != m_videoStream[c]
                || !(packet->flags & AV_PKT_FLAG_KEY))
                continue;
            AVPacket *copy = av_packet_alloc();
            if (!copy)
                continue;
            av_packet_move_ref(copy, packet);
            if (m_video[c]->packets().push(copy))
                m_video[c]->packets().push(nullptr);
            done[c] = true;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    for (size_t c = 0; c < m_video.size(); ++c)
        if (!done[c] && m_video[c] && !m_stopDemux)
            m_video[c]->packets().push(nullptr);  // the file ended first: show what was read
}

int64_t MediaGraph::keyFrameAtOrBefore(int64_t us) const
{
    // Without an index every picture is asked for exactly (-1).
    const auto after = std::upper_bound(m_keyFramesUs.begin(), m_keyFramesUs.end(), us);
    return after == m_keyFramesUs.begin() ? -1 : *(after - 1);
}
