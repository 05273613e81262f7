#pragma once

#include <atomic>
#include <functional>

// How an export tells its progress and learns of a Cancel. Both are used on the exporting
// thread: `progress` gets the done fraction (0..1, never going back), `cancel` is read between
// packets or pictures.
struct ClipProgress {
    std::function<void(double fraction)> progress;
    const std::atomic<bool> *cancel = nullptr;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    void report(double fraction) const
    {
        if (progress)
            progress(fraction);
    }
};
