#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/input/Input.h"
#include "engine/object/Behaviour.h"
#include "engine/routine/Routine.h"

namespace engine {
enum class TextAnchor;
}

namespace game {

// Targets 60 frames per second, keeps a smoothed frame time and prepares a one-line readout of
// it for the top-left corner. The readout is drawn while `shown`: from the start when the
// "debug.fps" setting is true, and F3 switches it on and off.
class FPSDisplay : public engine::Behaviour {
public:
    static constexpr const char* kSettingKey = "debug.fps";
    static constexpr engine::KeyCode kToggleKey = engine::KeyCode::F3;

    struct Readout {
        engine::Rect rect;  // screen pixels from the top-left, as immediate labels take them
        int fontSize = 0;
        engine::TextAnchor anchor{};
        std::string text;
    };

    bool shown = false;

    void Start() override;
    void Update() override;
    void OnGUI() override;

    // The readout for the current smoothed frame time and screen size.
    Readout Prepare() const;
    float smoothedDeltaTime() const { return deltaTime; }

private:
    float deltaTime = 0;
};

// Samples the real frame rate every `frequency` seconds of game time and keeps a derived value,
// 70 / rate: 1 at 60 frames per second, 2 at 30, 0 above 70.
class FPSComponent : public engine::Behaviour {
public:
    float frequency = 0.5f;

    int FramesPerSec() const { return framesPerSec_; }
    void Start() override;

protected:
    void FramesPerSec(int value) { framesPerSec_ = value; }

private:
    engine::Routine FPS();
    int framesPerSec_ = 0;
};

}  // namespace game
