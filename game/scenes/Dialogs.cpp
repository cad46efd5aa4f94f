#include "game/scenes/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "game/art/Shapes.h"
#include "game/core/Continue_code.h"
#include "game/core/GameManager.h"
#include "game/core/Pause.h"
#include "game/core/replay.h"
#include "game/art/Art.h"
#include "game/scenes/Furniture.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/MenuWidgets.h"
#include "game/scenes/Scenery.h"
#include "game/art/Sounds.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// The view is 20 world units high and the canvas 720 units: 36 canvas units a world unit, and both
// are centred on the screen, so a label sits on a camera-space sprite at 36 times its place.
constexpr float kCanvasPerWorld = 36;

// Depths in the camera's space (the camera is at z -10): HUD buttons, dialogs and the end screen
// lie in front of everything in the corridor, so a press on them never reaches a charm zone.
constexpr float kHudZ = 2;
constexpr float kDialogZ = 1;
constexpr float kEndScreenZ = 3;
constexpr float kInFront = -0.1f;  // a button in front of the cover it sits on

// Canvases over the game's own (order 0): the end screen's boards, then the black cover on top.
constexpr int kBannerCanvasOrder = 5;
constexpr int kDialogCanvasOrder = 20;
constexpr int kBoardCanvasOrder = 30;
constexpr int kCoverCanvasOrder = 100;
constexpr float kCoverFadeSeconds = 0.8f;

// The end screen, top to bottom between the score at the top and the ad banner at the bottom
// (canvas units from the middle): the banner (its art is 6.4 by 2.4), the result and leaderboard
// panels, the buttons.
constexpr Vector3 kBannerAt{0, 4.9f, kEndScreenZ};
constexpr Vector2 kBannerSize{9.6f, 3.6f};
constexpr float kPanelsY = -62;
constexpr Vector2 kPanelsSize{380, 360};
constexpr float kButtonsY = -280;
// The pills' art is 3.2 by 1.04; labelled buttons keep that shape.
constexpr Vector2 kEndButtonSize{200, 65};

constexpr Vector3 kPauseButtonAt{-12.6f, 9.5f, kHudZ};  // wholly above y = 9, where presses do not steer
constexpr Vector2 kPauseButtonSize{1.4f, 1.0f};

const Color kPanel{0.16f, 0.13f, 0.22f, 0.94f};
const Color kDim{0, 0, 0, 0.55f};
const Color kGood{0.25f, 0.68f, 0.35f, 1};
const Color kPlain{0.42f, 0.4f, 0.5f, 1};
const Color kGold{1, 0.85f, 0.35f, 1};
// Words on the drawn panels, which are light inside.
const Color kInk{0.23f, 0.16f, 0.29f, 1};
const Color kInkSoft{0.55f, 0.32f, 0.5f, 1};

GameObject* Child(Transform* parent, const std::string& name, Vector3 local = {}, bool active = true) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().localPosition = local;
    go->SetActive(active);
    return go;
}

// ---- world pieces on the camera ----

engine::SpriteRenderer* Sprite(GameObject* go, scenery::Shape shape, Vector2 size, Color color, int order) {
    return scenery::Paint(go, shape, size, color, "Foreground", order);
}

engine::BoxCollider2D* Collider(GameObject* go, Vector2 size) {
    auto* c = go->AddComponent<engine::BoxCollider2D>();
    c->size = size;
    return c;
}

// ---- UI ----

engine::RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

void Stretch(GameObject* go) {
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
}

// A canvas of its own, so what is below it shows only while its object does.
GameObject* OwnCanvas(GameObject* go, int order) {
    go->AddComponent<engine::Canvas>()->sortingOrder = order;
    Stretch(go);
    return go;
}

GameObject* Node(GameObject* parent, const std::string& name, Vector2 position, Vector2 size,
                 Vector2 anchor = {0.5f, 0.5f}, bool active = true) {
    GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    Place(go, anchor, position, size);
    go->SetActive(active);
    return go;
}

