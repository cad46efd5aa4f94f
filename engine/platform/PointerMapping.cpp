/*
 * Turns window and touch positions into drawable pixels with y counted upwards, and lets one
 * finger at a time hold the pointer.
 */
#include "engine/platform/PointerMapping.h"

#include <algorithm>

namespace engine {

Vector2 PointerMapping::FromWindow(float x, float y) const {
    float sx = static_cast<float>(drawableWidth) / static_cast<float>(std::max(1, windowWidth));
    float sy = static_cast<float>(drawableHeight) / static_cast<float>(std::max(1, windowHeight));
    // With a window 100 high and a drawable 200 high, y = 25 becomes 200 - 50 = 150.
    return {x * sx, static_cast<float>(drawableHeight) - y * sy};
}

Vector2 PointerMapping::FromNormalized(float x, float y) const {
    return {x * static_cast<float>(drawableWidth), (1 - y) * static_cast<float>(drawableHeight)};
}

bool PrimaryFinger::Down(int64_t finger) {
    if (held_) return false;
    held_ = true;
    finger_ = finger;
    return true;
}

bool PrimaryFinger::Up(int64_t finger) {
    if (!Is(finger)) return false;
    held_ = false;
    return true;
}

}  // namespace engine
