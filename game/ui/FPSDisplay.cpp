#include "game/ui/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Settings.h"
#include "engine/frame/Application.h"
#include "engine/base/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"

namespace game {

namespace {
// Halves round away from zero, as the readout's number format does.
std::string Fixed(double value, int decimals) {
    char out[64];
    if (!std::isfinite(value)) {
        std::snprintf(out, sizeof out, "%s", value > 0 ? "inf" : value < 0 ? "-inf" : "nan");
        return out;
    }
    const double scale = std::pow(10.0, decimals);
    std::snprintf(out, sizeof out, "%.*f", decimals, std::round(value * scale) / scale);
    return out;
}
}  // namespace

void FPSDisplay::Start() {
    engine::Application::targetFrameRate = 60;
    shown = engine::Settings::GetBool(kSettingKey, false);
}

void FPSDisplay::Update() {
    deltaTime += (engine::Time::deltaTime - deltaTime) * 0.1f;
    if (engine::Input::GetKeyDown(kToggleKey)) shown = !shown;
}

FPSDisplay::Readout FPSDisplay::Prepare() const {
    const int height = engine::Screen::height * 2 / 100;
    Readout r;
    r.rect = {0, 0, static_cast<float>(engine::Screen::width), static_cast<float>(height)};
    r.fontSize = height;
    r.anchor = engine::TextAnchor::UpperLeft;
    const double ms = static_cast<double>(deltaTime) * 1000.0;
    const double fps = 1.0 / static_cast<double>(deltaTime);
    r.text = Fixed(ms, 1) + " ms (" + Fixed(fps, 0) + " fps)";
    return r;
}

void FPSDisplay::OnGUI() {
    // Formatting the numbers was a twentieth of a headless frame; only a shown readout
    // needs its text.
    if (!shown) return;
    const Readout r = Prepare();
    engine::GUI::Label(r.rect, r.text, r.fontSize, engine::Color::White(), r.anchor);
}

void FPSComponent::Start() { StartRoutine(FPS()); }

engine::Routine FPSComponent::FPS() {
    for (;;) {
        const int64_t frames = engine::Time::frameCount;
        const float since = engine::Time::realtimeSinceStartup;
        co_await engine::Wait::Seconds(frequency);
        const float elapsed = engine::Time::realtimeSinceStartup - since;
        // No real time passed (a clock that did not move): there is no rate to take.
        if (elapsed <= 0) continue;
        const int rate = engine::Mathf::RoundToInt(static_cast<float>(engine::Time::frameCount - frames) / elapsed);
        if (rate != 0) FramesPerSec(70 / rate);
    }
}

}  // namespace game