engine::Image* Fill(GameObject* go, Color color, Vector2 size, bool rounded = true) {
    auto* image = go->AddComponent<engine::Image>();
    image->color = color;
    if (rounded) {
        const int w = std::max(4, static_cast<int>(size.x)), h = std::max(4, static_cast<int>(size.y));
        image->sprite = art::RoundedRect(w, h, std::min(w, h) / 5, size);
    }
    return image;
}

engine::Text* Label(GameObject* go, const std::string& text, int size, Color color = Color::White(),
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = alignment;
    t->bold = true;
    t->outline = {0, 0, 0, 0.7f};
    t->raycastTarget = false;
    return t;
}

engine::Text* TextNode(GameObject* parent, const std::string& name, const std::string& text, Vector2 position,
                       Vector2 size, int fontSize, Color color = Color::White(),
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    return Label(Node(parent, name, position, size), text, fontSize, color, alignment);
}

// With the art the button shows `pill` and, when given, `icon` at its left; an icon with no pill
// is a round button and its label goes.
engine::Button* UiButton(GameObject* parent, const std::string& name, const std::string& text, Vector2 position,
                         Vector2 size, Color color, std::function<void()> onClick, bool active = true,
                         const char* pill = nullptr, const char* icon = nullptr) {
    GameObject* go = Node(parent, name, position, size, {0.5f, 0.5f}, active);
    engine::Image* face = Fill(go, color, size);
    auto* button = go->AddComponent<engine::Button>();
    button->AddListener(std::move(onClick));
    engine::Text* label = TextNode(go, "Text", text, {0, 0}, size, static_cast<int>(size.y * (icon ? 0.36f : 0.45f)));
    if (!pill && icon) {
        if (ApplySprite(face, icon)) label->gameObject().SetActive(false);
    } else if (pill && ApplySprite(face, pill) && icon) {
        const float side = size.y * 0.86f;
        if (widgets::Icon(&go->transform(), "icon", icon, {0.5f, 0.5f}, {-size.x / 2 + side * 0.62f, size.y * 0.04f},
                          {side, side}))
            label->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition.x = side * 0.42f;
    }
    AttachUiButtonFeel(go);
    return button;
}

// A drawn panel behind a board's contents; whether the art is there decides the words' colour.
bool SkinPanel(engine::Image* image, const char* sprite) { return ApplySprite(image, sprite); }

// A sprite button on the camera: the pill (or the plain placeholder) with an icon at its left;
// returns whether the art is on. Its label, on a canvas, moves right with `labelX`.
bool SkinSpriteButton(GameObject* button, const char* pill, const char* icon, Vector2 size, int order) {
    auto* r = button->GetComponent<engine::SpriteRenderer>();
    if (!ApplySprite(r, pill)) return false;
    AddArt(&button->transform(), "icon", icon, {-size.x / 2 + size.y * 0.55f, size.y * 0.03f, -0.01f}, "Foreground",
           order + 1, size.y * 0.8f / 1.28f);
    return true;
}

// A full-screen dim that also takes the UI presses meant for what lies under a board.
void Dim(GameObject* board) {
    GameObject* dim = GameObject::Create("nen", &board->transform());
    Stretch(dim);
    dim->AddComponent<engine::Image>()->color = kDim;
}

// ---- sounds ----

engine::AudioSource* Sound(GameObject* go, std::shared_ptr<engine::AudioClip> clip) {
    auto* source = go->AddComponent<engine::AudioSource>();
    source->clip = std::move(clip);
    return source;
}

// ---- the parts ----

