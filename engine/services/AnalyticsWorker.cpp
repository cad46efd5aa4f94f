/*
 * The first Run starts the thread, which then takes work in order under one mutex. Once stop_ is
 * set the loop still empties the queue before returning, so the destructor can wait on long work.
 */
#include "engine/services/AnalyticsWorker.h"

namespace engine {

AnalyticsWorker::~AnalyticsWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AnalyticsWorker::Run(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_all();
}

bool AnalyticsWorker::busy() {
    std::lock_guard lock(mutex_);
    return running_ || !queue_.empty();
}

void AnalyticsWorker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping with nothing left
        auto work = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
        // Released while the work runs, so Run and busy never wait for it to finish.
        lock.unlock();
        work();
        lock.lock();
        running_ = false;
    }
}

}  // namespace engine
