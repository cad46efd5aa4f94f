#include "game/scenes/TutorialScene.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "game/art/Shapes.h"
#include "game/frontend/ViewLayout.h"
#include "game/frontend/MuteKey.h"
#include "game/frontend/btn_sound.h"
#include "game/art/Art.h"
#include "game/scenes/Classroom.h"
#include "game/scenes/Furniture.h"
#include "game/ui/SceneFade.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/Hearts.h"
#include "game/scenes/Widgets.h"
#include "game/scenes/Palette.h"
#include "game/scenes/Scenery.h"
#include "game/tutorial/HandHint.h"
#include "game/tutorial/LetGo.h"
#include "game/tutorial/Tutorial1.h"
#include "game/tutorial/TutorialManager.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using scenery::Shape;

// The walk from the start (x -6) to the spot takes about a second; the two hearts lie just past it,
// the boys and the rivals a little further on, where the camera shows them together.
constexpr float kSpotX = 6;
constexpr float kHeartXs[] = {12, 16};
constexpr float kBoyXs[] = {24, 36};
constexpr float kGirlXs[] = {28, 40};
constexpr float kFloorTop = kCorridorY - kBodySize.y / 2;  // the feet stand here
// The let-go button rides on the camera below the character, in front of everything that takes
// presses (the camera sits at z -10).
constexpr Vector3 kLetGoAt{0, -5.2f, 9.5f};
constexpr Vector2 kLetGoSize{6.6f, 2.15f};  // the pill art's shape
// The hint cards: the widest is this many canvas units; on a wide screen they hang this far below
// the top, upright below the clock, which comes down under the sound button there.
constexpr float kHintWidth = 860;
constexpr float kHintWideY = -178, kHintTallY = -250;
// The menu button: beside the hearts on a wide screen, in the corner on an upright one, where the
// hearts go down under the score.
constexpr Vector2 kHomeWide{290, -52}, kHomeTall{52, -52};
using palette::kInk;

GameObject* Spot(Transform* floor) {
    GameObject* spot = GameObject::Create("diem_danh_dau", floor);
    spot->transform().localPosition = {kSpotX, kCorridorY, 0};
    // A glowing mark on the floor with a star over it.
    scenery::Paint(scenery::Piece(&spot->transform(), "vong", {0, kFloorTop - kCorridorY + 0.1f, 0.2f}), Shape::Circle,
                   {4.2f, 1.1f}, {1, 0.85f, 0.3f, 0.55f}, "Default", 5);
    scenery::Paint(scenery::Piece(&spot->transform(), "sao", {0, kFloorTop - kCorridorY + 0.9f, 0.2f}), Shape::Star,
                   {1.2f, 1.2f}, {1, 0.85f, 0.3f, 1}, "Default", 6);
    auto* trigger = spot->AddComponent<engine::BoxCollider2D>();
    trigger->isTrigger = true;
    trigger->size = {1.5f, 4};
    spot->AddComponent<Tutorial1>();
    return spot;
}

// The pointing hand over the spot, with the first instruction at the top of the screen; both go
// when the character reaches the spot.
GameObject* Hand(Transform* floor) {
    GameObject* hand = GameObject::Create("hand", floor);
    hand->transform().localPosition = {kSpotX, kCorridorY + 1.2f, 0.2f};
    GameObject* picture = scenery::Piece(&hand->transform(), "ngon_tay");
    picture->transform().localRotation = 180;  // the finger points down at the spot
    auto* outline = scenery::Paint(scenery::Piece(&picture->transform(), "vien"), Shape::Box, {3.4f, 3.4f}, kInk, "4", 0);
    outline->sprite = art::Hand(128, {3.4f, 3.4f});
    auto* fill = scenery::Paint(picture, Shape::Box, {3.0f, 3.0f}, {1, 0.93f, 0.85f, 1}, "4", 1);
    fill->sprite = art::Hand(128, {3.0f, 3.0f});
    // The drawn hand (1.25 by 1.5, pointing up) has its own outline.
    if (ApplySprite(fill, sprites::kHandPointer)) {
        fill->size = {2.5f, 3.0f};
        outline->SetEnabled(false);
    }
    hand->AddComponent<HandHint>();

    GameObject* canvas = widgets::Canvas("hand_hint", 0, &hand->transform());
    GameObject* card = widgets::Node(&canvas->transform(), "card", {0.5f, 1}, {0, kHintWideY}, {720, 64});
    widgets::Panel(card, {0.13f, 0.1f, 0.24f, 0.78f}, 30);
    widgets::Label(widgets::Fill(&card->transform(), "text"), "Hold the screen to walk to the star", 32,
                   Color::White(), TextAnchor::MiddleCenter);
    return hand;
}

GameObject* Hint(Transform* canvas, const std::string& name, const std::string& text) {
    GameObject* hint = widgets::Node(canvas, name, {0.5f, 1}, {0, kHintWideY}, {kHintWidth, 64});
    widgets::Panel(hint, {0.13f, 0.1f, 0.24f, 0.78f}, 30);
    widgets::Label(widgets::Fill(&hint->transform(), "text"), text, 30, Color::White(), TextAnchor::MiddleCenter);
    hint->SetActive(false);
    return hint;
}

