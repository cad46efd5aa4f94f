#include "game/scenes/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "game/art/Shapes.h"
#include "game/core/Continue_code.h"
#include "game/core/GameManager.h"
#include "game/core/Pause.h"
#include "game/core/replay.h"
#include "game/scenes/Furniture.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/Scenery.h"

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
// (canvas units from the middle): the banner, the result and leaderboard panels, the buttons.
constexpr Vector3 kBannerAt{0, 5.3f, kEndScreenZ};
constexpr float kPanelsY = -20;
constexpr float kButtonsY = -250;

constexpr Vector3 kPauseButtonAt{-12.6f, 9.45f, kHudZ};  // wholly above y = 9, where presses do not steer
constexpr Vector2 kPauseButtonSize{1.4f, 0.9f};

const Color kPanel{0.16f, 0.13f, 0.22f, 0.94f};
const Color kDim{0, 0, 0, 0.55f};
const Color kGood{0.25f, 0.68f, 0.35f, 1};
const Color kPlain{0.42f, 0.4f, 0.5f, 1};
const Color kGold{1, 0.85f, 0.35f, 1};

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

engine::Button* UiButton(GameObject* parent, const std::string& name, const std::string& text, Vector2 position,
                         Vector2 size, Color color, std::function<void()> onClick, bool active = true) {
    GameObject* go = Node(parent, name, position, size, {0.5f, 0.5f}, active);
    Fill(go, color, size);
    auto* button = go->AddComponent<engine::Button>();
    button->AddListener(std::move(onClick));
    TextNode(go, "Text", text, {0, 0}, size, static_cast<int>(size.y * 0.45f));
    return button;
}

// A full-screen dim that also takes the UI presses meant for what lies under a board.
void Dim(GameObject* board) {
    GameObject* dim = GameObject::Create("nen", &board->transform());
    Stretch(dim);
    dim->AddComponent<engine::Image>()->color = kDim;
}

// ---- sounds ----

std::shared_ptr<engine::AudioClip> DefeatSound() {
    static const auto clip = [] {
        engine::Instrument horn{engine::Wave::Square, 0.18f, engine::Envelope{0.01f, 0.1f, 0.6f, 0.3f}};
        return engine::Synth::MakeClip("gameover", engine::Synth::Tone(horn, 392, 1.0f, 196));
    }();
    return clip;
}

std::shared_ptr<engine::AudioClip> VictorySound() {
    static const auto clip = [] {
        engine::Melody m;
        m.tempo = 180;
        m.loop = false;
        m.lead = engine::Instrument{engine::Wave::Triangle, 0.35f};
        m.notes = {{72, 0.5f}, {76, 0.5f}, {79, 0.5f}, {84, 1.5f}};
        return engine::Synth::MakeClip("victory", m.Render());
    }();
    return clip;
}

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
    Sprite(cover, scenery::Shape::Box, {40, 24}, {0, 0, 0, 0.5f}, 20);
    Collider(cover, {40, 24});
    Sprite(Child(t, "bang", {0, 0, -0.05f}), scenery::Shape::Round, {11, 10.5f}, kPanel, 21);

    OwnCanvas(dialog, kDialogCanvasOrder);
    TextNode(dialog, "txtPaused", "Paused", {0, 3.7f * kCanvasPerWorld}, {360, 70}, 48, kGold);
    struct Entry {
        const char* name;
        const char* text;
        float y;
        Color color;
    } entries[] = {{"btnResume", "Resume", 1.5f, kGood}, {"btnReplay", "Replay", -0.9f, kPlain}, {"btnHome", "Home", -3.3f, kPlain}};
    for (const Entry& e : entries) {
        GameObject* button = Child(t, e.name, {0, e.y, kInFront});
        Sprite(button, scenery::Shape::Round, {7, 1.8f}, e.color, 22);
        Collider(button, {7, 1.8f});
        button->AddComponent<Pause>()->Dialog_Pause = dialog;
        TextNode(dialog, std::string("txt_") + e.name, e.text, {0, e.y * kCanvasPerWorld}, {240, 56}, 30);
    }
    return dialog;
}

GameObject* BuildPauseButton(Transform* camera, GameObject* dialog) {
    GameObject* button = Child(camera, kPauseButton, kPauseButtonAt);
    Sprite(button, scenery::Shape::Round, kPauseButtonSize, {0.2f, 0.2f, 0.3f, 0.85f}, 3);
    for (float x : {-0.18f, 0.18f})
        Sprite(Child(&button->transform(), x < 0 ? "vach_1" : "vach_2", {x, 0, 0}), scenery::Shape::Box, {0.16f, 0.5f},
               Color::White(), 4);
    Collider(button, kPauseButtonSize);
    button->AddComponent<Pause>()->Dialog_Pause = dialog;
    AttachButtonPop(button);
    return button;
}

