#include "engine/services/WorkQueue.h"

#include <deque>

#include "engine/base/MainThread.h"

namespace engine {

// The browser has one thread: queued work runs from the main thread's queue, in order, at the
// next drain. The core outlives the queue so a drain posted before the queue went finds it gone.
struct WorkQueue::Core {
    std::deque<std::function<void()>> queue;
    bool posted = false;
    bool running = false;
    bool gone = false;

    void RunAll() {
        posted = false;
        while (!queue.empty()) {
            auto work = std::move(queue.front());
            queue.pop_front();
            running = true;
            work();
            running = false;
        }
    }
};

WorkQueue::WorkQueue() : core_(std::make_shared<Core>()) {}

WorkQueue::~WorkQueue() {
    core_->RunAll();
    core_->gone = true;
}

void WorkQueue::Run(std::function<void()> work) {
    core_->queue.push_back(std::move(work));
    if (core_->posted || core_->running) return;
    core_->posted = true;
    MainThread::Post([core = core_] {
        if (!core->gone) core->RunAll();
    });
}

bool WorkQueue::busy() { return core_->running || !core_->queue.empty(); }

}  // namespace engine
