/*
 * Runs delayed work on one background thread that sleeps until the earliest due time. After files
 * the work by its due time and wakes the thread, Loop takes due entries in time order and runs
 * them, and the destructor discards what is left and joins. One mutex guards the queue and the
 * stop flag.
 */
#include "engine/services/DelayLine.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace engine {

class DelayLine::Core {
public:
    using Clock = std::chrono::steady_clock;

    ~Core() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            due_.clear();
        }
        wake_.notify_all();
        // Joined with the mutex released, since Loop needs it to see stop_. Work that is already
        // running finishes first.
        if (thread_.joinable()) thread_.join();
    }

    void After(double seconds, std::function<void()> work) {
        const auto when = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        {
            std::lock_guard lock(mutex_);
            due_.emplace(when, std::move(work));
            if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
        }
        // The new entry may be due before the one being waited for: with 5 s pending, a 1 s entry
        // must cut that wait short.
        wake_.notify_all();
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        due_.clear();
    }

private:
    void Loop() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (due_.empty()) {
                wake_.wait(lock);
                continue;
            }
            auto first = due_.begin();
            // A copy: the entry may be cleared away while this thread waits.
            const Clock::time_point when = first->first;
            if (Clock::now() < when) {
                wake_.wait_until(lock, when);
                continue;
            }
            auto work = std::move(first->second);
            due_.erase(first);
            // Unlocked while it runs, so the work can call After or Clear without deadlocking.
            lock.unlock();
            work();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> due_;
    std::thread thread_;
    bool stop_ = false;
};

DelayLine::DelayLine() : core_(std::make_unique<Core>()) {}
DelayLine::~DelayLine() = default;
void DelayLine::After(double seconds, std::function<void()> work) { core_->After(seconds, std::move(work)); }
void DelayLine::Clear() { core_->Clear(); }

}  // namespace engine
