/*
 * Runs queued work one piece at a time on a thread that the first Run starts. Run and busy share
 * the queue and flags with Loop under one mutex. The destructor sets stop, wakes the thread and
 * joins it, so Loop drains what is left first.
 */
#include "engine/services/WorkQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

struct WorkQueue::Core {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    std::thread thread;
    bool running = false;
    bool stop = false;

    void Loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || !queue.empty(); });
            if (queue.empty()) return;  // stopping with nothing left
            auto work = std::move(queue.front());
            queue.pop_front();
            // Set under the same lock as the pop, so busy() never sees a gap between queued and
            // running.
            running = true;
            // Unlocked while work runs, so that work may itself call Run or busy.
            lock.unlock();
            work();
            lock.lock();
            running = false;
        }
    }
};

WorkQueue::WorkQueue() : core_(std::make_shared<Core>()) {}

WorkQueue::~WorkQueue() {
    {
        std::lock_guard lock(core_->mutex);
        core_->stop = true;
    }
    core_->wake.notify_all();
    if (core_->thread.joinable()) core_->thread.join();
}

void WorkQueue::Run(std::function<void()> work) {
    {
        std::lock_guard lock(core_->mutex);
        core_->queue.push_back(std::move(work));
        if (!core_->thread.joinable()) core_->thread = std::thread([core = core_.get()] { core->Loop(); });
    }
    core_->wake.notify_all();
}

bool WorkQueue::busy() {
    std::lock_guard lock(core_->mutex);
    return core_->running || !core_->queue.empty();
}

}  // namespace engine
