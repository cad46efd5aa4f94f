/*
 * Adds each log line to a bounded history in memory and then passes it to the listeners. Writing,
 * adding and removing share one mutex, while the listeners themselves run outside it, in the order
 * they were added.
 */
#include "engine/base/Log.h"

#include <mutex>

namespace engine {

namespace {
std::recursive_mutex& LogMutex() {
    // Built on first use, so a log call made during static initialisation finds the mutex ready.
    static std::recursive_mutex m;
    return m;
}
constexpr std::size_t kHistoryLimit = 5000;
}  // namespace

const char* LogTypeName(LogType t) {
    switch (t) {
        case LogType::Warning: return "warning";
        case LogType::Error: return "error";
        default: return "info";
    }
}

void Debug::Log(const std::string& text) { Write(LogType::Log, text); }
void Debug::LogWarning(const std::string& text) { Write(LogType::Warning, text); }
void Debug::LogError(const std::string& text) { Write(LogType::Error, text); }

void Debug::Write(LogType type, const std::string& text) {
    std::vector<LogListener> copy;
    {
        std::lock_guard lock(LogMutex());
        // At 5000 lines the oldest 2500 go at once, so the cost of shifting the vector is not paid
        // for every new line.
        if (history_.size() >= kHistoryLimit) history_.erase(history_.begin(), history_.begin() + kHistoryLimit / 2);
        history_.push_back({type, text});
        // The copy belongs to this call, so a listener removed meanwhile can still receive this
        // line.
        for (auto& [id, l] : listeners_) copy.push_back(l);
    }
    // Listeners may log or remove themselves, so call them on a copy without the lock.
    for (auto& l : copy) l(text, std::string(), type);
}

int Debug::AddListener(LogListener listener) {
    std::lock_guard lock(LogMutex());
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void Debug::RemoveListener(int id) {
    std::lock_guard lock(LogMutex());
    std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}

const std::vector<Debug::Line>& Debug::History() { return history_; }

void Debug::ClearHistory() {
    std::lock_guard lock(LogMutex());
    history_.clear();
}

}  // namespace engine
