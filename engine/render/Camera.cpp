/*
 * Keeps a shared list of live cameras and converts points between screen, viewport and world
 * space. The constructor and destructor maintain the list, so creation order decides which of
 * several matching cameras main() returns. Screen and world conversions meet in viewport space,
 * with PixelRect on one side and WorldView on the other, both recomputed on each call.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/render/Screen.h"

namespace engine {

Camera::Camera() {
    receivesFrameCalls_ = false;
    cameras_.push_back(this);
}

Camera::~Camera() { std::erase(cameras_, this); }

const std::vector<Camera*>& Camera::all() { return cameras_; }

Camera* Camera::main() {
    for (Camera* c : cameras_)
        if (c->alive() && c->enabled() && c->gameObject().activeInHierarchy() && c->gameObject().CompareTag("MainCamera"))
            return c;
    return nullptr;
}

// A viewport of {0.5, 0, 0.5, 1} on a 1280 x 720 screen gives {640, 0, 640, 720}.
Rect Camera::PixelRect() const {
    return {viewport.x * Screen::width, viewport.y * Screen::height, viewport.width * Screen::width,
            viewport.height * Screen::height};
}

float Camera::aspect() const {
    Rect p = PixelRect();
    // A rectangle without height counts as square, which keeps the division out of WorldView's
    // width.
    return p.height > 0 ? p.width / p.height : 1.f;
}

Rect Camera::WorldView() const {
    Vector3 c = const_cast<Camera*>(this)->transform().position();
    float h = orthographicSize, w = orthographicSize * aspect();
    return {c.x - w, c.y - h, 2 * w, 2 * h};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Rect view = WorldView();
    // Depth is relative to the camera: from z -10, a v.z of 10 lands at world z 0.
    float camZ = const_cast<Camera*>(this)->transform().position().z;
    return {view.x + v.x * view.width, view.y + v.y * view.height, camZ + v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    Rect view = WorldView();
    float camZ = const_cast<Camera*>(this)->transform().position().z;
    return {(w.x - view.x) / view.width, (w.y - view.y) / view.height, w.z - camZ};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect p = PixelRect();
    return {(s.x - p.x) / p.width, (s.y - p.y) / p.height, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect p = PixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

}  // namespace engine
