/*
 * Drives coroutines and delayed calls for behaviours, all in static lists. A co_await writes what
 * it waits for and the current clocks into the coroutine's promise; Resume compares them with the
 * present clocks, picks the due entries and steps each to its next wait. Stopping marks an entry
 * as cancelled, and Sweep destroys the frames once no routine is being resumed. Delayed calls have
 * their own list, run by RunDueInvokes. An owner whose lifetime has ended counts as cancelled in
 * both.
 */
#include "engine/routine/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/object/Behaviour.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace Wait {
void Awaiter::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = kind;
    p.until = Time::timeAsDouble + seconds;
    p.sinceFrame = Time::frameCount;
    p.fixedTick = Time::fixedStepCount;
}
}  // namespace Wait

void Scheduler::Step(Entry& e) {
    e.running = true;
    e.handle.resume();
    e.running = false;
    // The coroutine suspends at its end too, so its frame still exists here and the promise and
    // done() can be read.
    auto& p = e.handle.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            Debug::LogError(std::string("routine failed: ") + ex.what());
        } catch (...) {
            Debug::LogError("routine failed");
        }
        e.cancelled = true;
    }
    if (e.handle.done()) e.cancelled = true;
}

RoutineHandle Scheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto entry = std::make_unique<Entry>(Entry{nextId_++, &owner, owner.lifetime(), h});
    // The entry is on the heap, so this reference holds even when the routine starts others and
    // the list grows.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    uint64_t id = e.id;
    // The routine runs at once up to its first wait. The raised depth keeps Sweep from destroying
    // frames meanwhile, and nested starts raise it further.
    ++resumeDepth_;
    Step(e);
    --resumeDepth_;
    // `e` may be gone after a sweep, so look the id up again.
    for (auto& x : entries_)
        if (x->id == id && !x->cancelled) {
            Sweep();
            return {id};
        }
    Sweep();
    // The routine finished, failed or was stopped during its first step, so the handle is empty.
    return {};
}

void Scheduler::Stop(RoutineHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id) e->cancelled = true;
    Sweep();
}

void Scheduler::StopAll(const Behaviour& owner) {
    for (auto& e : entries_)
        if (e->owner == &owner) e->cancelled = true;
    Sweep();
}

void Scheduler::Resume(std::initializer_list<WaitKind> kinds) {
    ++resumeDepth_;
    // Only routines that were waiting when this pass began; new waits go to a later pass.
    std::vector<uint64_t> due;
    for (auto& e : entries_) {
        if (e->cancelled || e->running || !e->life->alive) continue;
        auto& p = e->handle.promise();
        if (std::find(kinds.begin(), kinds.end(), p.wait) == kinds.end()) continue;
        bool ready = false;
        switch (p.wait) {
            case WaitKind::Seconds:
                // A wait of 0.5 begun at 2.0 is due at 2.5; the tolerance lets a clock reading
                // 2.4999999995 pass. The frame test keeps a wait of zero from ending in its own
                // frame.
                ready = p.sinceFrame < Time::frameCount && Time::timeAsDouble >= p.until - 1e-9;
                break;
            case WaitKind::NextFrame: ready = p.sinceFrame < Time::frameCount; break;
            // There is no clock to compare: having been suspended before this pass began is
            // enough.
            case WaitKind::EndOfFrame: ready = true; break;
            case WaitKind::FixedStep: ready = p.fixedTick < Time::fixedStepCount; break;
            default: break;
        }
        if (ready) due.push_back(e->id);
    }
    for (uint64_t id : due) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = *entries_[i];
            if (e.id != id) continue;
            // A routine resumed earlier in this pass may have stopped this one or ended its owner,
            // so check again.
            if (!e.cancelled && e.life->alive) Step(e);
            break;
        }
    }
    --resumeDepth_;
    Sweep();
}

void Scheduler::Sweep() {
    if (resumeDepth_ > 0) return;  // a routine may be on the stack; destroy after it suspends
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
        if (!e->cancelled && e->life->alive) return false;
        if (e->running) return false;
        e->handle.destroy();
        return true;
    });
}

std::size_t Scheduler::RunningCount() {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->cancelled && e->life->alive; }));
}

void Scheduler::Invoke(Behaviour& owner, std::function<void()> call, double seconds, std::string key) {
    calls_.push_back(std::make_unique<DelayedCall>(
        DelayedCall{&owner, owner.lifetime(), std::move(call), Time::timeAsDouble + seconds, std::move(key), nextOrder_++}));
}

void Scheduler::CancelInvokes(const Behaviour& owner, const std::string* key) {
    // Calls are marked, not erased, because this may run from inside RunDueInvokes, which is
    // walking the list. A null key matches all of the owner's calls.
    for (auto& c : calls_)
        if (c->owner == &owner && (!key || c->key == *key)) c->cancelled = true;
}

bool Scheduler::IsInvoking(const Behaviour& owner, const std::string* key) {
    return std::any_of(calls_.begin(), calls_.end(), [&](auto& c) {
        return !c->cancelled && c->life->alive && c->owner == &owner && (!key || c->key == *key);
    });
}

void Scheduler::RunDueInvokes() {
    // Due calls in the order they fall due, then the order they were made.
    std::vector<DelayedCall*> due;
    for (auto& c : calls_)
        if (!c->cancelled && c->life->alive && Time::timeAsDouble >= c->due - 1e-9) due.push_back(c.get());
    std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->due < b->due || (a->due == b->due && a->order < b->order); });
    // A call made during this run has no number here, so it waits for the next run even with no
    // delay.
    std::vector<uint64_t> orders;
    for (auto* c : due) orders.push_back(c->order);
    for (uint64_t order : orders) {
        // A call may cancel or schedule others, which can move the vector: find it again.
        for (std::size_t i = 0; i < calls_.size(); ++i) {
            DelayedCall& c = *calls_[i];
            if (c.order != order) continue;
            if (!c.cancelled && c.life->alive) {
                // Marked before it runs, so IsInvoking no longer counts it during its own call.
                // The function is moved out so that it outlives its entry if the list is cleared.
                c.cancelled = true;
                auto fn = std::move(c.call);
                fn();
            }
            break;
        }
    }
    std::erase_if(calls_, [](auto& c) { return c->cancelled || !c->life->alive; });
}

void Scheduler::Clear() {
    for (auto& e : entries_)
        if (e->handle && !e->running) e->handle.destroy();
    entries_.clear();
    calls_.clear();
}

}  // namespace engine
