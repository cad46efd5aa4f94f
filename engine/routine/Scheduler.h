#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {

class Behaviour;

// Keeps the running routines and delayed calls of every Behaviour; the frame resumes them.
class Scheduler {
public:
    static RoutineHandle Start(Behaviour& owner, Routine routine);
    static void Stop(RoutineHandle handle);
    static void StopAll(const Behaviour& owner);
    // Resumes the routines waiting on `kind` that became due (frame steps 3, 6 and 9).
    static void Resume(std::initializer_list<WaitKind> kinds);
    static std::size_t RunningCount();

    static void Invoke(Behaviour& owner, std::function<void()> call, double seconds, std::string key);
    static void CancelInvokes(const Behaviour& owner, const std::string* key);
    static bool IsInvoking(const Behaviour& owner, const std::string* key);
    static void RunDueInvokes();

    // Drops everything; tests and world resets use it.
    static void Clear();

private:
    struct Entry {
        uint64_t id;
        const Behaviour* owner;
        std::shared_ptr<Lifetime> life;
        Routine::Handle handle;
        bool cancelled = false;
        bool running = false;
    };
    struct DelayedCall {
        const Behaviour* owner;
        std::shared_ptr<Lifetime> life;
        std::function<void()> call;
        double due;
        std::string key;
        uint64_t order;
        bool cancelled = false;
    };
    static void Step(Entry& e);
    static void Sweep();
    static inline std::vector<std::unique_ptr<Entry>> entries_;
    static inline std::vector<std::unique_ptr<DelayedCall>> calls_;
    static inline uint64_t nextId_ = 1;
    static inline uint64_t nextOrder_ = 1;
    static inline int resumeDepth_ = 0;
};

}  // namespace engine
