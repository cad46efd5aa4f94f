#pragma once
#include <functional>
#include <memory>

namespace engine {

// Runs a service's slow work (uploads, disk, the dependency check) in order, away from the frame:
// on one thread of its own on the desktop, and from the main thread's queue in the browser, which
// has no second thread. Either way the main thread never waits on the network or the disk.
class WorkQueue {
public:
    WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;
    // Runs what is queued, then returns (joining the thread where there is one).
    ~WorkQueue();

    void Run(std::function<void()> work);
    // True while work is queued or running.
    bool busy();

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace engine
