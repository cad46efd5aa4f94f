#include "game/scenes/GameScene.h"

#include <span>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "game/classroom/diqua.h"
#include "game/core/MoreTime.h"
#include "game/core/TimePlay.h"
#include "game/core/camera.h"
#include "game/core/camera_dichuyen.h"
#include "game/core/click.h"
#include "game/frontend/ViewLayout.h"
#include "game/core/load_diem.h"
#include "game/core/load_nhanvat.h"
#include "game/core/lentim.h"
#include "game/art/Art.h"
#include "game/scenes/Building.h"
#include "game/scenes/Classroom.h"
#include "game/scenes/Furniture.h"
#include "game/core/TimeUpBell.h"
#include "game/ui/SceneFade.h"
#include "game/scenes/Dialogs.h"
#include "game/scenes/EndScreen.h"
#include "game/scenes/Hearts.h"
#include "game/scenes/Widgets.h"
#include "game/art/Puppet.h"
#include "game/scenes/Palette.h"
#include "game/scenes/SceneKit.h"
#include "game/art/Sounds.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// The HUD is pinned to the view's top corners (world units from the edges to each piece's centre):
// the pause button and below it the hearts at the left; at the right the clock, left of the
// sound button on a wide screen and below it on an upright one, with the video button beside it.
constexpr float kHeartsY = 8.4f;  // the display's world height until its pin places it
constexpr float kClockSize = 3.0f;
constexpr Vector2 kVideoButtonSize{3.2f, 0.9f};
constexpr std::size_t kHudPins = 3;
constexpr widgets::Pin kWideHud[kHudPins] = {
    {kPauseButton, widgets::Corner::TopLeft, 0.5f, 0.9f},
    {"dongho", widgets::Corner::TopRight, 1.7f, 4.1f},
    {"btnVideo", widgets::Corner::TopRight, 0.55f, 7.45f},
};
constexpr widgets::Pin kTallHud[kHudPins] = {
    {kPauseButton, widgets::Corner::TopLeft, 0.5f, 0.9f},
    {"dongho", widgets::Corner::TopRight, 4.3f, 1.65f},
    {"btnVideo", widgets::Corner::TopRight, 6.3f, 1.65f},
};
// The hearts under the pause button; upright, under the score, which takes the top edge's middle.
constexpr widgets::Pin kWideHearts[1] = {{"", widgets::Corner::TopLeft, 1.55f, 0.6f}};
constexpr widgets::Pin kTallHearts[1] = {{"", widgets::Corner::TopLeft, 3.9f, 0.6f}};
// The score in the middle of the top edge, above every dialog's panel.
constexpr widgets::Spot kScore[1] = {{"score", {0.5f, 1}, {0, -71}}};
// The drawn hand's hub lies this far (a fraction of its height) below the sprite's centre.
constexpr float kClockHandHubFromCentre = 30.f / 84.f;

// The walk off the screen at the end of the game.
constexpr float kWalkOffSpeed = 6;
// Floors number their spawners 1-10, 11-20, ... so each walker's name is its own.
constexpr int kSpawnerNumbersPerFloor = 10;
// On the floors above the first the male teacher waits near the stairs up, on screen from where
// the character arrives (x 75), and walks over to help it up: his rescue is the floor's welcome.
// He stops just short of the arrival point, close enough to touch the character standing there.
constexpr float kTeacherWaitsAtX = 50;
constexpr float kTeacherWalksToX = 74;
constexpr float kTeacherUpstairsSpeed = 3;
// The rival who keeps her pose after a contest lives on the top floor, where contests are hardest.
constexpr int kSupperGirlFloor = 4;

using kit::Child;

using kit::Paint;

}  // namespace

void BuildGameScene() {
    GameScene scene;
    BuildCorridor(scene);
    BuildPlayer(scene);
    BuildCamera(scene);
    BuildHud(scene);
    BuildControls(scene);
    BuildCharacter(scene);
    BuildClassrooms(scene);
    AddDebugOverlays();
    AddFadeFromBlack();
}

void BuildCorridor(GameScene& scene) { BuildBuilding(scene); }

