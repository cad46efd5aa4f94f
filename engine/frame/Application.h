#pragma once
#include <string>

#include "engine/base/Log.h"

namespace engine {

class Application {
public:
    static inline int targetFrameRate = -1;  // -1: the platform's default pacing
    static inline bool isHeadless = false;
    static inline bool isFocused = true;
    // Libraries' own chatter on the terminal (sound drivers probing for a device) is let through.
    static inline bool verbose = false;
    // The build platform's identifier, e.g. "linux", "windows", "web".
    static std::string platform();
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void ClearQuit() { quitRequested_ = false; }
    // (text, stackTrace, type) for every log line.
    static int AddLogListener(LogListener l) { return Debug::AddListener(std::move(l)); }
    static void RemoveLogListener(int id) { Debug::RemoveListener(id); }

private:
    static inline bool quitRequested_ = false;
};

}  // namespace engine