GameObject* BuildPauseDialog(Transform* camera) {
    GameObject* dialog = Child(camera, "Dialog_Pause", {0, 0, kDialogZ}, false);
    Transform* t = &dialog->transform();
    // The cover takes every press the dialog's buttons do not, so nothing behind it is charmed.
    GameObject* cover = Child(t, "nen");
    Sprite(cover, scenery::Shape::Box, {60, 24}, {0, 0, 0, 0.5f}, 20);
    Collider(cover, {60, 24});
    // The panel's art is 5.6 by 4.2; the title sits on a ribbon across its top edge.
    const bool art = ApplySprite(Sprite(Child(t, "bang", {0, -0.4f, -0.05f}), scenery::Shape::Round, {13.44f, 10.08f},
                                        kPanel, 21),
                                 sprites::kPanel);
    if (art) AddArt(t, "dau", sprites::kPanelHeader, {0, 4.7f, -0.06f}, "Foreground", 23, 1.75f);

    OwnCanvas(dialog, kDialogCanvasOrder);
    TextNode(dialog, "txtPaused", "Paused", {0, (art ? 4.85f : 3.7f) * kCanvasPerWorld}, {360, 70}, art ? 42 : 48,
             art ? Color::White() : kGold);
    struct Entry {
        const char* name;
        const char* text;
        float y;
        Color color;
        const char* pill;
        const char* icon;
    } entries[] = {{"btnResume", "Resume", 2.0f, kGood, sprites::kButtonGreen, sprites::kButtonResume},
                   {"btnReplay", "Replay", -0.55f, kPlain, sprites::kButtonBlue, sprites::kButtonReplay},
                   {"btnHome", "Home", -3.1f, kPlain, sprites::kButtonOrange, sprites::kButtonHome}};
    constexpr Vector2 kSize{6.4f, 2.08f};
    for (const Entry& e : entries) {
        GameObject* button = Child(t, e.name, {0, e.y, kInFront});
        Sprite(button, scenery::Shape::Round, kSize, e.color, 22);
        Collider(button, kSize);
        button->AddComponent<Pause>()->Dialog_Pause = dialog;
        AttachSpriteButtonFeel(button);
        const bool pill = SkinSpriteButton(button, e.pill, e.icon, kSize, 22);
        TextNode(dialog, std::string("txt_") + e.name, e.text, {pill ? 22.f : 0.f, e.y * kCanvasPerWorld}, {240, 56}, 32);
    }
    return dialog;
}

GameObject* BuildPauseButton(Transform* camera, GameObject* dialog) {
    GameObject* button = Child(camera, kPauseButton, kPauseButtonAt);
    auto* face = Sprite(button, scenery::Shape::Round, kPauseButtonSize, {0.2f, 0.2f, 0.3f, 0.85f}, 3);
    const bool art = ApplySprite(face, sprites::kButtonPause, Fit::Contain);
    for (float x : {-0.18f, 0.18f}) {
        GameObject* bar = Child(&button->transform(), x < 0 ? "vach_1" : "vach_2", {x, 0, 0}, !art);
        Sprite(bar, scenery::Shape::Box, {0.16f, 0.5f}, Color::White(), 4);
    }
    Collider(button, kPauseButtonSize);
    button->AddComponent<Pause>()->Dialog_Pause = dialog;
    AttachSpriteButtonFeel(button);
    return button;
}

GameObject* BuildContinueBoard() {
    GameObject* board = OwnCanvas(GameObject::Create("continueBoard"), kBoardCanvasOrder);
    Dim(board);
    GameObject* panel = Node(board, "bang", {0, -10}, {560, 420});
    const bool art = SkinPanel(Fill(panel, kPanel, {560, 420}), sprites::kPanel);
    if (art) widgets::Icon(&panel->transform(), "dau", sprites::kPanelHeader, {0.5f, 0.5f}, {0, 205}, {430, 100});
    TextNode(panel, "txtTitle", "Continue?", {0, art ? 212.f : 150.f}, {500, 60}, art ? 40 : 44,
             art ? Color::White() : kGold);
    engine::Text* offer = TextNode(panel, "txtOffer", "Watch a video for more hearts and time", {0, 118}, {520, 40}, 24,
                                   art ? kInk : Color::White());
    if (art) offer->outline = Color::Clear();

    // The countdown fills a faint ring clockwise.
    const Vector2 ring{130, 130};
    auto* disc = Node(panel, "vong", {0, 35}, ring)->AddComponent<engine::Image>();
    disc->sprite = art::Circle(130, ring);
    if (ApplySprite(disc, sprites::kCountdownRing)) disc->color = {0.45f, 0.38f, 0.55f, 0.3f};
    else disc->color = {1, 1, 1, 0.15f};
    disc->raycastTarget = false;
    GameObject* countdown = Node(panel, "countdown", {0, 35}, ring);
    auto* fill = countdown->AddComponent<engine::Image>();
    fill->sprite = art::Circle(130, ring);
    fill->color = kGold;
    ApplySprite(fill, sprites::kCountdownRing);
    fill->fillMethod = engine::Image::FillMethod::Radial360;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    auto* code = countdown->AddComponent<Continue_code>();

    engine::Ref<Continue_code> ref(code);
    UiButton(panel, kWatchButton, "Watch video", {0, -75}, {320, 96}, kGood, [ref] {
        if (ref) ref->buttonCOntinue();
    }, true, sprites::kButtonGreen, sprites::kButtonVideo);
    engine::Button* noThanks = UiButton(panel, kNoThanksButton, "No thanks", {0, -152}, {180, 56}, kPlain, [ref] {
        if (ref) ref->buttoNotks();
    }, false, sprites::kButtonBlue);
    code->objButtonNotks = &noThanks->gameObject();
    board->SetActive(false);
    return board;
}

