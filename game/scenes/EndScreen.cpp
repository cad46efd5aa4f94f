#include "game/scenes/EndScreen.h"

#include "game/scenes/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "game/core/GameManager.h"
#include "game/core/RankBadge.h"
#include "game/core/replay.h"
#include "game/frontend/ViewLayout.h"
#include "game/art/Art.h"
#include "game/scenes/Boards.h"
#include "game/scenes/Furniture.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/Widgets.h"
#include "game/scenes/Palette.h"
#include "game/scenes/Scenery.h"
#include "game/art/Sounds.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using namespace boards;
using palette::kDim;
using palette::kGold;
using palette::kGood;
using palette::kPanel;
using palette::kPlain;
// Words on the drawn panels, which are light inside.
using palette::kInk;
using palette::kInkSoft;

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

constexpr std::size_t kEndSpots = 4;
constexpr float kTallPanelScale = 0.49f, kTallButtonScale = 0.6f;
constexpr widgets::Spot kWideEnd[kEndSpots] = {
    {"ketqua", {0.5f, 0.5f}, {-270, kPanelsY}}, {"bangxephang", {0.5f, 0.5f}, {270, kPanelsY}},
    {"share", {0.5f, 0.5f}, {-260, kButtonsY}}, {"home", {0.5f, 0.5f}, {260, kButtonsY}},
};
constexpr widgets::Spot kTallEnd[kEndSpots] = {
    {"ketqua", {0.5f, 0.5f}, {-100, kPanelsY}, kTallPanelScale},
    {"bangxephang", {0.5f, 0.5f}, {100, kPanelsY}, kTallPanelScale},
    {"share", {0.5f, 0.5f}, {-135, kButtonsY}, kTallButtonScale},
    {"home", {0.5f, 0.5f}, {135, kButtonsY}, kTallButtonScale},
};