GameObject* BuildContinueBoard() {
    GameObject* board = OwnCanvas(GameObject::Create("continueBoard"), kBoardCanvasOrder);
    Dim(board);
    GameObject* panel = Node(board, "bang", {0, 0}, {560, 400});
    Fill(panel, kPanel, {560, 400});
    TextNode(panel, "txtTitle", "Continue?", {0, 150}, {500, 60}, 44, kGold);
    TextNode(panel, "txtOffer", "Watch a video for more hearts and time", {0, 100}, {520, 40}, 24);

    // The countdown fills a faint disc clockwise.
    auto* disc = Node(panel, "vong", {0, 10}, {130, 130})->AddComponent<engine::Image>();
    disc->color = {1, 1, 1, 0.15f};
    disc->sprite = art::Circle(130, {130, 130});
    GameObject* countdown = Node(panel, "countdown", {0, 10}, {130, 130});
    auto* fill = countdown->AddComponent<engine::Image>();
    fill->sprite = art::Circle(130, {130, 130});
    fill->color = kGold;
    fill->fillMethod = engine::Image::FillMethod::Radial360;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    auto* code = countdown->AddComponent<Continue_code>();

    engine::Ref<Continue_code> ref(code);
    UiButton(panel, kWatchButton, "Watch video", {0, -100}, {300, 70}, kGood, [ref] {
        if (ref) ref->buttonCOntinue();
    });
    engine::Button* noThanks = UiButton(panel, kNoThanksButton, "No thanks", {0, -165}, {220, 48}, kPlain, [ref] {
        if (ref) ref->buttoNotks();
    }, false);
    code->objButtonNotks = &noThanks->gameObject();
    board->SetActive(false);
    return board;
}

