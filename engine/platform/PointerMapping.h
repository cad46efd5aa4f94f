#pragma once
#include <cstdint>

#include "engine/base/Math.h"

namespace engine {

// Window points (top-left origin) to screen pixels of the drawable (bottom-left origin), which
// differ on high-density displays.
struct PointerMapping {
    int windowWidth = 1, windowHeight = 1;
    int drawableWidth = 1, drawableHeight = 1;
    Vector2 FromWindow(float x, float y) const;
    // Touch positions arrive as 0..1 of the window.
    Vector2 FromNormalized(float x, float y) const;
};

// The first finger down acts as the mouse's button 0 until it lifts; other fingers are ignored.
class PrimaryFinger {
public:
    bool Down(int64_t finger);   // true when this finger becomes the pointer
    bool Is(int64_t finger) const { return held_ && finger_ == finger; }
    bool Up(int64_t finger);     // true when the pointer's finger lifts
    void Reset() { held_ = false; }

private:
    bool held_ = false;
    int64_t finger_ = 0;
};

}  // namespace engine
