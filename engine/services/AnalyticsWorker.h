#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

// One thread that runs the analytics client's slow work (uploads, the dependency check) in order,
// so the main thread never waits on the network or the disk.
class AnalyticsWorker {
public:
    AnalyticsWorker() = default;
    AnalyticsWorker(const AnalyticsWorker&) = delete;
    AnalyticsWorker& operator=(const AnalyticsWorker&) = delete;
    // Runs what is queued, then joins.
    ~AnalyticsWorker();

    void Run(std::function<void()> work);
    // True while work is queued or running.
    bool busy();

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::thread thread_;
    bool running_ = false;
    bool stop_ = false;
};

}  // namespace engine
