#include "game/ui/Log.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/base/MainThread.h"
#include "engine/base/Settings.h"
#include "engine/frame/Application.h"
#include "engine/object/GameObject.h"
#include "engine/render/Painter.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UI.h"

namespace game {

void Log::Awake() {
    engine::Ref<Log> self(this);
    const std::thread::id mainThread = std::this_thread::get_id();
    listener_ = engine::Application::AddLogListener(
        [self, mainThread](const std::string& text, const std::string& stack, engine::LogType type) {
            if (std::this_thread::get_id() == mainThread) {
                if (self) self->HandleLog(text, stack, type);
                return;
            }
            // Service threads log too; the text is the main thread's to change.
            engine::MainThread::Post([self, text, stack, type] {
                if (self) self->HandleLog(text, stack, type);
            });
        });
}

void Log::OnDestroy() {
    // A log built again with the next scene subscribes again; this one must stop listening.
    engine::Application::RemoveLogListener(listener_);
}

void Log::Start() {
    if (engine::Settings::GetBool(kSettingKey, false) && !isShowing_) Toggle();
}

void Log::Update() {
    if (engine::Input::GetKeyDown(kToggleKey)) Toggle();
    if (!anim || !PanelIsSeparate()) return;
    engine::GameObject& panel = anim->gameObject();
    const bool on = panel.activeSelf();
    if (isShowing_ && !on) {
        // Switched off from outside: it is hidden now.
        isShowing_ = false;
        hiding_ = false;
    } else if (!isShowing_ && on) {
        if (!hiding_) {
            Toggle();  // switched on from outside: show it properly
        } else if (anim->currentState() == "LogHidden" && anim->normalizedTime() >= 1) {
            panel.SetActive(false);
            hiding_ = false;
        }
    }
}

void Log::LateUpdate() {
    if (textChanged_ && txtLog && txtLog->gameObject().activeInHierarchy()) FitText();
}

void Log::Toggle() {
    if (!isShowing_) {
        isShowing_ = true;
        hiding_ = false;
        if (anim) {
            if (PanelIsSeparate()) anim->gameObject().SetActive(true);
            anim->Play("LogShown", 0, 0);
        }
    } else {
        isShowing_ = false;
        hiding_ = true;
        if (anim) anim->Play("LogHidden", 0, 0);
    }
}

void Log::Clear() {
    if (!txtLog) return;
    txtLog->text.clear();
    textChanged_ = true;
}

void Log::HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type) {
    if (!txtLog) return;
    std::string& text = txtLog->text;
    switch (type) {
        case engine::LogType::Error:
            text.append("<color=#FF0000>").append(logString).append("\n").append(stackTrace).append("</color>").append("\n");
            break;
        case engine::LogType::Warning:
            return;
        default:
            text.append(logString).append("\n");
            break;
    }
    textChanged_ = true;
}

bool Log::PanelIsSeparate() const {
    // Switching off the panel must not switch off this component (nor its key).
    for (const engine::Transform* t = &transform(); t; t = t->parent())
        if (&t->gameObject() == &anim->gameObject()) return false;
    return true;
}

void Log::FitText() {
    // A text rect that does not stretch with its parent's height grows to hold the whole log, so
    // a scroll view around it can show any part; one that stretches keeps its size.
    textChanged_ = false;
    auto* rect = txtLog->GetComponent<engine::RectTransform>();
    if (!rect || rect->anchorMin.y != rect->anchorMax.y) return;
    const float k = engine::CanvasScale();
    float height = engine::Painter::MeasureText(txtLog->text, static_cast<float>(txtLog->fontSize) * k, txtLog->richText).y / k;
    if (height <= 0 && !txtLog->text.empty()) {
        // No font to measure with (a bare headless run): a line is about 1.2 font sizes.
        const auto lines = std::count(txtLog->text.begin(), txtLog->text.end(), '\n') + 1;
        height = static_cast<float>(lines) * static_cast<float>(txtLog->fontSize) * 1.2f;
    }
    rect->sizeDelta.y = height;
}

}  // namespace game
