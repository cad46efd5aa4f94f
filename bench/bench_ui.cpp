// The UI at 1280 x 720 headless: a menu-sized canvas (a panel, 40 labelled buttons, a scroll list
// of 60 rows with a pie each, an input field) in frames nobody captures, in drawn frames, with a
// tap every frame, and the raycast alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/frame/Frame.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Capture.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

// Builds one menu of nested rects in a 1280 x 720 view and times frames, taps and raycasts against
// it. Menu's constructor resets the global engine state, brings up the platform, input and UI in
// that order, and runs two frames so that the timed loops start warm. Place gives both anchors the
// same point, so sizeDelta is the actual size and anchoredPosition an offset from that point of
// the parent.
RectTransform* Place(GameObject* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* go = GameObject::Create(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

// Spreads the anchors over the whole parent after Place has pinned them to its centre; with a zero
// sizeDelta the text takes exactly the parent's rect.
Text* Label(GameObject* parent, std::string text) {
    RectTransform* rt = Place(parent, "Label", {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    auto* t = rt->gameObject().AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = 22;
    return t;
}

class Menu {
public:
    Menu() {
        World::Reset();
        SceneManager::Clear();
        Frame::Reset();
        platform_ = Platform::Create(true, 1280, 720);
        platform_->Init();
        InstallInput();
        InstallUI();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        RectTransform* panel = Place(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {1200, 680});
        panel->gameObject().AddComponent<Image>()->color = {0.1f, 0.1f, 0.15f, 0.9f};
        for (int i = 0; i < 40; ++i) {
            // Four columns 170 apart and ten rows 60 apart, from the panel's top left corner:
            // button 5 falls in column 1, row 1, centred 260 right and 110 down.
            RectTransform* b = Place(&panel->gameObject(), "Button", {0, 1},
                                     {90.f + static_cast<float>(i % 4) * 170.f, -50.f - static_cast<float>(i / 4) * 60.f},
                                     {160, 50});
            b->gameObject().AddComponent<Image>()->color = {0.2f, 0.4f, 0.8f, 1};
            // The listener holds this, so the Menu must outlive the buttons and stay at its
            // address.
            b->gameObject().AddComponent<Button>()->AddListener([this] { ++clicks; });
            Label(&b->gameObject(), "Level " + std::to_string(i + 1));
        }
        RectTransform* view = Place(&panel->gameObject(), "List", {1, 0.5f}, {-250, 0}, {460, 640});
        view->gameObject().AddComponent<Image>()->color = {0, 0, 0, 0.4f};
        auto* scroll = view->gameObject().AddComponent<ScrollRect>();
        // Sixty rows at a pitch of 70 make 4,200 units, seen through a 640 high view; the pivot on
        // the top edge makes the content hang down from the view's top.
        RectTransform* content = Place(&view->gameObject(), "Content", {0.5f, 1}, {0, 0}, {460, 60 * 70});
        content->pivot = {0.5f, 1};
        scroll->content = content;
        for (int i = 0; i < 60; ++i) {
            // Centres start half a pitch down, which leaves gaps of 10 between rows; row 59 sits
            // at -4165 and ends at -4195, still inside the content.
            RectTransform* row = Place(&content->gameObject(), "Row", {0.5f, 1}, {0, -35.f - 70.f * static_cast<float>(i)}, {440, 60});
            row->gameObject().AddComponent<Image>()->color = {0.25f, 0.25f, 0.3f, 1};
            Label(&row->gameObject(), "Player " + std::to_string(i) + "  <color=#FFD700>" + std::to_string(9000 - i * 37) + "</color>");
            RectTransform* pie = Place(&row->gameObject(), "Pie", {1, 0.5f}, {-40, 0}, {44, 44});
            auto* img = pie->gameObject().AddComponent<Image>();
            img->fillMethod = Image::FillMethod::Radial360;
            img->fillAmount = static_cast<float>(i % 10) / 10.f;
        }
        RectTransform* name = Place(&panel->gameObject(), "Name", {0, 0}, {300, 60}, {500, 60});
        name->gameObject().AddComponent<Image>();
        auto* field = name->gameObject().AddComponent<InputField>();
        field->textComponent = Label(&name->gameObject(), "");
        field->text = "Someone";
        Frame::Run(1.0 / 60);
        Capture::RequestFrame();
        Frame::Run(1.0 / 60);  // fills the glyph atlas
    }
    ~Menu() {
        UninstallUI();
        UninstallInput();
        platform_->Shutdown();
        World::Reset();
    }
    int clicks = 0;

private:
    std::unique_ptr<Platform> platform_;
};

void BM_UIUncapturedFrame(benchmark::State& state) {
    Menu menu;
    for (auto _ : state) Frame::Run(1.0 / 60);
}
BENCHMARK(BM_UIUncapturedFrame)->Unit(benchmark::kMicrosecond);

void BM_UITapEveryFrame(benchmark::State& state) {
    Menu menu;
    for (auto _ : state) {
        InputEvent down{}, up{};
        down.kind = InputEvent::Kind::PointerDown;
        up.kind = InputEvent::Kind::PointerUp;
        // The centre of the first button: the panel's top left corner is at (40, 700) with y
        // upwards, and the button is offset by (90, -50). Both events are queued before one frame,
        // so that frame gets a whole tap.
        down.position = up.position = {130, 650};
        Input::Queue(down);
        Input::Queue(up);
        Frame::Run(1.0 / 60);
    }
    benchmark::DoNotOptimize(menu.clicks);
}
BENCHMARK(BM_UITapEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_UIRaycast(benchmark::State& state) {
    Menu menu;
    Graphic* hit = nullptr;
    for (auto _ : state) {
        hit = UI::Raycast({1000, 400});
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_UIRaycast)->Unit(benchmark::kMicrosecond);

void BM_UIDrawnFrame(benchmark::State& state) {
    Menu menu;
    for (auto _ : state) {
        Capture::RequestFrame();
        Frame::Run(1.0 / 60);
    }
}
BENCHMARK(BM_UIDrawnFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
