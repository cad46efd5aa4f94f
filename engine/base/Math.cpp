/*
 * Moves values towards targets, and parses and blends colours. The vector spring limits the speed
 * once and then runs the scalar spring on each axis; the caller keeps the velocity between calls,
 * as it carries the spring's state.
 */
#include "engine/base/Math.h"

#include <cctype>

namespace engine {

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    // The zero test keeps a negative maxDelta at the target from leading to 0 / 0.
    if (dist <= maxDelta || dist == 0.f) return target;
    return current + d / dist * maxDelta;
}

namespace Mathf {
// Game Programming Gems 4, 1.10: the stable approximation of a critically damped spring.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // Kept because target is moved below when the gap is limited, while overshoot is judged
    // against the goal passed in.
    float original = target;
    // With maxSpeed 10 and smoothTime 0.5 the spring sees a gap of at most 5, however far away the
    // target is.
    float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the goal.
    if ((original - current > 0.f) == (result > original)) {
        result = original;
        // result has just been set to original, so the velocity becomes 0 and the spring rests.
        velocity = deltaTime > 0 ? (result - original) / deltaTime : 0.f;
    }
    return result;
}
}  // namespace Mathf

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    // Limit the speed of the whole vector, then damp each axis with the same spring.
    Vector3 change = current - target;
    float maxChange = maxSpeed * std::max(0.0001f, smoothTime);
    float len = change.magnitude();
    // Shortening the whole vector keeps its direction; a limit on each axis alone would bend the
    // path.
    if (len > maxChange && len > 0) target = current - change / len * maxChange;
    return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
            Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Color::FromHex(const char* text, std::size_t len, Color& out) {
    if ((len != 7 && len != 9) || text[0] != '#') return false;
    // Alpha stays 1 when there is no fourth pair: #FF8000 gives 255, 128 and 0, so 1, about 0.502
    // and 0, with alpha 1.
    float ch[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < (len - 1) / 2; ++i) {
        int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
        // out is written only after every pair has parsed, so a bad digit leaves it unchanged.
        if (hi < 0 || lo < 0) return false;
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
