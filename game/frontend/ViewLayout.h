#pragma once
#include <functional>

#include "engine/object/Behaviour.h"

namespace game {

// The shape of the screen as the layouts see it: the canvas is 720 units high, so its width
// follows the aspect; the game's cameras show 20 world units of height.
struct ViewShape {
    float aspect = 16.f / 9.f;
    float canvasWidth = 1280;  // canvas units
    float halfWidth = 17.8f;   // world units either side of the camera's centre
    bool tall = false;         // held upright: narrower than it is high
    static ViewShape Current();
};

// Lays a scene's screen furniture out for the screen it is on: once on its first frame and again
// whenever the screen's size changes (a resized window, a turned phone).
class ViewLayout : public engine::Behaviour {
public:
    std::function<void(const ViewShape&)> arrange;
    void Start() override;
    void Update() override;

private:
    void Apply();
    int width_ = 0, height_ = 0;
};

}  // namespace game
