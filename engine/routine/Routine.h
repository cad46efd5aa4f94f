#pragma once
#include "engine/routine/Coroutine.h"
#include <cstdint>
#include <exception>

namespace engine {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, FixedStep };

// A step-wise routine owned by a Behaviour: a C++20 coroutine that co_awaits the Wait:: kinds.
// Member-function routines are safe; a lambda routine must not capture by reference.
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;        // scaled time for Seconds
        int64_t sinceFrame = 0;  // the frame in which the routine suspended
        uint64_t fixedTick = 0;  // the fixed step count when it suspended
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine to the scheduler.
    Handle Release() { Handle h = handle_; handle_ = {}; return h; }

private:
    Handle handle_{};
};

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace Wait {

struct Awaiter {
    WaitKind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Scaled seconds: resumes in the first later frame whose scaled time reaches the target.
inline Awaiter Seconds(double s) { return {WaitKind::Seconds, s}; }
inline Awaiter NextFrame() { return {WaitKind::NextFrame}; }
inline Awaiter EndOfFrame() { return {WaitKind::EndOfFrame}; }
inline Awaiter FixedStep() { return {WaitKind::FixedStep}; }

}  // namespace Wait

}  // namespace engine