void BuildPlayer(GameScene& scene) {
    GameObject* player = GameObject::Create("nhanvat");
    player->tag = "Player";
    player->transform().localPosition = {kPlayerStartX, kCorridorY, 0};
    player->AddComponent<load_nhanvat>();
    scene.player = player;

    // The body: it turns by the sign of its x scale, so everything that faces lives below it.
    GameObject* nv = Child(&player->transform(), "nv");
    nv->tag = "nv";
    auto* anim = nv->AddComponent<engine::Animator>();
    anim->AddState("dungyen", 1.0f);
    anim->AddState("dicham", 0.8f);
    anim->AddState("dinhanh", 0.5f);
    anim->AddState("chay", 0.4f);
    anim->AddState("vacham_thua", 1.0f, false);
    anim->AddState("di_gameover", 0.8f);
    auto* body = nv->AddComponent<engine::BoxCollider2D>();
    body->size = kBodySize;
    Paint(nv, kBodySize, {0.25f, 0.45f, 0.85f, 1}, "3", 0);
    if (!AttachPuppet(nv, PuppetKind::Player)) {
        // Without the art: a head, and a nose that shows which way the body faces.
        Paint(Child(&nv->transform(), "dau", {0, kBodySize.y / 2 - 0.6f, 0}), {1.2f, 1.2f}, {0.98f, 0.82f, 0.68f, 1}, "3", 1);
        Paint(Child(&nv->transform(), "mui", {0.65f, kBodySize.y / 2 - 0.6f, 0}), {0.3f, 0.25f}, {0.9f, 0.6f, 0.5f, 1}, "3", 2);
    }
    scene.nv = nv;

    GameObject* box = Child(&player->transform(), "box");
    auto* steering = box->AddComponent<click>();
    steering->nv = nv;
}

void BuildCamera(GameScene& scene) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    const Vector3 at = scene.player ? scene.player->transform().position() : Vector3{};
    cam->transform().localPosition = {at.x, at.y, camera::kDepth};
    cam->AddComponent<engine::Camera>()->orthographicSize = 10;
    scene.camera = cam;

    // The hearts display is a world object the camera carries along; its icons are the hearts
    // component's.
    GameObject* hearts = GameObject::Create("diemTim");
    hearts->transform().localPosition = {at.x, kHeartsY, 0};
    scene.diemTim = hearts;

    auto* follow = cam->AddComponent<camera>();
    follow->nhanvat = scene.player;
    follow->diemTim = hearts;
    cam->AddComponent<camera_dichuyen>()->nhanvat = scene.player;
}

void BuildHud(GameScene& scene) {
    // The clock rides on the camera, so it stays in its corner wherever the character walks.
    Transform* onCamera = scene.camera ? &scene.camera->transform() : nullptr;
    GameObject* clockObject = Child(onCamera, "dongho", {0, 0, 10});
    auto* face = Paint(clockObject, {kClockSize, kClockSize}, {0.97f, 0.96f, 0.9f, 1}, "Foreground", 0);
    const bool drawnFace = ApplySprite(face, sprites::kClockFace);
    if (!drawnFace)
        Paint(Child(&clockObject->transform(), "vien", {0, 0, 0}), {kClockSize * 0.85f, kClockSize * 0.85f},
              {1, 1, 1, 1}, "Foreground", 1);
    GameObject* hand = Child(&clockObject->transform(), "clockWise");
    // The hand hangs off its pivot, so turning the pivot sweeps the dial.
    GameObject* needle = Child(&hand->transform(), "kim", {0, kClockSize * 0.2f, 0});
    auto* needleRenderer = Paint(needle, {0.16f, kClockSize * 0.4f}, {0.8f, 0.15f, 0.15f, 1}, "Foreground", 2);
    if (drawnFace && ApplySprite(needleRenderer, sprites::kClockHand, Fit::Natural)) {
        // The drawn hand turns about its hub, which sits low in the sprite: lift the sprite so
        // the hub is on the pivot, at the dial's centre.
        needleRenderer->size = needleRenderer->sprite->size;
        needle->transform().localPosition = {0, needleRenderer->size.y * kClockHandHubFromCentre, 0};
    }
    auto* clock = clockObject->AddComponent<TimePlay>();
    clock->clockWise = hand;
    scene.clock = clockObject;
    // The bell when the time is up; a clock that never runs out (endless) never rings.
    GameObject* bell = Child(&clockObject->transform(), "chuong_het_gio");
    bell->AddComponent<engine::AudioSource>()->clip = SoundClip(SoundId::TimeUp);
    bell->AddComponent<TimeUpBell>()->clock = clock;

    GameObject* video = Child(onCamera, "btnVideo", {0, 0, 10});
    auto* pill = Paint(video, kVideoButtonSize, {0.2f, 0.7f, 0.3f, 1}, "Foreground", 3);
    // The drawn pill keeps its shape inside the button's box, so it never reaches below the band.
    if (ApplySprite(pill, sprites::kButtonGreen, Fit::Contain)) {
        const float halfWidth = pill->sprite->size.x / 2;
        const float icon = kVideoButtonSize.y * 0.95f;
        AddArt(&video->transform(), "bieu_tuong", sprites::kButtonVideo, {-halfWidth + icon * 0.55f, 0, 0}, "Foreground", 4,
               icon / 1.28f);
        // What the video buys: more time on the clock.
        AddArt(&video->transform(), "them_gio", sprites::kClockFace, {halfWidth - icon * 0.6f, 0, 0}, "Foreground", 4,
               icon * 0.8f / kClockSize);
        AddArt(&video->transform(), "cong", sprites::kSparkle, {0.15f, 0, 0}, "Foreground", 4, 0.9f);
    } else {
        Paint(Child(&video->transform(), "bieu_tuong", {-kVideoButtonSize.x / 2 + 0.5f, 0, 0}), {0.5f, 0.5f},
              {1, 1, 1, 1}, "Foreground", 4);
    }
    video->AddComponent<engine::BoxCollider2D>()->size = kVideoButtonSize;
    auto* more = video->AddComponent<MoreTime>();
    more->timePlay = clock;
    more->seconds = static_cast<int>(TimePlay::kExtraTimeSeconds);
    clock->btnVideo = video;
    // Offered only in the last seconds, and only with a video ready.
    AttachButtonPop(video);
    video->SetActive(false);

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* full = canvas->AddComponent<engine::RectTransform>();
    full->anchorMin = {0, 0};
    full->anchorMax = {1, 1};
    full->sizeDelta = {0, 0};
    scene.canvas = canvas;
    // The in-game sound toggle, right of the clock.
    widgets::SoundButton(&canvas->transform());

    // "BEST" and the number side by side, meeting at the middle, so a bare number under the
    // score does not read as a second score.
    GameObject* score = widgets::Node(&canvas->transform(), "score", {0.5f, 1}, kScore[0].position, {360, 110});
    GameObject* running = widgets::Node(&score->transform(), "txtScore", {0.5f, 1}, {0, -32}, {360, 64});
    GameObject* caption = widgets::Node(&score->transform(), "txtBestCaption", {0.5f, 0}, {-94, 20}, {180, 40});
    widgets::Label(caption, "BEST", 22, palette::kGold, engine::TextAnchor::MiddleRight);
    GameObject* best = widgets::Node(&score->transform(), "txtBestScore", {0.5f, 0}, {86, 20}, {160, 40});
    auto* display = score->AddComponent<load_diem>();
    display->txtScore = widgets::Label(running, "", 52, Color::White(), engine::TextAnchor::MiddleCenter);
    display->txtBestScore = widgets::Label(best, "", 28, palette::kGold, engine::TextAnchor::MiddleLeft);
    scene.score = score;

    // Pinned and placed for the screen it is on, and again when that changes. Made after the
    // camera's follow, so the pins have the last word on where the hearts display goes.
    engine::Ref<GameObject> camRef(scene.camera), heartsRef(scene.diemTim);
    engine::Transform* ui = &canvas->transform();
    canvas->AddComponent<ViewLayout>()->arrange = [camRef, heartsRef, ui](const ViewShape& view) {
        if (camRef) widgets::Arrange(&camRef->transform(), std::span(view.tall ? kTallHud : kWideHud));
        if (heartsRef) widgets::Arrange(&heartsRef->transform(), std::span(view.tall ? kTallHearts : kWideHearts));
        widgets::Arrange(ui, std::span(kScore));
    };
}

