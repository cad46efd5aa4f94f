#pragma once
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of handlers for one ad event, added with +=. Ads raise it on the main thread only.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    AdEvent& operator+=(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
        return *this;
    }
    void Clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

    // A handler may add handlers or drop the ad; it works on a copy so neither disturbs the loop.
    void Invoke(Args... args) const {
        const auto copy = handlers_;
        for (const auto& h : copy) h(args...);
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace engine
