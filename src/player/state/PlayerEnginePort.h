#pragma once

#include "EngineState.h"
#include "RecordingFiles.h"
#include "VideoChannel.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

// What the player asks of a playback engine (the main one or the full-screen window's).
// Same meanings and units as PlaybackEngine: positions, seek and duration in ms. UI thread only.
class PlayerEnginePort {
public:
    virtual ~PlayerEnginePort() = default;
    // The recording's files: the front and, for cameras that write a file per camera, the rear.
    virtual bool open(const RecordingFiles &files) = 0;
    virtual void closeMedia() = 0;
    virtual void run() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(int ms) = 0;
    // The picture at ms while the position bar is dragged: the key frame at or before it, or the
    // exact one (PlaybackEngine::Scrub). seek() ends it.
    virtual void scrub(int /*ms*/, bool /*exact*/) {}
    virtual std::int64_t positionMs() const = 0;
    virtual std::int64_t durationMs() = 0;
    virtual int videoChannelCount() const = 0;
    virtual void setRate(double factor) = 0;
    virtual void setBrightness(VideoChannel channel, int value) = 0;
    virtual void setMirror(VideoChannel channel, bool on) = 0;
    virtual EngineState state() const = 0;
    // Output level 0..65535 on both channels (0 is silent).
    virtual void setOutputLevel(int level) = 0;
    // The channel's picture now on screen, at the video's own size.
    virtual bool snapshot(VideoChannel /*channel*/, QImage & /*image*/) { return false; }
    // A next recording cued to follow the open one at its end with no pause (the engine's
    // PrepareNext): false when nothing was cued. Any other command cancels the cue.
    virtual bool prepareNext(const RecordingFiles & /*files*/) { return false; }
    virtual void cancelNext() {}
    // A cue is held and not known to be unplayable.
    virtual bool nextCued() const { return false; }
    // Called on the UI thread right after a cued recording took over (it is the open one now).
    virtual void setNextStartedCallback(std::function<void()> /*callback*/) {}
};
