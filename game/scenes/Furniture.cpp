/*
 * Decorates objects made by the scene builders with interface components, and builds two things of
 * its own: the click sound and the debug overlays. The attach and pin helpers go through two small
 * templates or add their component directly, and a null object is passed over. Sprite and UI
 * buttons share one click source, found again by object name and clip rather than kept in a
 * variable. The overlays are built as one tree, with the log wired to its animator and text, and
 * remembered through a static reference so that later calls return the same root.
 */
#include "game/scenes/Furniture.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/ui/UI.h"
#include "game/frontend/DisableAnim.h"
#include "game/frontend/chaynhac_button.h"
#include "game/frontend/hieuung_button.h"
#include "game/frontend/lb_drag.h"
#include "game/frontend/marginTopLeft.h"
#include "game/frontend/marginTopRight.h"
#include "game/frontend/more.h"
#include "game/frontend/mouse_di.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/InteractiveUI.h"
#include "game/art/Sounds.h"
#include "game/ui/Log.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Adds T inside a build, so a component that acts when it wakes (UIAnimation starts its kind,
// marginTopRight places itself) sees the fields `setup` gives it.
template <class T, class Setup>
T* AddConfigured(GameObject* go, Setup setup) {
    if (!go) return nullptr;
    // The scope must open before the component is added and stay open through `setup`. Without it
    // the component could wake on its default fields, and setting them afterwards would come too
    // late for anything done on waking.
    engine::World::BuildScope build;
    T* component = go->AddComponent<T>();
    setup(*component);
    return component;
}

// For components that need no fields set before they wake. A null object gives null back, so
// callers can pass on an optional object unchecked.
template <class T>
T* AddPlain(GameObject* go) {
    return go ? go->AddComponent<T>() : nullptr;
}

// The debug overlays draw over every scene canvas.
constexpr int kOverlaySortingOrder = 1000;
constexpr float kPanelHeight = 320;  // canvas units of the 720-unit screen
// Both the length of the two log states and the divisor in the pose hook, so the slide ends
// exactly when its state does.
constexpr float kSlideSeconds = 0.25f;

// Holds the overlay root between calls. It is a Ref rather than a bare pointer, so once the root
// is gone it reads as empty and AddDebugOverlays builds a new one.
engine::Ref<GameObject>& Overlays() {
    static engine::Ref<GameObject> overlays;
    return overlays;
}

// With equal anchors `size` is the rect's own size; where the anchors are apart it is added to the
// stretched span, so zero fills the parent and a negative value leaves a margin.
engine::RectTransform* PlaceRect(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                            Vector2 size) {
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

engine::Text* Words(GameObject* go, const std::string& text, int size, engine::TextAnchor alignment) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = alignment;
    t->color = Color::White();
    // Words never take a press, so one that lands on a button's label reaches the button.
    t->raycastTarget = false;
    return t;
}

