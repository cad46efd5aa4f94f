/*
 * Passes work between threads through one mutex-guarded queue, which Drain swaps out and runs in
 * posting order without the lock, so work may post.
 */
#include "engine/base/MainThread.h"

namespace engine {

void MainThread::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

void MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& w : batch) w();
}

std::size_t MainThread::Pending() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace engine