// A group of walkers under spawners, hidden until its stage.
GameObject* Group(Transform* floor, const std::string& name, const float (&xs)[2], bool rivals) {
    GameObject* group = GameObject::Create(name, floor);
    int n = 0;
    for (float x : xs) {
        const std::string who = (rivals ? "girl_" : "boy_") + std::to_string(++n);
        const WalkerLook look{2, n % 2 ? -1.f : 1.f};
        BuildSpawner("spawn_" + who, rivals ? RivalPrefab(who, look) : StudentPrefab(who, look), &group->transform(),
                     {x, kCorridorY, 0});
    }
    group->SetActive(false);
    return group;
}

// The tutorial lays its own hearts: the game's floor-one pick-ups go, two wait just past the spot,
// hidden until the hint that asks for them.
GameObject* Pickups(Transform* floor) {
    for (Transform* child : std::vector<Transform*>(floor->children())) {
        GameObject& go = child->gameObject();
        if (go.CompareTag("tim") || go.CompareTag("suppertim")) {
            go.SetActive(false);
            engine::Destroy(&go);
        }
    }
    GameObject* hearts = GameObject::Create("tim_tutorial", floor);
    for (float x : kHeartXs) BuildHeartPickup(&hearts->transform(), {x, kCorridorY + kPickupHeight, 0}, false);
    hearts->SetActive(false);
    return hearts;
}

// The way back to the menu: a round button, the sound button's twin, clear of the hearts.
GameObject* HomeButton(Transform* ui, const engine::Ref<TutorialManager>& manager) {
    const bool drawn = ArtSprite(sprites::kButtonHome) != nullptr;
    return widgets::Button(ui, "btnHome", {0, 1}, kHomeWide, {76, 76}, {1, 0.42f, 0.58f, 1}, drawn ? "" : "MENU", 18,
                           [manager] {
                               if (manager) manager->Home();
                           },
                           sprites::kButtonHome);
}

GameObject* LetGoButton(GameObject* cam, const engine::Ref<TutorialManager>& manager, GameObject* cover) {
    GameObject* button = GameObject::Create("btnLetGo", &cam->transform());
    button->transform().localPosition = kLetGoAt;
    auto* rim = scenery::Paint(scenery::Piece(&button->transform(), "vien", {0, -0.18f, 0}), Shape::Round, kLetGoSize,
                               {0.65f, 0.2f, 0.35f, 1}, "Foreground", 5);
    // The pill carries its own rim.
    if (ApplySprite(scenery::Paint(button, Shape::Round, kLetGoSize, palette::kPink, "Foreground", 6),
                    sprites::kButtonPink))
        rim->SetEnabled(false);
    button->AddComponent<engine::BoxCollider2D>()->size = kLetGoSize;
    auto* letGo = button->AddComponent<LetGo>();
    letGo->Bg_black = cover;
    letGo->tutorialManager = manager;
    widgets::PinnedLabel(button, {0, 0}, {380, 70}, "LET'S GO!", 44, Color::White());
    widgets::PinnedLabel(button, {0, 1.9f}, {760, 50}, "You won the boy! Now the real school awaits", 30,
                         {1, 0.92f, 0.5f, 1});
    button->SetActive(false);
    return button;
}


}  // namespace

void BuildTutorialScene() {
    // The music comes from the menu; a tutorial opened on its own starts the same tune.
    GameObject* music = widgets::MusicOrCarried();

    GameScene scene;
    BuildCorridor(scene);
    BuildPlayer(scene);
    BuildCamera(scene);
    BuildHud(scene);
    BuildHearts(scene);
    Transform* floor = &scene.floor1->transform();
    GameObject* hearts = Pickups(floor);

    GameObject* managerObject = GameObject::Create("TutorialManager");
    auto* manager = managerObject->AddComponent<TutorialManager>();
    manager->hearts = hearts;
    manager->nhacnen = music;
    manager->hand = Hand(floor);
    Spot(floor);
    manager->boys = Group(floor, "boys", kBoyXs, false);
    manager->girls = Group(floor, "girls", kGirlXs, true);

    Transform* ui = &scene.canvas->transform();
    manager->txtTabHead = Hint(ui, "txtTabHead", "Collect the hearts: ten \u2665 start the boost!");
    manager->txtTabClick = Hint(ui, "txtTabClick", "Rivals! Press and hold a boy, then tap fast to win him");
    // The HUD brings the sound button; the menu button sits across from it.
    HomeButton(ui, manager);
    // Laid out for the screen it is on, and again when that changes: the cards shrink to fit an
    // upright screen's width.
    engine::Transform* handCanvas = manager->hand->transform().Find("hand_hint");
    managerObject->AddComponent<ViewLayout>()->arrange = [ui, handCanvas](const ViewShape& view) {
        const float scale = std::min(1.f, (view.canvasWidth - 24) / kHintWidth);
        const float y = view.tall ? kHintTallY : kHintWideY;
        const widgets::Spot screen[] = {
            {"btnHome", {0, 1}, view.tall ? kHomeTall : kHomeWide},
            {"txtTabHead", {0.5f, 1}, {0, y}, scale},
            {"txtTabClick", {0.5f, 1}, {0, y}, scale},
        };
        widgets::Arrange(ui, std::span(screen));
        const widgets::Spot hand[] = {{"card", {0.5f, 1}, {0, y}, scale}};
        if (handCanvas) widgets::Arrange(handCanvas, std::span(hand));
    };
    GameObject* cover = widgets::BlackCover(ui, "Bg_black");
    manager->Bg_black = cover;
    manager->btnLetGo = LetGoButton(scene.camera, manager, cover);
    AttachSpriteButtonFeel(manager->btnLetGo.get());
    AddDebugOverlays();
    AddFadeFromBlack();
}

}  // namespace game
