// Hands work from any thread to the main thread, to run at the next frame.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace hound {

class MainThreadExecutor {
public:
    // Any thread.
    void post(std::function<void()> action);

    // Main thread, once per frame. Runs, in the order they were posted, the actions posted before
    // this call, each once; what they post in turn waits for the next call, so that a frame's work
    // is bounded.
    void runPending();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> posted_;   // guarded by mutex_
    std::atomic<bool> anyPosted_ = false;         // posted_ is not empty; written under mutex_
    std::vector<std::function<void()>> running_;  // main thread only; keeps its capacity
    bool isRunning_ = false;                      // main thread only
};

}  // namespace hound