// `right` is the offset of the button's right edge from the panel's, so it is negative. At 110
// wide, Close at -12 reaches to -122, and Clear at -134 leaves a gap of 12 between them.
GameObject* PanelButton(engine::Transform* parent, const std::string& name, const std::string& label, float right,
                        std::function<void()> onClick) {
    GameObject* go = GameObject::Create(name, parent);
    PlaceRect(go, {1, 1}, {1, 1}, {1, 1}, {right, -8}, {110, 36});
    go->AddComponent<engine::Image>()->color = {0.25f, 0.27f, 0.34f, 1};
    go->AddComponent<engine::Button>()->AddListener(std::move(onClick));
    GameObject* text = GameObject::Create("label", &go->transform());
    PlaceRect(text, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Words(text, label, 18, engine::TextAnchor::MiddleCenter);
    return go;
}

void BuildFrameRate(engine::Transform* root) {
    GameObject* fps = GameObject::Create("FPS", root);
    fps->AddComponent<FPSDisplay>();
    fps->AddComponent<FPSComponent>();
}

// "OnScreenLog" keeps the Log (always on, so it hears every line); "LogPanel" below it is the
// sliding panel, off while hidden.
void BuildOnScreenLog(engine::Transform* root) {
    GameObject* holder = GameObject::Create("OnScreenLog", root);
    auto* log = holder->AddComponent<Log>();
    engine::Ref<Log> logRef(log);

    GameObject* panel = GameObject::Create("LogPanel", &holder->transform());
    // The pivot is on the top edge, so a y of 320 puts the whole panel just above the screen and a
    // y of 0 brings it fully into view.
    auto* panelRect = PlaceRect(panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, kPanelHeight}, {0, kPanelHeight});
    auto* backdrop = panel->AddComponent<engine::Image>();
    backdrop->color = {0.03f, 0.03f, 0.06f, 0.9f};  // it also keeps taps off the UI below it

    auto* anim = panel->AddComponent<engine::Animator>();
    anim->AddState("LogHidden", kSlideSeconds, false);
    anim->AddState("LogShown", kSlideSeconds, false);
    // Starting at the end of the state matters: from its beginning the hidden state would pose the
    // panel in full view and then slide it away.
    anim->Play("LogHidden", 0, 1);  // at rest out of sight
    engine::Ref<engine::RectTransform> slide(panelRect);
    anim->SetPoseHook([slide](const std::string& state, float seconds) {
        if (!slide) return;
        // Clamped because the pose time may pass the end of the state. The easing is quick at
        // first and slow at the end: 0.125 s into LogShown, k is 0.5 and eased 0.75, so the panel
        // sits at y 80; at the same moment of LogHidden it is at y 240.
        const float k = std::clamp(seconds / kSlideSeconds, 0.f, 1.f);
        const float eased = 1 - (1 - k) * (1 - k);
        float shown = 0;
        if (state == "LogShown") shown = eased;
        else if (state == "LogHidden") shown = 1 - eased;
        else return;
        slide->anchoredPosition.y = (1 - shown) * kPanelHeight;
    });
    log->anim = anim;

    GameObject* title = GameObject::Create("LogTitle", &panel->transform());
    PlaceRect(title, {0, 1}, {0, 1}, {0, 1}, {16, -18}, {400, 32});  // below the frame-rate line
    Words(title, "Log", 22, engine::TextAnchor::UpperLeft);
    PanelButton(&panel->transform(), "btnCloseLog", "Close", -12, [logRef] {
        // Toggle flips the state, so the check keeps a press on Close from opening a log that is
        // already hidden.
        if (logRef && logRef->isShowing()) logRef->Toggle();
    });
    PanelButton(&panel->transform(), "btnClearLog", "Clear", -134, [logRef] {
        if (logRef) logRef->Clear();
    });

    // The lines scroll inside a view below the header; the text grows upward as lines arrive,
    // so the newest stay in sight.
    GameObject* view = GameObject::Create("LogView", &panel->transform());
    // The view is 64 shorter than the panel and moved down by 26, which leaves 58 free at the top
    // and 6 at the bottom. The title ends 50 below the top edge, so a taller header needs both
    // numbers changed.
    auto* viewRect = PlaceRect(view, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -26}, {-24, -64});
    view->AddComponent<engine::Image>()->color = {1, 1, 1, 0.04f};
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    GameObject* lines = GameObject::Create("txtLog", &view->transform());
    auto* linesRect = PlaceRect(lines, {0, 0}, {1, 0}, {0.5f, 0}, {}, {-12, 0});
    auto* text = Words(lines, "", 16, engine::TextAnchor::LowerLeft);
    text->richText = true;
    scroll->content = linesRect;
    scroll->viewport = viewRect;
    scroll->horizontal = false;
    scroll->vertical = true;
    log->txtLog = text;

    panel->SetActive(false);
}

}  // namespace

hieuung_button* AttachButtonPop(GameObject* button) { return AddPlain<hieuung_button>(button); }

void AttachSpriteButtonFeel(GameObject* button) {
    if (!button) return;
    // The two checks let a builder call this again on the same button without doubling the pop or
    // the click.
    if (!button->GetComponent<hieuung_button>()) AttachButtonPop(button);
    if (!button->GetComponent<chaynhac_button>()) button->AddComponent<chaynhac_button>();
    // Called for its side effect: the sound object has to exist in the scene for chaynhac_button
    // to play it.
    ClickSound();
}

// Tries the two names in order. A free name gets a new source at once, a name already holding this
// click is reused, and a name held by anything else is left untouched and the next one tried.
engine::AudioSource* ClickSound() {
    static constexpr const char* kOwnName = "nutnhac_click";
    const auto click = SoundClip(SoundId::ButtonClick);
    for (const char* name : {chaynhac_button::kSoundObject, kOwnName}) {
        GameObject* found = GameObject::Find(name);
        if (!found) {
            GameObject* go = GameObject::Create(name);
            auto* source = go->AddComponent<engine::AudioSource>();
            source->clip = click;
            return source;
        }
        auto* source = found->GetComponent<engine::AudioSource>();
        // Reuse depends on SoundClip giving an equal clip for the same id on each call; otherwise
        // every call would add another object.
        if (source && source->clip == click) return source;
    }
    // Both names taken by other sounds: a scene that does so gets its click on the last object.
    GameObject* go = GameObject::Create(kOwnName);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->clip = click;
    return source;
}