void BuildControls(GameScene& scene) {
    BuildController(scene);
    BuildEndScreen(scene);
}

void BuildCharacter(GameScene& scene) {
    lentim* hearts = BuildHearts(scene);
    scene.hearts = hearts;
    if (!hearts || !scene.nv) return;
    hearts->GameOver = scene.gameOver;
    hearts->Victory = scene.victory;
    hearts->txtShareReplay = scene.shareReplay;
    // The walk off the screen at the end of the game; switched on by the end screen.
    if (!scene.nv->GetComponent<diqua>()) {
        auto* walkOff = scene.nv->AddComponent<diqua>();
        walkOff->Speed = kWalkOffSpeed;
        walkOff->SetEnabled(false);
    }
}

void BuildClassrooms(GameScene& scene) {
    BuildStairs(scene);
    // Students, rivals and the two teachers along every floor, each floor numbering its spawners
    // apart.
    Corridor corridor;
    corridor.y = kCorridorY;
    corridor.xMin = kCorridorMinX;
    corridor.xMax = kCorridorMaxX;
    for (int n = 1; n <= kFloorCount; ++n) {
        engine::GameObject* floor = scene.floors[static_cast<std::size_t>(n - 1)];
        ClassroomOptions options;
        options.firstNumber = 1 + (n - 1) * kSpawnerNumbersPerFloor;
        if (n > 1) options.him = {kTeacherWaitsAtX, kTeacherUpstairsSpeed, 1, true, kTeacherWalksToX};
        if (n == kSupperGirlFloor) options.namedRival = "SupperGirl";
        PopulateClassroom(floor ? &floor->transform() : nullptr, corridor, options);
        if (n == 1 || !floor) continue;
        // Floor 1's pick-ups and camera stops come with the hearts; the floors above get theirs here.
        BuildFloorPickups(&floor->transform(), n);
    }
}

}  // namespace game
