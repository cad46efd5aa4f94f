#include "engine/services/DelayLine.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace engine {

// Each piece of work waits on a browser timer under a number; clearing forgets the numbers, so a
// timer that fires later finds nothing to run. The table outlives every line that uses it.
class DelayLine::Core {
public:
    ~Core() { Clear(); }

    void After(double seconds, std::function<void()> work) {
        const unsigned id = ++Last();
        Pending()[id] = std::move(work);
        // Numbers whose work has run are forgotten here, so the list stays as long as what waits.
        std::erase_if(ids_, [](unsigned old) { return Pending().count(old) == 0; });
        ids_.push_back(id);
        emscripten_async_call(&Core::Fire, reinterpret_cast<void*>(static_cast<uintptr_t>(id)),
                              static_cast<int>(std::max(0.0, seconds) * 1000.0));
    }

    void Clear() {
        for (unsigned id : ids_) Pending().erase(id);
        ids_.clear();
    }

private:
    static unsigned& Last() {
        static unsigned last = 0;
        return last;
    }
    static std::map<unsigned, std::function<void()>>& Pending() {
        static auto* pending = new std::map<unsigned, std::function<void()>>();
        return *pending;
    }
    static void Fire(void* arg) {
        const unsigned id = static_cast<unsigned>(reinterpret_cast<uintptr_t>(arg));
        auto it = Pending().find(id);
        if (it == Pending().end()) return;
        auto work = std::move(it->second);
        Pending().erase(it);
        work();
    }

    std::vector<unsigned> ids_;
};

DelayLine::DelayLine() : core_(std::make_unique<Core>()) {}
DelayLine::~DelayLine() = default;
void DelayLine::After(double seconds, std::function<void()> work) { core_->After(seconds, std::move(work)); }
void DelayLine::Clear() { core_->Clear(); }

}  // namespace engine
