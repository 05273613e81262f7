/*
 * Lets code written against PlayerEnginePort drive a concrete PlaybackEngine, which is only
 * forward declared so that includers don't need its header. The adapter holds a plain reference,
 * so the engine must outlive it.
 */
#pragma once

#include "PlayerEnginePort.h"

class PlaybackEngine;

// The player's engine port over a real PlaybackEngine (not owned). UI thread only.
class PlaybackEngineAdapter : public PlayerEnginePort {
public:
    explicit PlaybackEngineAdapter(PlaybackEngine &engine) : m_engine(engine) {}

    bool open(const RecordingFiles &files) override;
    void closeMedia() override;
    void run() override;
    void pause() override;
    void stop() override;
    void seek(int ms) override;
    void scrub(int ms, bool exact) override;
    std::int64_t positionMs() const override;
    std::int64_t durationMs() override;
    int videoChannelCount() const override;
    void setRate(double factor) override;
    void setBrightness(VideoChannel channel, int value) override;
    void setMirror(VideoChannel channel, bool on) override;
    EngineState state() const override;
    void setOutputLevel(int level) override;
    bool snapshot(VideoChannel channel, QImage &image) override;
    bool prepareNext(const RecordingFiles &files) override;
    void cancelNext() override;
    bool nextCued() const override;
    void setNextStartedCallback(std::function<void()> callback) override;

    // Leads past the port to the same object that the port's calls reach.
    PlaybackEngine &engine() { return m_engine; }

private:
    // As a reference it rules out assigning adapters, and const methods can still call non-const
    // ones of the engine.
    PlaybackEngine &m_engine;
};
