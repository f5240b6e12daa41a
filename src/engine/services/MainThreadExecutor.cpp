#include "engine/services/MainThreadExecutor.h"

#include <cassert>

namespace hound {

void MainThreadExecutor::post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(action));
    anyPosted_.store(true, std::memory_order_release);
}

void MainThreadExecutor::runPending() {
    assert(!isRunning_ && "runPending called from inside one of its own actions");
    // Most frames have nothing posted: no lock then. An action posted while this
    // looks runs at the next call.
    if (!anyPosted_.load(std::memory_order_acquire)) return;
    {
        std::lock_guard lock(mutex_);
        running_.swap(posted_);
        anyPosted_.store(false, std::memory_order_relaxed);
    }
    // Run outside the lock: an action may post, and other threads must not wait on the frame.
    isRunning_ = true;
    for (auto& action : running_) action();
    running_.clear();
    isRunning_ = false;
}

}  // namespace hound
