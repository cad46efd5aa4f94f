#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogType { Log, Warning, Error };

const char* LogTypeName(LogType t);  // "info", "warning", "error"

// Listeners receive (text, stackTrace, type) on the main thread of the caller.
using LogListener = std::function<void(const std::string&, const std::string&, LogType)>;

class Debug {
public:
    static void Log(const std::string& text);
    static void LogWarning(const std::string& text);
    static void LogError(const std::string& text);
    static void Write(LogType type, const std::string& text);

    // Returns an id for RemoveListener.
    static int AddListener(LogListener listener);
    static void RemoveListener(int id);

    // Keeps the most recent lines in memory for state dumps and the on-screen log.
    struct Line { LogType type; std::string text; };
    static const std::vector<Line>& History();
    static void ClearHistory();

private:
    static inline std::vector<std::pair<int, LogListener>> listeners_;
    static inline std::vector<Line> history_;
    static inline int nextId_ = 1;
};

}  // namespace engine
