#pragma once
#include <functional>
#include <string>

namespace engine {

// Opens web addresses in the system's browser: http and https only, through the platform's hook
// (SDL_OpenURL), never a shell. Headless runs log "open url: <url>" and open nothing.
class OpenUrl {
public:
    // Returns whether the platform handed the address on.
    using Hook = std::function<bool(const std::string& url)>;
    static void SetPlatformHook(Hook hook);

    // True when the address was handed to the system (or, headless, logged). Anything refused is
    // logged with the reason.
    static bool Open(const std::string& url);

    // Why `url` may not be opened; empty when it may. Strict: an http or https scheme, "//", a
    // host, an optional numeric port, and no space, control, non-ASCII or unsafe character.
    static std::string Refusal(const std::string& url);
};

}  // namespace engine
