#pragma once

#include "VideoFrame.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

// Decoded pictures from one decode thread to the presenter on the UI thread. Bounded: when
// it holds `capacity` frames the decoder waits in push() until the presenter has taken half. A
// paused engine lowers the capacity to 1 so the decoder stops right after the picture shown.
// The decoder marks the end.
class FrameQueue {
public:
    explicit FrameQueue(size_t capacity);

    // Any thread. Changes the bound; a raised bound wakes a waiting decoder.
    void setCapacity(size_t capacity);
    // Decode thread. When full, waits until half is taken; false when aborted (the frame is dropped).
    bool push(VideoFrame frame);
    // Decode thread. Waits as push() would, without a frame: lets the decoder hold off decoding
    // the next picture until there is room for it. False when aborted.
    bool waitForRoom();
    // Decode thread. No more frames will come in this session.
    void markEnd();
    // UI thread. The oldest frame without removing it; false when empty.
    bool peek(VideoFrame &frame) const;
    // UI thread. Removes the oldest frame; false when empty.
    bool pop(VideoFrame &frame);
    // UI thread. Waits until a frame is queued, the end is marked or the queue is aborted.
    // True when a frame is there.
    bool waitForFrame(std::chrono::milliseconds timeout) const;
    bool ended() const;
    // Any thread. Wakes the decoder; push fails until reset().
    void abort();
    // Any thread, with no decoder running. Drops held frames, clears the end mark and the abort.
    void reset();

private:
    bool waitForRoomLocked(std::unique_lock<std::mutex> &lock);

    // -- guarded by m_mutex
    mutable std::mutex m_mutex;
    size_t m_capacity;
    mutable std::condition_variable m_changed;
    std::deque<VideoFrame> m_frames;
    bool m_ended = false;
    bool m_aborted = false;
};
