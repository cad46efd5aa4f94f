#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Service threads post completions here; the frame drains them on the main thread (frame step 2).
class MainThread {
public:
    static void Post(std::function<void()> work);
    // Runs everything posted so far, including work posted by the work itself on the next drain.
    static void Drain();
    static std::size_t Pending();

private:
    static inline std::mutex mutex_;
    static inline std::vector<std::function<void()>> queue_;
};

}  // namespace engine