GameObject* BuildNameBoard(const engine::Ref<GameManager>& gm) {
    GameObject* board = OwnCanvas(GameObject::Create("enternameBoard"), kBoardCanvasOrder);
    Dim(board);
    GameObject* panel = Node(board, "bang", {0, 20}, {640, 330});
    Fill(panel, kPanel, {640, 330});
    TextNode(panel, "txtTitle", "A place on the leaderboard!", {0, 115}, {600, 56}, 38, kGold);
    TextNode(panel, "txtAsk", "Your name", {0, 62}, {600, 36}, 26);

    // The field is the board's child "InputField", as the controller reads it.
    GameObject* fieldObject = GameObject::Create(GameManager::kNameField, &board->transform());
    Place(fieldObject, {0.5f, 0.5f}, {0, 20 - 5}, {440, 64});
    Fill(fieldObject, {1, 1, 1, 1}, {440, 64});
    auto* field = fieldObject->AddComponent<engine::InputField>();
    field->characterLimit = kNameCharacterLimit;
    auto inner = [&](const char* name, const char* text, Color color) {
        GameObject* go = GameObject::Create(name, &fieldObject->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {-24, 0};
        engine::Text* label = Label(go, text, 30, color, engine::TextAnchor::MiddleLeft);
        label->outline = Color::Clear();
        label->bold = false;
        // A typed name is shown as typed, markup and all.
        label->richText = false;
        return label;
    };
    field->textComponent = inner("Text", "", {0.1f, 0.1f, 0.15f, 1});
    field->placeholder = inner("Placeholder", "Type your name", {0.5f, 0.5f, 0.55f, 1});

    UiButton(panel, kNameConfirmButton, "OK", {0, -105}, {200, 64}, kGood, [gm] {
        if (gm) gm->EnterName();
    });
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
    engine::Ref<GameObject> ref(cover);
    engine::Tween::OnComplete(fade, [ref] {
        if (ref) ref->SetActive(false);
    });
    return cover;
}

GameObject* BuildFireworks(Transform* camera) {
    GameObject* fx = Child(camera, "EffFireWork", {0, 2, kEndScreenZ}, false);
    const struct {
        float x, y, size;
        Color color;
    } bursts[] = {{-9, 4, 3.2f, {1, 0.4f, 0.5f, 0.9f}}, {8, 5, 3.6f, {1, 0.85f, 0.3f, 0.9f}}, {-3, 6.5f, 2.4f, {0.5f, 0.8f, 1, 0.9f}},
                  {4, 2.5f, 2.0f, {0.7f, 1, 0.5f, 0.9f}}, {-12, 0.5f, 2.2f, {1, 0.6f, 0.95f, 0.9f}}, {12, 1, 2.6f, {1, 1, 0.6f, 0.9f}}};
    int i = 0;
    for (const auto& b : bursts)
        Sprite(Child(&fx->transform(), "phao_" + std::to_string(++i), {b.x, b.y, 0}), scenery::Shape::Star, {b.size, b.size},
               b.color, 8);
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

// A banner on the camera with its title on a canvas of its own, shown with it.
GameObject* BuildBanner(Transform* camera, const char* name, const char* title, Color color, Vector3 at) {
    GameObject* banner = Child(camera, name, at, false);
    Sprite(banner, scenery::Shape::Round, {13, 2.0f}, color, 12);
    OwnCanvas(banner, kBannerCanvasOrder);
    auto* text = TextNode(banner, "txtTitle", title, {at.x * kCanvasPerWorld, at.y * kCanvasPerWorld}, {460, 70}, 52,
                          Color::White());
    AttachBannerStamp(&text->gameObject(), false);
    return banner;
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
    Sprite(veil, scenery::Shape::Box, {40, 24}, {0.05f, 0.03f, 0.1f, 0.45f}, 10);
    Collider(veil, {40, 24});
    constexpr Vector3 kReplayAt{0, kButtonsY / kCanvasPerWorld, kInFront};
    GameObject* replayButton = Child(&veil->transform(), replay::kButtonName, kReplayAt);
    Sprite(replayButton, scenery::Shape::Round, {5, 1.6f}, kGood, 14);
    Collider(replayButton, {5, 1.6f});
    replayButton->AddComponent<replay>();
    OwnCanvas(veil, kBannerCanvasOrder);
    TextNode(veil, "txtReplay", "Replay", {0, kReplayAt.y * kCanvasPerWorld}, {180, 50}, 30);

    // Where the character walks off to.
    for (const auto& [name, x] : {std::pair{"trai", -14.2f}, std::pair{"phai", 14.2f}}) {
        GameObject* exit = Child(camera, name, {x, -0.5f, kEndScreenZ}, false);
        Sprite(exit, scenery::Shape::Round, {2.4f, 5.5f}, {0.95f, 0.9f, 0.75f, 0.9f}, 11);
        Sprite(Child(&exit->transform(), "mui_ten", {x < 0 ? -0.2f : 0.2f, 3.6f, 0}), scenery::Shape::Circle, {0.9f, 0.9f},
               kGold, 12);
    }

    GameObject* defeat = BuildBanner(camera, "GameOver", "GAME OVER", {0.75f, 0.2f, 0.3f, 1}, kBannerAt);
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
    Sound(defeat, DefeatSound());
    GameObject* victory = BuildBanner(camera, "Victory", "VICTORY!", {0.9f, 0.65f, 0.15f, 1}, kBannerAt);
    Sound(victory, VictorySound());

    // The result and the buttons, on the game's canvas.
    GameObject* panel = Node(scene.canvas, "txtShareReplay", {0, 0}, {1280, 720}, {0.5f, 0.5f}, false);
    GameObject* result = Node(panel, "ketqua", {-270, kPanelsY}, {380, 300});
    Fill(result, kPanel, {380, 300});
    TextNode(result, "lblRank", "Rank", {0, 115}, {340, 36}, 26, kGold);
    gm->txtRank = TextNode(result, "txtRank", "", {0, 55}, {340, 90}, 80);
    TextNode(result, "lblScore", "Score", {-80, -30}, {160, 30}, 22, kGold);
    gm->txtScore = TextNode(result, "txtScore", "", {-80, -70}, {180, 50}, 36);
    TextNode(result, "lblBest", "Best", {90, -30}, {160, 30}, 22, kGold);
    gm->txtHighScore = TextNode(result, "txtHighScore", "", {90, -70}, {180, 50}, 36);
    UiButton(panel, kShareButton, "Share", {-260, kButtonsY}, {200, 58}, {0.25f, 0.5f, 0.85f, 1}, [ref] {
        if (ref) ref->Share();
    });
    UiButton(panel, kHomeButton, "Home", {260, kButtonsY}, {200, 58}, kPlain, [ref] {
        if (ref) ref->Home();
    });

    // The leaderboard: its panel shows with the end screen, its rows once they are filled. The
    // rows are the only children of "lstRank", filled top to bottom in child order.
    // 380 wide at x 270, so a 4:3 screen (960 canvas units across) shows it whole.
    GameObject* boardPanel = Node(panel, "bangxephang", {270, kPanelsY}, {380, 340});
    Fill(boardPanel, kPanel, {380, 340});
    TextNode(boardPanel, "txtTitle", "Leaderboard", {0, 145}, {360, 36}, 26, kGold);
    GameObject* board = Node(boardPanel, "lstRank", {0, -12}, {350, 290}, {0.5f, 0.5f}, false);
    for (int i = 0; i < kLeaderboardRows; ++i) {
        GameObject* row = Node(board, "row_" + std::to_string(i + 1), {0, 126 - 28.f * static_cast<float>(i)}, {350, 28});
        TextNode(row, "txtNo", std::to_string(i + 1) + ".", {-155, 0}, {40, 28}, 20, kGold, engine::TextAnchor::MiddleRight);
        // Other players' names come from the database: shown as they are, never as markup.
        engine::Text* name = TextNode(row, "txtUserName", "-", {-12, 0}, {230, 28}, 20, Color::White(),
                                      engine::TextAnchor::MiddleLeft);
        name->richText = false;
        TextNode(row, "txtScore", "-", {128, 0}, {95, 28}, 20, Color::White(), engine::TextAnchor::MiddleRight)->richText =
            false;
    }
    gm->lstRank = board;

    scene.gameOver = defeat;
    scene.victory = victory;
    scene.shareReplay = panel;
}

}  // namespace game