GameObject* BuildNameBoard(const engine::Ref<GameManager>& gm) {
    GameObject* board = OwnCanvas(GameObject::Create("enternameBoard"), kBoardCanvasOrder);
    Dim(board);
    // The wide panel's art is 7.6 by 4.2.
    GameObject* panel = Node(board, "bang", {0, 20}, {650, 360});
    const bool art = SkinPanel(Fill(panel, kPanel, {650, 360}), sprites::kPanelWide);
    if (art) widgets::Icon(&panel->transform(), "vuong_mien", sprites::kCrown, {0.5f, 0.5f}, {0, 190}, {110, 84});
    engine::Text* title = TextNode(panel, "txtTitle", "A place on the leaderboard!", {0, art ? 100.f : 115.f}, {600, 56}, art ? 36 : 38,
                                   art ? kInkSoft : kGold);
    engine::Text* ask = TextNode(panel, "txtAsk", "Your name", {0, art ? 55.f : 62.f}, {600, 36}, 26, art ? kInk : Color::White());
    if (art) title->outline = ask->outline = Color::Clear();

    // The field is the board's child "InputField", as the controller reads it.
    GameObject* fieldObject = GameObject::Create(GameManager::kNameField, &board->transform());
    Place(fieldObject, {0.5f, 0.5f}, {0, 20 - 5}, {440, 80});
    ApplySprite(Fill(fieldObject, {1, 1, 1, 1}, {440, 80}), sprites::kInputField);
    auto* field = fieldObject->AddComponent<engine::InputField>();
    field->characterLimit = kNameCharacterLimit;
    auto inner = [&](const char* name, const char* text, Color color) {
        GameObject* go = GameObject::Create(name, &fieldObject->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {-40, 0};
        engine::Text* label = Label(go, text, 30, color, engine::TextAnchor::MiddleLeft);
        label->outline = Color::Clear();
        label->bold = false;
        // A typed name is shown as typed, markup and all.
        label->richText = false;
        return label;
    };
    field->textComponent = inner("Text", "", {0.1f, 0.1f, 0.15f, 1});
    field->placeholder = inner("Placeholder", "Type your name", {0.5f, 0.5f, 0.55f, 1});

    // With the art the confirm button is the round tick.
    UiButton(panel, kNameConfirmButton, "OK", {0, art ? -98.f : -105.f}, art ? Vector2{96, 96} : Vector2{200, 64}, kGood, [gm] {
        if (gm) gm->EnterName();
    }, true, nullptr, sprites::kButtonOk);
    // Return in the field confirms too; an edit ended by a tap elsewhere does not.
    engine::Ref<GameObject> boardRef(board);
    field->onEndEdit.push_back([gm, boardRef](const std::string&) {
        if (gm && boardRef && boardRef->activeSelf() && engine::Input::GetKeyDown(engine::KeyCode::Return)) gm->EnterName();
    });
    board->SetActive(false);
    return board;
}

GameObject* BuildBlackCover() {
    GameObject* cover = OwnCanvas(GameObject::Create("BgBlack_Out"), kCoverCanvasOrder);
    auto* black = cover->AddComponent<engine::Image>();
    black->color = Color::Black();
    // It never takes a press, even before it has faded.
    black->raycastTarget = false;
    const engine::TweenHandle fade = engine::Tween::FadeTo(cover, 0, kCoverFadeSeconds);
    // On real time, so a pause in the first moments does not keep the screen dark.
    engine::Tween::SetUnscaled(fade);
    engine::Ref<GameObject> ref(cover);
    engine::Tween::OnComplete(fade, [ref] {
        if (ref) ref->SetActive(false);
    });
    return cover;
}

// Bursts that bloom and fade one after another while their object shows, each with a ring of
// tinted sparks; `period` is one bloom.
void Bloom(GameObject* holder, const std::vector<engine::SpriteRenderer*>& bursts, float period) {
    auto* anim = holder->AddComponent<engine::Animator>();
    anim->AddState("no", period, true);
    std::vector<engine::Ref<engine::SpriteRenderer>> refs(bursts.begin(), bursts.end());
    std::vector<float> alphas;
    for (auto* b : bursts) alphas.push_back(b->color.a);
    anim->SetPoseHook([refs, alphas, period](const std::string&, float t) {
        for (std::size_t i = 0; i < refs.size(); ++i) {
            if (!refs[i]) continue;
            const float phase = std::fmod(t / period + 0.37f * static_cast<float>(i), 1.f);
            const float grow = 1 - (1 - phase) * (1 - phase);
            const float k = 0.35f + 0.75f * grow;
            refs[i]->transform().localScale = {k, k, 1};
            refs[i]->color.a = alphas[i] * std::clamp(1.25f * (1 - phase * phase), 0.f, 1.f);
        }
    });
}

GameObject* BuildFireworks(Transform* camera) {
    GameObject* fx = Child(camera, "EffFireWork", {0, 2, kEndScreenZ}, false);
    const struct {
        float x, y, size;
        Color color;
    } bursts[] = {{-9, 4, 3.2f, {1, 0.4f, 0.5f, 0.9f}}, {8, 5, 3.6f, {1, 0.85f, 0.3f, 0.9f}}, {-3, 6.5f, 2.4f, {0.5f, 0.8f, 1, 0.9f}},
                  {4, 2.5f, 2.0f, {0.7f, 1, 0.5f, 0.9f}}, {-12, 0.5f, 2.2f, {1, 0.6f, 0.95f, 0.9f}}, {12, 1, 2.6f, {1, 1, 0.6f, 0.9f}}};
    int i = 0;
    std::vector<engine::SpriteRenderer*> shown;
    for (const auto& b : bursts) {
        GameObject* burst = Child(&fx->transform(), "phao_" + std::to_string(++i), {b.x, b.y, 0});
        auto* r = Sprite(burst, scenery::Shape::Star, {b.size, b.size}, b.color, 8);
        if (ApplySprite(r, sprites::kFireworkBurst)) {
            // Sparks thrown out around the burst, in its colour.
            for (int k = 0; k < 6; ++k) {
                const float a = 1.047f * static_cast<float>(k) + 0.5f;
                if (auto* spark = AddArt(&burst->transform(), "tia_" + std::to_string(k + 1), sprites::kFireworkSpark,
                                         {std::cos(a) * b.size * 0.62f, std::sin(a) * b.size * 0.62f, 0}, "Foreground", 9,
                                         b.size / 4.5f))
                    spark->color = {b.color.r, b.color.g, b.color.b, 1};
            }
        }
        shown.push_back(r);
    }
    Bloom(fx, shown, 1.4f);
    // Its sound plays as it first shows.
    auto* bang = Sound(fx, SoundClip(SoundId::Fireworks));
    bang->playOnAwake = true;
    return fx;
}

void BuildHints(GameScene& scene, GameManager* gm) {
    GameObject* canvas = scene.canvas;
    gm->txtHeart = &TextNode(canvas, "txtHeart", "Hearts keep you charming - pick them up!", {0, 150}, {900, 48}, 30, kGold,
                             engine::TextAnchor::MiddleCenter)
                        ->gameObject();
    AttachHintPulse(gm->txtHeart.get());
    gm->txtHeart->SetActive(false);
    const char* floors[] = {
        "The stairs at the corridor ends lead to other floors",
        "Floor 2: points x1.2, rivals are tougher",
        "Floor 3: points x1.4, rivals are tougher still",
        "Floor 4: points x2, the toughest rivals",
    };
    for (int i = 0; i < 4; ++i) {
        GameObject* hint = &TextNode(canvas, "txtFloor_" + std::to_string(i), floors[i], {0, 100}, {1000, 48}, 30, kGold,
                                     engine::TextAnchor::MiddleCenter)
                                ->gameObject();
        AttachHintPulse(hint);
        hint->SetActive(false);
        gm->lstTxtFloor.emplace_back(hint);
    }
}

// A banner on the camera with its title on a canvas of its own, shown with it. With the art the
// title sits on the ribbon, a little below the banner's middle.
GameObject* BuildBanner(Transform* camera, const char* name, const char* title, Color color, Vector3 at,
                        const char* sprite) {
    GameObject* banner = Child(camera, name, at, false);
    engine::SpriteRenderer* look = Sprite(banner, scenery::Shape::Round, {13, 2}, color, 12);
    const bool art = ApplySprite(look, sprite);
    if (art) look->size = kBannerSize;
    OwnCanvas(banner, kBannerCanvasOrder);
    const float y = art ? at.y - 0.33f : at.y;
    auto* text = TextNode(banner, "txtTitle", title, {at.x * kCanvasPerWorld, y * kCanvasPerWorld}, {300, 60},
                          art ? 42 : 52, Color::White());
    if (art) text->outline = {0.23f, 0.16f, 0.29f, 0.9f};
    AttachBannerStamp(&text->gameObject(), false);
    return banner;
}

// A small celebration around the victory banner: two bursts at its ends that bloom while it shows.
void Celebrate(GameObject* victory) {
    std::vector<engine::SpriteRenderer*> bursts;
    for (float x : {-kBannerSize.x * 0.52f, kBannerSize.x * 0.52f}) {
        const std::string side = x < 0 ? "trai" : "phai";
        if (auto* r = AddArt(&victory->transform(), "phao_" + side, sprites::kFireworkBurst, {x, 0.9f, 0.01f}, "Foreground",
                             11, 0.8f))
            bursts.push_back(r);
        if (auto* r = AddArt(&victory->transform(), "sao_" + side, sprites::kSparkle, {x * 0.8f, -1.2f, 0.01f}, "Foreground",
                             13, 1.1f))
            bursts.push_back(r);
    }
    if (!bursts.empty()) Bloom(victory, bursts, 1.1f);
}

}  // namespace

