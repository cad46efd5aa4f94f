#pragma once
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/input/Input.h"
#include "engine/object/Behaviour.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace game {

// The application's debug log on screen: every line since the component was created, errors in
// red with their stack trace, warnings left out. The panel slides in ("LogShown") and out
// ("LogHidden") on `anim`. It opens with the back-quote key, from the start when the "debug.log"
// setting is true, or when its panel object is switched on from outside (a scenario's
// "activate LogPanel 1"); a hidden panel is switched off, so it costs nothing to draw.
class Log : public engine::Behaviour {
public:
    static constexpr const char* kSettingKey = "debug.log";
    static constexpr engine::KeyCode kToggleKey = engine::KeyCode::BackQuote;

    engine::Ref<engine::Animator> anim;  // on the panel
    engine::Ref<engine::Text> txtLog;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Toggle();
    void Clear();
    bool isShowing() const { return isShowing_; }

private:
    friend struct LogAccess;  // tests hand HandleLog stack traces, which the engine's log lines lack
    void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);
    // The panel is an object of its own, below or beside this one, that may be switched off.
    bool PanelIsSeparate() const;
    void FitText();

    bool isShowing_ = false;
    bool hiding_ = false;  // "LogHidden" is playing; the panel goes off when it ends
    bool textChanged_ = true;
    int listener_ = 0;
};

}  // namespace game
