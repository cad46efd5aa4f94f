/*
 * The name is fixed at compile time; a target matching none of the tests reports "linux".
 */
#include "engine/frame/Application.h"

namespace engine {

std::string Application::platform() {
#if defined(__EMSCRIPTEN__)
    return "web";
#elif defined(__ANDROID__)
    return "android";
#elif defined(__APPLE__)
    return "macos";
#elif defined(_WIN32)
    return "windows";
#else
    return "linux";
#endif
}

}  // namespace engine