GameManager* BuildController(GameScene& scene) {
    Transform* camera = scene.camera ? &scene.camera->transform() : nullptr;
    GameObject* controller = GameObject::Create("GameManager");
    auto* gm = controller->AddComponent<GameManager>();
    engine::Ref<GameManager> ref(gm);

    gm->Dialog_Pause = BuildPauseDialog(camera);
    BuildPauseButton(camera, gm->Dialog_Pause.get());
    gm->continueBoard = BuildContinueBoard();
    gm->enternameBoard = BuildNameBoard(ref);
    gm->EffFireWork = BuildFireworks(camera);
    if (scene.canvas) BuildHints(scene, gm);
    gm->BgBlack_Out = BuildBlackCover();
    scene.controller = gm;
    return gm;
}

void BuildEndScreen(GameScene& scene) {
    GameManager* gm = scene.controller;
    if (!gm || !scene.camera || !scene.canvas) return;
    Transform* camera = &scene.camera->transform();
    engine::Ref<GameManager> ref(gm);

    // "cheman": a veil over the corridor (the walk-off still shows through) carrying the replay
    // button; it takes the presses that miss the button.
    GameObject* veil = Child(camera, "cheman", {0, 0, kEndScreenZ}, false);
    Sprite(veil, scenery::Shape::Box, {60, 24}, {0.05f, 0.03f, 0.1f, 0.45f}, 10);
    Collider(veil, {60, 24});
    constexpr Vector3 kReplayAt{0, kButtonsY / kCanvasPerWorld, kInFront};
    const Vector2 replaySize = kEndButtonSize / kCanvasPerWorld;
    GameObject* replayButton = Child(&veil->transform(), replay::kButtonName, kReplayAt);
    Sprite(replayButton, scenery::Shape::Round, replaySize, kGood, 14);
    Collider(replayButton, replaySize);
    replayButton->AddComponent<replay>();
    AttachSpriteButtonFeel(replayButton);
    const bool replayArt = SkinSpriteButton(replayButton, sprites::kButtonGreen, sprites::kButtonReplay, replaySize, 14);
    OwnCanvas(veil, kBannerCanvasOrder);
    TextNode(veil, "txtReplay", "Replay", {replayArt ? 22.f : 0.f, kReplayAt.y * kCanvasPerWorld}, {180, 50}, 30);

    // Where the character walks off to: a glow at the edge of the view and a sign pointing out,
    // kept inside the view of a narrower screen.
    float halfWidth = 17.8f;
    if (auto* cam = scene.camera->GetComponent<engine::Camera>()) halfWidth = cam->orthographicSize * cam->aspect();
    for (const auto& [name, x] : {std::pair{"trai", -14.2f}, std::pair{"phai", 14.2f}}) {
        const float out = x < 0 ? -1.f : 1.f;
        GameObject* exit = Child(camera, name, {x, -0.5f, kEndScreenZ}, false);
        auto* glow = Sprite(exit, scenery::Shape::Round, {2.4f, 5.5f}, {0.95f, 0.9f, 0.75f, 0.9f}, 11);
        if (ApplySprite(glow, sprites::kGlow)) {
            glow->size = {4, 7};
            glow->color = {1, 0.93f, 0.7f, 0.45f};
        }
        GameObject* arrow = Child(&exit->transform(), "mui_ten", {x < 0 ? -0.2f : 0.2f, 3.6f, 0});
        auto* sign = Sprite(arrow, scenery::Shape::Circle, {0.9f, 0.9f}, kGold, 12);
        if (ApplySprite(sign, sprites::kSignBoard)) {
            sign->size = Vector2{3.75f, 1.125f} * 0.75f;
            const float centre = std::min(std::abs(x) - 0.6f, halfWidth - 1.6f);
            arrow->transform().localPosition = {out * centre - x, 5.4f, 0};
            // The art points right.
            arrow->transform().localScale = {out, 1, 1};
        }
    }

    GameObject* defeat = BuildBanner(camera, "GameOver", "GAME OVER", {0.75f, 0.2f, 0.3f, 1}, kBannerAt,
                                     sprites::kBannerGameOver);
    auto* bannerAnim = defeat->AddComponent<engine::Animator>();
    bannerAnim->AddState("hien", 1.2f, true);
    engine::Ref<GameObject> defeatRef(defeat);
    bannerAnim->SetPoseHook([defeatRef](const std::string&, float t) {
        if (!defeatRef) return;
        const float k = 1 + 0.04f * std::sin(t * 5.2f);
        defeatRef->transform().localScale = {k, k, 1};
    });
    // Its animation starts with the end of the game.
    bannerAnim->SetEnabled(false);
    Sound(defeat, SoundClip(SoundId::GameOver));
    GameObject* victory = BuildBanner(camera, "Victory", "VICTORY!", {0.9f, 0.65f, 0.15f, 1}, kBannerAt,
                                      sprites::kBannerVictory);
    Sound(victory, SoundClip(SoundId::Victory));
    Celebrate(victory);

    // The result and the buttons, on the game's canvas. The panels are light inside with the art,
    // so their words are ink then.
    GameObject* panel = Node(scene.canvas, "txtShareReplay", {0, 0}, {1280, 720}, {0.5f, 0.5f}, false);
    GameObject* result = Node(panel, "ketqua", {-270, kPanelsY}, kPanelsSize);
    const bool art = SkinPanel(Fill(result, kPanel, kPanelsSize), sprites::kPanel);
    const Color label = art ? kInkSoft : kGold;
    const Color value = art ? kInk : Color::White();
    auto plain = [art](engine::Text* t) {
        if (art) t->outline = Color::Clear();
        return t;
    };
    plain(TextNode(result, "lblRank", "Rank", {0, 128}, {340, 36}, 26, label));
    if (art) widgets::Icon(&result->transform(), "huy_hieu", sprites::kRankBadge, {0.5f, 0.5f}, {0, 35}, {130, 144});
    gm->txtRank = plain(TextNode(result, "txtRank", "", {0, art ? 56.f : 60.f}, {340, 90}, art ? 64 : 80, value));
    plain(TextNode(result, "lblScore", "Score", {-85, -75}, {160, 30}, 22, label));
    gm->txtScore = plain(TextNode(result, "txtScore", "", {-85, -115}, {180, 50}, 34, value));
    plain(TextNode(result, "lblBest", "Best", {85, -75}, {160, 30}, 22, label));
    gm->txtHighScore = plain(TextNode(result, "txtHighScore", "", {85, -115}, {180, 50}, 34, value));
    UiButton(panel, kShareButton, "Share", {-260, kButtonsY}, kEndButtonSize, {0.25f, 0.5f, 0.85f, 1}, [ref] {
        if (ref) ref->Share();
    }, true, sprites::kButtonBlue, sprites::kButtonShare);
    UiButton(panel, kHomeButton, "Home", {260, kButtonsY}, kEndButtonSize, kPlain, [ref] {
        if (ref) ref->Home();
    }, true, sprites::kButtonOrange, sprites::kButtonHome);

    // The leaderboard: its panel shows with the end screen, its rows once they are filled. The
    // rows are the only children of "lstRank", filled top to bottom in child order.
    // 380 wide at x 270, so a 4:3 screen (960 canvas units across) shows it whole.
    GameObject* boardPanel = Node(panel, "bangxephang", {270, kPanelsY}, kPanelsSize);
    SkinPanel(Fill(boardPanel, kPanel, kPanelsSize), sprites::kPanel);
    plain(TextNode(boardPanel, "txtTitle", "Leaderboard", {0, 134}, {360, 36}, 26, label));
    GameObject* board = Node(boardPanel, "lstRank", {0, -22}, {316, 280}, {0.5f, 0.5f}, false);
    constexpr float kRowStep = 28;
    for (int i = 0; i < kLeaderboardRows; ++i) {
        GameObject* row =
            Node(board, "row_" + std::to_string(i + 1), {0, 126 - kRowStep * static_cast<float>(i)}, {316, kRowStep - 3});
        auto* strip = row->AddComponent<engine::Image>();
        strip->raycastTarget = false;
        const bool drawn = ApplySprite(strip, sprites::kBoardRow);
        // Without the art the rows are bare lines of text, as the panel shows through.
        if (!drawn) strip->color = Color::Clear();
        // With the art the number sits in the row's own dot at its left end.
        engine::Text* no = plain(TextNode(row, "txtNo", std::to_string(i + 1), {drawn ? -140.f : -140.f, 0}, {40, 28},
                                          drawn ? 14 : 20, drawn ? kInk : kGold,
                                          drawn ? engine::TextAnchor::MiddleCenter : engine::TextAnchor::MiddleRight));
        if (!drawn) no->text += ".";
        // Other players' names come from the database: shown as they are, never as markup.
        engine::Text* name = plain(TextNode(row, "txtUserName", "-", {-2, 0}, {210, 26}, 18, value,
                                            engine::TextAnchor::MiddleLeft));
        name->richText = false;
        plain(TextNode(row, "txtScore", "-", {108, 0}, {90, 26}, 18, value, engine::TextAnchor::MiddleRight))->richText =
            false;
    }
    gm->lstRank = board;

    scene.gameOver = defeat;
    scene.victory = victory;
    scene.shareReplay = panel;
}

}  // namespace game
