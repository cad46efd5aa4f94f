#pragma once
#include <functional>
#include <memory>

namespace engine {

// Runs work once after a delay in real seconds, away from the frame: on a thread of its own on
// the desktop (started the first time it is needed), from the browser's timers in the browser.
// The work must post to the main thread itself before it touches the game.
class DelayLine {
public:
    DelayLine();
    DelayLine(const DelayLine&) = delete;
    DelayLine& operator=(const DelayLine&) = delete;
    // Drops what has not run yet.
    ~DelayLine();

    void After(double seconds, std::function<void()> work);
    // Drops what has not run yet.
    void Clear();

    class Core;

private:
    std::unique_ptr<Core> core_;
};

}  // namespace engine
