#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Tasks posted from any thread, run on the main thread when the Director drains the queue once per
// frame, in posting order. A task posted while draining runs at the next drain.
class MainThreadQueue {
public:
    MainThreadQueue();

    // Callable from any thread.
    void post(std::function<void()> task);
    // Main thread only. Returns how many tasks ran.
    size_t drain();
    [[nodiscard]] bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }
    [[nodiscard]] size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::thread::id mainThread_;
};

}  // namespace engine