// A banner on the camera with its title on a canvas of its own, shown with it. With the art the
// title sits on the ribbon, a little below the banner's middle.
GameObject* BuildBanner(Transform* camera, const char* name, const char* title, Color color, Vector3 at,
                        const char* sprite) {
    GameObject* banner = Child(camera, name, at, false);
    engine::SpriteRenderer* look = Sprite(banner, scenery::Shape::Round, {13, 2}, color, 12);
    const bool art = ApplySprite(look, sprite);
    if (art) look->size = kBannerSize;
    widgets::OwnCanvas(banner, kBannerCanvasOrder);
    const float y = art ? at.y - 0.33f : at.y;
    auto* text = widgets::TextNode(&banner->transform(), "txtTitle", title, {at.x * kCanvasPerWorld, y * kCanvasPerWorld}, {300, 60}, art ? 42 : 52, Color::White());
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
    widgets::PinnedLabel(replayButton, {replayArt ? 22.f / kCanvasPerWorld : 0.f, 0}, {180, 50}, "Replay", 30,
                         Color::White());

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
    GameObject* panel = widgets::Node(&scene.canvas->transform(), "txtShareReplay", {0.5f, 0.5f}, {0, 0}, {1280, 720});
    panel->SetActive(false);
    GameObject* result = widgets::Node(&panel->transform(), "ketqua", {0.5f, 0.5f}, {-270, kPanelsY}, kPanelsSize);
    const bool art = SkinPanel(widgets::Plate(result, kPanel, kPanelsSize), sprites::kPanel);
    const Color label = art ? kInkSoft : kGold;
    const Color value = art ? kInk : Color::White();
    auto plain = [art](engine::Text* t) {
        if (art) t->outline = Color::Clear();
        return t;
    };
    plain(widgets::TextNode(&result->transform(), "lblRank", "Rank", {0, 128}, {340, 36}, 26, label));
    GameObject* medal =
        art ? widgets::Icon(&result->transform(), "huy_hieu", sprites::kRankBadge, {0.5f, 0.5f}, {0, 35}, {130, 144}) : nullptr;
    gm->txtRank = plain(widgets::TextNode(&result->transform(), "txtRank", "", {0, art ? 56.f : 60.f}, {340, 90}, art ? 64 : 80, value));
    auto* badge = result->AddComponent<RankBadge>();
    badge->rank = gm->txtRank;
    badge->medal = medal;
    badge->letterSize = art ? 64 : 80;
    plain(widgets::TextNode(&result->transform(), "lblScore", "Score", {-85, -75}, {160, 30}, 22, label));
    gm->txtScore = plain(widgets::TextNode(&result->transform(), "txtScore", "", {-85, -115}, {180, 50}, 34, value));
    plain(widgets::TextNode(&result->transform(), "lblBest", "Best", {85, -75}, {160, 30}, 22, label));
    gm->txtHighScore = plain(widgets::TextNode(&result->transform(), "txtHighScore", "", {85, -115}, {180, 50}, 34, value));
    widgets::PillButton(&panel->transform(), kShareButton, "Share", {-260, kButtonsY}, kEndButtonSize, {0.25f, 0.5f, 0.85f, 1}, [ref] {
        if (ref) ref->Share();
    }, true, sprites::kButtonBlue, sprites::kButtonShare);
    widgets::PillButton(&panel->transform(), kHomeButton, "Home", {260, kButtonsY}, kEndButtonSize, kPlain, [ref] {
        if (ref) ref->Home();
    }, true, sprites::kButtonOrange, sprites::kButtonHome);

    // The leaderboard: its panel shows with the end screen, its rows once they are filled. The
    // rows are the only children of "lstRank", filled top to bottom in child order.
    // 380 wide at x 270, so a 4:3 screen (960 canvas units across) shows it whole.
    GameObject* boardPanel = widgets::Node(&panel->transform(), "bangxephang", {0.5f, 0.5f}, {270, kPanelsY}, kPanelsSize);
    SkinPanel(widgets::Plate(boardPanel, kPanel, kPanelsSize), sprites::kPanel);
    plain(widgets::TextNode(&boardPanel->transform(), "txtTitle", "Leaderboard", {0, 134}, {360, 36}, 26, label));
    // Eight rows in sight; the rest scroll into view.
    constexpr float kRowStep = 28;
    GameObject* board = widgets::ScrollList(&boardPanel->transform(), "lstRank", {0.5f, 0.5f}, {0, -8},
                                            {316, kRowStep * 8}, {316, kRowStep * kLeaderboardRows});
    board->SetActive(false);
    for (int i = 0; i < kLeaderboardRows; ++i) {
        GameObject* row = widgets::Node(&board->transform(), "row_" + std::to_string(i + 1), {0.5f, 1}, {0, -kRowStep / 2 - kRowStep * static_cast<float>(i)}, {316, kRowStep - 3});
        auto* strip = row->AddComponent<engine::Image>();
        strip->raycastTarget = false;
        const bool drawn = ApplySprite(strip, sprites::kBoardRow);
        // Without the art the rows are bare lines of text, as the panel shows through.
        if (!drawn) strip->color = Color::Clear();
        // With the art the number sits in the row's own dot at its left end.
        engine::Text* no = plain(widgets::TextNode(&row->transform(), "txtNo", std::to_string(i + 1), {drawn ? -140.f : -140.f, 0}, {40, 28}, drawn ? 14 : 20, drawn ? kInk : kGold, drawn ? engine::TextAnchor::MiddleCenter : engine::TextAnchor::MiddleRight));
        if (!drawn) no->text += ".";
        // Other players' names come from the database: shown as they are, never as markup.
        engine::Text* name = plain(widgets::TextNode(&row->transform(), "txtUserName", "-", {-2, 0}, {210, 26}, 18, value, engine::TextAnchor::MiddleLeft));
        name->richText = false;
        plain(widgets::TextNode(&row->transform(), "txtScore", "-", {108, 0}, {90, 26}, 18, value, engine::TextAnchor::MiddleRight))->richText =
            false;
    }
    AttachListRows(widgets::ScrollOf(board));
    gm->lstRank = board;

    // Side by side on a wide screen; upright, the panels and the buttons shrink to share the width.
    engine::Ref<GameObject> replayRef(replayButton);
    engine::Transform* panelAt = &panel->transform();
    gm->gameObject().AddComponent<ViewLayout>()->arrange = [panelAt, replayRef](const ViewShape& view) {
        widgets::Arrange(panelAt, std::span(view.tall ? kTallEnd : kWideEnd));
        const float k = view.tall ? kTallButtonScale : 1.f;
        const widgets::WorldSpot replaySpot[] = {{"", {0, kButtonsY / kCanvasPerWorld, kInFront}, k}};
        if (replayRef) widgets::Arrange(&replayRef->transform(), replaySpot);
    };

    scene.gameOver = defeat;
    scene.victory = victory;
    scene.shareReplay = panel;
}


}  // namespace game