void AttachUiButtonFeel(GameObject* go) {
    auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    engine::Ref<engine::AudioSource> click(ClickSound());
    engine::Ref<GameObject> owner(go);
    // Shared because the listener is stored as a copyable function: its copies then work on one
    // PressPop, which lives as long as the listener does. Each call adds a further listener, so
    // attach this once per button.
    auto pop = std::make_shared<PressPop>();
    // First in the list, so the click is heard even when a later listener hides the button.
    button->onClick.insert(button->onClick.begin(), [click, owner, pop] {
        if (click) click->Play();
        if (owner) pop->Run(*owner);
    });
}

more* AttachMoreGames(GameObject* button) { return AddPlain<more>(button); }

mouse_di* AttachAnimateOnPress(GameObject* go) { return AddPlain<mouse_di>(go); }

DisableAnim* AttachAnimationOff(GameObject* go) { return AddPlain<DisableAnim>(go); }

lb_drag* AttachDrag(GameObject* go) { return AddPlain<lb_drag>(go); }

marginTopLeft* PinTopLeft(GameObject* go, float marginTop, float marginLeft) {
    return AddConfigured<marginTopLeft>(go, [&](marginTopLeft& m) {
        m.marginTop = marginTop;
        m.marginLeft = marginLeft;
    });
}

marginTopRight* PinTopRight(GameObject* go, float marginTop, float marginRight) {
    return AddConfigured<marginTopRight>(go, [&](marginTopRight& m) {
        m.marginTop = marginTop;
        m.marginRight = marginRight;
    });
}

// The settings are copied field by field, so a field added to UIAnimationSettings has no effect
// until it is copied here too.
UIAnimation* AttachUIAnimation(GameObject* go, UIAnim type, const UIAnimationSettings& s) {
    return AddConfigured<UIAnimation>(go, [&](UIAnimation& a) {
        a.type = type;
        a.valueScale = s.valueScale;
        a.valueVibrate = s.valueVibrate;
        a.speedMove = s.speedMove;
        a.timeAlive = s.timeAlive;
        a.timeDelay = s.timeDelay;
        a.originPosition = s.originPosition;
        a.posTarget = s.posTarget;
        a.isLoop = s.isLoop;
    });
}

// Runs entirely on the defaults of UIAnimationSettings, so changing those changes every hint.
UIAnimation* AttachHintPulse(GameObject* hint) { return AttachUIAnimation(hint, UIAnim::scale); }

UIAnimation* AttachBannerStamp(GameObject* banner, bool repeat) {
    UIAnimationSettings s;
    s.valueScale = 0.5f;
    s.isLoop = repeat;
    return AttachUIAnimation(banner, UIAnim::stamp, s);
}

UIAnimation* AttachGrowIn(GameObject* panel, float finalScale, float unitsPerSecond) {
    UIAnimationSettings s;
    s.valueScale = finalScale;
    s.speedMove = unitsPerSecond;
    return AttachUIAnimation(panel, UIAnim::scaleAndStop, s);
}

InteractiveUI* AttachListRow(GameObject* row, engine::ScrollRect* list, std::function<void()> onPress) {
    if (!row) return nullptr;
    // The press must land on the row itself (not pass to the list) for the row to see it.
    bool catches = false;
    // One graphic that takes presses is enough. The leaderboard rows of the end screen have a
    // strip with raycastTarget off, so they get the invisible graphic added below.
    for (auto* g : row->GetComponents<engine::Graphic>()) catches = catches || g->raycastTarget;
    if (!catches) row->AddComponent<engine::Graphic>()->color = Color::Clear();
    auto* ui = row->AddComponent<InteractiveUI>();
    ui->draggableRoot = list;
    // An empty function is left out, since calling one would throw.
    if (onPress) ui->onPress.push_back(std::move(onPress));
    return ui;
}

// Goes through the content's direct children and counts only the rows it attaches now. Rows that
// already have an InteractiveUI are skipped, so after ten rows are attached and two more added, a
// second call returns 2. A null list or one without content gives 0.
int AttachListRows(engine::ScrollRect* list) {
    if (!list || !list->content) return 0;
    int count = 0;
    for (engine::Transform* child : list->content->transform().children()) {
        GameObject& row = child->gameObject();
        if (row.GetComponent<InteractiveUI>()) continue;
        AttachListRow(&row, list);
        ++count;
    }
    return count;
}

GameObject* AddDebugOverlays() {
    if (GameObject* existing = Overlays().get()) return existing;
    // Covers the whole tree, so nothing in it wakes before the log has its animator and text and
    // the panel is switched off.
    engine::World::BuildScope build;
    GameObject* root = GameObject::Create("DebugOverlays");
    root->AddComponent<engine::Canvas>()->sortingOrder = kOverlaySortingOrder;
    PlaceRect(root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    BuildFrameRate(&root->transform());
    BuildOnScreenLog(&root->transform());
    // Marking the root is enough, as its children are kept along with it.
    engine::DontDestroyOnLoad(root);
    Overlays() = root;
    return root;
}

}  // namespace game
