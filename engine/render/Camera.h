#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"

namespace engine {

// Orthographic camera looking down +z. orthographicSize is half the view height in world units.
class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;

    float orthographicSize = 10;
    float depth = 0;                   // cameras draw in increasing depth
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};
    bool clearBackground = true;
    Rect viewport{0, 0, 1, 1};         // normalised screen rect

    // The active, enabled camera tagged "MainCamera" (the first one found), or null.
    static Camera* main();
    static const std::vector<Camera*>& all();

    // Screen points are pixels from the bottom-left; z is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewportPoint) const;
    float aspect() const;
    // The world rectangle this camera sees.
    Rect WorldView() const;
    Rect PixelRect() const;

private:
    static inline std::vector<Camera*> cameras_;
};

}  // namespace engine
