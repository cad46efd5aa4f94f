#pragma once

namespace engine {

// The size in pixels that cameras and the UI see (the window's drawable size, or --size headless).
struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpiScale = 1;
    static inline bool fullScreen = false;
};

}  // namespace engine
