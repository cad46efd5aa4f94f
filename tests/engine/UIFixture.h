/*
 * Sets up an engine with a known screen size and gives UI tests short calls to build canvases and
 * act as the user. Builders return the new component, so a test can adjust it further before the
 * next frame. Input helpers put events in the engine's queue and then Step, so their effect can be
 * checked as soon as they return. Queue alone runs no frame.
 */
#pragma once
// A clean engine with input and UI installed on a 1280 x 720 screen, and small builders for
// fixture canvases: the UI tests drive them with queued pointer events, as the platform would.
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"
#include "support/Fixture.h"

namespace uitest {

class UIFixture : public testsupport::EngineTest {
protected:
    // The screen is sized before the UI is installed. The old size is saved because Screen is
    // global and outlives the test.
    void SetUp() override {
        EngineTest::SetUp();
        savedWidth_ = engine::Screen::width;
        savedHeight_ = engine::Screen::height;
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        engine::InstallInput();
        engine::InstallUI();
    }
    // Undoes SetUp in reverse: UI before the input it was installed on top of, then the engine,
    // then the screen size.
    void TearDown() override {
        engine::UninstallUI();
        engine::UninstallInput();
        EngineTest::TearDown();
        engine::Screen::width = savedWidth_;
        engine::Screen::height = savedHeight_;
    }

    static engine::GameObject* MakeCanvas(const std::string& name = "Canvas") {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::Canvas>();
        go->AddComponent<engine::RectTransform>();
        return go;
    }
    // A rect with one anchor point; the pivot defaults to the centre.
    static engine::RectTransform* AddRect(engine::GameObject* parent, const std::string& name, engine::Vector2 anchor,
                                          engine::Vector2 position, engine::Vector2 size,
                                          engine::Vector2 pivot = {0.5f, 0.5f}) {
        auto* go = engine::GameObject::Create(name, parent ? &parent->transform() : nullptr);
        auto* rt = go->AddComponent<engine::RectTransform>();
        // With both anchors on one point, sizeDelta is the size itself. To stretch a rect, a test
        // moves anchorMax afterwards, and sizeDelta is then added to the span between the anchors.
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        rt->pivot = pivot;
        return rt;
    }
    static engine::Image* AddImage(engine::GameObject* parent, const std::string& name, engine::Vector2 position,
                                   engine::Vector2 size, engine::Color color = engine::Color::White()) {
        // Anchored at the parent's centre, so position is an offset from there: (0, -200) on the
        // 1280 x 720 canvas puts the centre at (640, 160).
        auto* rt = AddRect(parent, name, {0.5f, 0.5f}, position, size);
        auto* img = rt->gameObject().AddComponent<engine::Image>();
        img->color = color;
        return img;
    }
    // A button with an image, counting its clicks in `clicks`.
    static engine::Button* AddButton(engine::GameObject* parent, const std::string& name, engine::Vector2 position,
                                     engine::Vector2 size, int& clicks) {
        engine::Image* img = AddImage(parent, name, position, size);
        auto* button = img->gameObject().AddComponent<engine::Button>();
        // The listener keeps a reference to the caller's counter, so the counter has to live as
        // long as the button can be clicked.
        button->AddListener([&clicks] { ++clicks; });
        return button;
    }

    // In screen pixels, ready to pass to the pointer helpers. The object must have a
    // RectTransform.
    static engine::Vector2 Centre(const engine::GameObject& go) {
        engine::Rect r = go.GetComponent<engine::RectTransform>()->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    static void Queue(engine::InputEvent::Kind kind, engine::Vector2 at) {
        engine::InputEvent e{};
        e.kind = kind;
        e.position = at;
        engine::Input::Queue(e);
    }
    // Leaves the pointer down. A drag is Press, one or more MoveTo, then Release, each in a frame
    // of its own.
    static void Press(engine::Vector2 at) {
        Queue(engine::InputEvent::Kind::PointerDown, at);
        Step();
    }
    static void MoveTo(engine::Vector2 at) {
        Queue(engine::InputEvent::Kind::PointerMove, at);
        Step();
    }
    static void Release(engine::Vector2 at) {
        Queue(engine::InputEvent::Kind::PointerUp, at);
        Step();
    }
    // Down and up in one frame, as a quick tap arrives.
    static void Tap(engine::Vector2 at) {
        Queue(engine::InputEvent::Kind::PointerDown, at);
        Queue(engine::InputEvent::Kind::PointerUp, at);
        Step();
    }
    // The whole string travels as one event, so a field sees it as a single insertion.
    static void Type(const std::string& text) {
        engine::InputEvent e{};
        e.kind = engine::InputEvent::Kind::Text;
        e.text = text;
        engine::Input::Queue(e);
        Step();
    }
    // Down and up go in separate frames, so each call advances the engine by two.
    static void Key(engine::KeyCode key) {
        engine::InputEvent down{};
        down.kind = engine::InputEvent::Kind::KeyDown;
        down.key = key;
        engine::Input::Queue(down);
        Step();
        engine::InputEvent up{};
        up.kind = engine::InputEvent::Kind::KeyUp;
        up.key = key;
        engine::Input::Queue(up);
        Step();
    }

private:
    int savedWidth_ = 1280, savedHeight_ = 720;
};

}  // namespace uitest
