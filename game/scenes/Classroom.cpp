#include "game/scenes/Classroom.h"

#include <algorithm>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/charm/CharmMarker.h"
#include "game/charm/ContestTapSound.h"
#include "game/charm/HeartFillLevel.h"
#include "game/charm/WinSparkle.h"
#include "game/charm/enemy.h"
#include "game/charm/tia_set.h"
#include "game/charm/time_click.h"
#include "game/classroom/PopupSpark.h"
#include "game/classroom/SpawnEnemy.h"
#include "game/classroom/cogiao.h"
#include "game/classroom/dichuyen.h"
#include "game/classroom/PopupPoints.h"
#include "game/classroom/lendiem.h"
#include "engine/render/TextRenderer.h"
#include "game/classroom/thaygiao.h"
#include "game/art/Art.h"
#include "game/art/ArtMotion.h"
#include "game/art/Puppet.h"
#include "game/scenes/SceneKit.h"
#include "game/art/Sounds.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Character proportions, in world units (the camera shows 20 units of height).
constexpr float kHeadTop = kBodySize.y / 2;          // the body's top above its origin
constexpr Vector3 kCharmSetAt{0, kHeadTop + 0.9f, 0}; // heart and meter above the head
constexpr Vector3 kPopupAt{0, kHeadTop + 2.0f, 0};    // points above the meter
// The charm zone sits a little nearer the camera than the body, so a press on a carrier lands on
// the zone rather than on the body's own trigger.
constexpr float kZoneZ = -0.1f;
// The contest bar's length when drawn (the plain one is 2 units).
constexpr float kDrawnBarLength = 2.8f;
// The charm heart over a held target, drawn.
constexpr float kDrawnHeart = 1.25f;

namespace layer {
constexpr const char* kShadow = "Default";
constexpr const char* kBody = "1";
constexpr const char* kPopup = "2";
constexpr const char* kCharm = "3";
}  // namespace layer

using kit::Child;

using kit::Paint;

using kit::Box;

engine::Animator* Animate(GameObject* go, std::initializer_list<const char*> loops) {
    auto* anim = go->AddComponent<engine::Animator>();
    for (const char* state : loops) anim->AddState(state, 1, true);
    return anim;
}

// The shadow at a character's feet.
void Shadow(Transform* t) {
    auto* shadow = Paint(Child(t, "bong", {0, -kBodySize.y / 2, 0.01f}), {1.8f, 0.35f}, {0, 0, 0, 0.35f}, layer::kShadow);
    ApplySprite(shadow, sprites::kShadow, Fit::Contain);
}

// A soft coloured glow of `size` behind a character, or a translucent box without the art.
engine::SpriteRenderer* Glow(GameObject* go, Vector2 size, Color plain, Color tint, int order) {
    auto* r = Paint(go, size, plain, layer::kShadow, order);
    if (ApplySprite(r, sprites::kGlow)) r->color = tint;
    return r;
}

// What every carrier shows around a charm: its shadow, the charmed look and the falling heart,
// whose "le" spark pops the carrier's points.
void CarrierExtras(GameObject* carrier, Color charmed, PuppetKind kind) {
    Transform* t = &carrier->transform();
    Shadow(t);
    // The charmed look is the carrier itself, hands clasped, with hearts rising.
    GameObject* look = Child(t, "die", {}, false);
    Paint(look, kBodySize, charmed, layer::kBody, 1);
    AttachPuppet(look, PuppetLook::Named(kind, carrier->name), "charmed");
    GameObject* heart = Child(t, "tim_roi", {0, kHeadTop + 0.5f, 0}, false);
    auto* drop = Paint(heart, {0.6f, 0.6f}, {0.95f, 0.2f, 0.35f, 1}, layer::kPopup);
    if (ArtSprite(sprites::kHeartPickup)) {
        drop->size = {0.8f, 0.8f};
        ApplySprite(drop, sprites::kHeartPickup);
        heart->AddComponent<WinSparkle>();
    }
    BuildPopupTrigger(&heart->transform(), kPopupAt - Vector3{0, kHeadTop + 0.5f, 0});
}

// The pop-up two levels below the carrier: the carrier, the level "diem", the component's object.
template <class Popup>
void ScorePopup(GameObject* carrier, const char* spriteName, const char* plate) {
    GameObject* level = Child(&carrier->transform(), "diem");
    GameObject* popup = Child(&level->transform(), "lendiem", kPopupAt);
    Box(popup, {0.5f, 0.5f}, true);
    popup->AddComponent<Popup>();
    GameObject* points = Child(&popup->transform(), spriteName, {}, false);
    auto* r = Paint(points, {0.8f, 0.35f}, {1, 0.84f, 0.2f, 1}, layer::kPopup);
    points->transform().localScale = {PopupBase::kPopupScale, PopupBase::kPopupScale, 1};
    // The plate with the heart it was won for and the points the win paid, in front of it.
    if (ApplySprite(r, plate, Fit::Contain))
        AddArt(&points->transform(), "tim_thuong", sprites::kHeartPickup, {-0.24f, 0, -0.01f}, layer::kPopup, 1, 0.22f);
    GameObject* number = Child(&points->transform(), "txtDiem", {0.09f, 0, -0.02f});
    auto* text = number->AddComponent<engine::TextRenderer>();
    text->fontSize = 0.2f;
    text->size = {0.5f, 0.3f};
    text->color = {0.45f, 0.1f, 0.25f, 1};
    text->sortingLayerName = layer::kPopup;
    text->sortingOrder = 2;
    points->AddComponent<PopupPoints>()->label = text;
}

// The charm zone and everything the charm target shows on it, hidden as a fresh target has them.
// `facing` is the carrier's: the bar under the zone's mirror is flipped to read left to right.
GameObject* CharmZone(GameObject* carrier, float facing, bool shown, engine::Prefab follower) {
    GameObject* zone = Child(&carrier->transform(), "vung_quyenru", {0, 0, kZoneZ}, shown);
    zone->transform().localScale = {-1, 1, 1};
    Box(zone, {kBodySize.x + 0.4f, kBodySize.y + 0.4f}, false);
    auto* spot = Paint(zone, {0.5f, 0.5f}, {1, 0.55f, 0.75f, 0.6f}, layer::kBody, 5);
    const bool drawn = ArtSprite(sprites::kCharmMarker) != nullptr;
    if (drawn) spot->color.a = 0;  // the drawn marker over the head says it instead

    GameObject* set = Child(&zone->transform(), "set", kCharmSetAt);
    Transform* s = &set->transform();
    GameObject* heart = Child(s, "tim", {}, false);
    auto* frame = Paint(heart, {0.8f, 0.8f}, {0.55f, 0.1f, 0.2f, 1}, layer::kCharm);
    GameObject* fill = Child(&heart->transform(), "day");
    auto* fillPlain = Paint(fill, {1.4f, 1.4f}, {1, 0.3f, 0.45f, 1}, layer::kCharm, 1);
    fill->transform().localScale = {0.52f, 0, 0};  // empty until the first hold
    if (ArtSprite(sprites::kHeartFrame)) {
        frame->size = {kDrawnHeart, kDrawnHeart};
        ApplySprite(frame, sprites::kHeartFrame);
        if (auto whole = ArtSprite(sprites::kHeartFill)) {
            fillPlain->SetEnabled(false);
            const float inner = kDrawnHeart * 0.82f;
            GameObject* level = Child(&heart->transform(), "muc_day", {0, -inner / 2 - 0.01f, -0.01f});
            auto* r = Paint(level, {inner, inner}, Color::White(), layer::kCharm, 1);
            auto sized = std::make_shared<engine::Sprite>(*whole);
            sized->size = {inner, inner};
            sized->pivot = {0.5f, 0};
            auto* filler = level->AddComponent<HeartFillLevel>();
            filler->day = fill;
            filler->full = std::move(sized);
            r->SetEnabled(false);
        }
    }
    Glow(Child(s, "set_hong", -kCharmSetAt, false), kBodySize + Vector2{0.6f, 0.6f}, {1, 0.5f, 0.8f, 0.35f},
         {1, 0.4f, 0.75f, 1}, 1)->size = kBodySize + Vector2{2.0f, 1.4f};
    Glow(Child(s, "set_vang", -kCharmSetAt, false), kBodySize + Vector2{0.9f, 0.9f}, {1, 0.9f, 0.2f, 0.35f},
         {1, 0.8f, 0.1f, 1}, 2)->size = kBodySize + Vector2{2.6f, 1.8f};

    GameObject* meter = Child(s, "quyenru", {0, 0.7f, 0}, false);
    meter->transform().localScale = {facing == 1 ? -1.f : 1.f, 1, 1};
    // The drawn bar is longer, so a contest reads from across the corridor.
    const bool drawnBar = ArtSprite(sprites::kBarFrame) && ArtSprite(sprites::kBarFill);
    const float length = drawnBar ? kDrawnBarLength : 2.0f;
    auto* track = Paint(meter, {2.0f, 0.3f}, {0.15f, 0.1f, 0.15f, 0.9f}, layer::kCharm, 2);
    // The bar's value is its x scale; its origin is the left end so it fills from there.
    GameObject* bar = Child(&meter->transform(), "quyrnru_1", {-length / 2, 0, 0});
    bar->transform().localScale = {0.4f, 1, 1};
    auto* level = Paint(Child(&bar->transform(), "fill", {length / 2, 0, 0}), {2.0f, 0.24f}, {1, 0.35f, 0.6f, 1},
                        layer::kCharm, 3);
    if (drawnBar) {
        // The frame's inner groove (146 of its 160 px, 14 of 28) is the bar's full length.
        track->size = {length * 160.f / 146.f, length * 160.f / 146.f * 28.f / 160.f};
        ApplySprite(track, sprites::kBarFrame);
        level->size = {length, track->size.y * 0.5f};
        ApplySprite(level, sprites::kBarFill);
        // The player's heart at the end the bar fills from.
        AddArt(&meter->transform(), "tim_nguoi_choi", sprites::kHeartIcon, {-track->size.x / 2 - 0.1f, 0, -0.01f},
               layer::kCharm, 4, 0.7f);
    }
    meter->AddComponent<time_click>();
    GameObject* tick = Child(&meter->transform(), "tieng_cham");
    tick->AddComponent<engine::AudioSource>()->clip = SoundClip(SoundId::ContestTap);
    tick->AddComponent<ContestTapSound>();
    auto* target = zone->AddComponent<enemy>();
    target->pref = std::move(follower);

    if (drawn) {
        GameObject* marker = Child(&zone->transform(), "dau_hieu", {0, kHeadTop + 0.55f, 0});
        auto* r = Paint(marker, {0.75f, 0.75f}, Color::White(), layer::kCharm, 0);
        ApplySprite(r, sprites::kCharmMarker);
        marker->AddComponent<CharmMarker>()->target = target;
        auto* bob = marker->AddComponent<ArtMotion>();
        bob->bob = 0.1f;
        bob->period = 1.3f;
        bob->phase = carrier->transform().position().x * 0.07f;
    }
    return zone;
}

GameObject* WalkerBody(const std::string& name, WalkerLook look, Color color, PuppetKind kind) {
    GameObject* root = GameObject::Create(name);
    root->transform().localScale = {look.facing == -1 ? -1.f : 1.f, 1, 1};
    Paint(root, kBodySize, color, layer::kBody);
    Animate(root, {"dichuyen"});
    root->AddComponent<dichuyen>()->Speed = look.speed;
    AttachPuppet(root, PuppetLook::Named(kind, name));
    return root;
}

}  // namespace

GameObject* BuildPopupTrigger(Transform* parent, Vector3 localPosition) {
    GameObject* spark = Child(parent, "le", localPosition);
    spark->tag = "le";
    Box(spark, {0.5f, 0.5f}, true);
    spark->AddComponent<PopupSpark>();
    return spark;
}

engine::Prefab StudentPrefab(std::string name, WalkerLook look) {
    return {name, [name, look] {
                GameObject* root = WalkerBody(name, look, {0.25f, 0.68f, 0.72f, 1}, PuppetKind::Student);
                CarrierExtras(root, {0.95f, 0.6f, 0.8f, 1}, PuppetKind::Student);
                ScorePopup<lendiem>(root, "diem1", sprites::kPointsPlate);
                CharmZone(root, look.facing, true, FollowerPrefab(PuppetKind::Student, name));
                return root;
            }};
}

engine::Prefab RivalPrefab(std::string name, WalkerLook look) {
    return {name, [name, look] {
                GameObject* root = WalkerBody(name, look, {0.85f, 0.3f, 0.55f, 1}, PuppetKind::Rival);
                root->tag = "girls";
                Transform* t = &root->transform();
                Shadow(t);
                GameObject* beam = Child(t, "line1", {0.4f, 0.6f, 0});
                auto* line = beam->AddComponent<engine::LineRenderer>();
                line->startWidth = line->endWidth = 0.12f;
                line->startColor = {1, 0.85f, 0.2f, 1};
                line->endColor = {1, 0.4f, 0.7f, 1};
                line->sortingLayerName = tia_set::kSortingLayer;
                beam->AddComponent<tia_set>();
                auto* hum = beam->AddComponent<engine::AudioSource>();
                hum->clip = SoundClip(SoundId::BeamHum);
                hum->loop = true;
                Glow(Child(t, "toe", {}, false), kBodySize + Vector2{0.6f, 0.6f}, {1, 0.9f, 0.2f, 0.35f},
                     {1, 0.8f, 0.1f, 1}, 1)
                    ->size = kBodySize + Vector2{2.0f, 1.4f};
                return root;
            }};
}

GameObject* BuildSpawner(std::string name, engine::Prefab walker, Transform* parent, Vector3 position) {
    GameObject* spawner = GameObject::Create(std::move(name), parent);
    spawner->transform().SetPosition(position);
    auto* spawn = spawner->AddComponent<SpawnEnemy>();
    spawn->enemy = std::move(walker);
    spawn->Spawn();  // present from the start; the spawner only steps in once it goes
    return spawner;
}

GameObject* BuildMaleTeacher(Transform* parent, float floorY, const MaleTeacherSetup& setup) {
    GameObject* root = GameObject::Create("Thaygiao", parent);
    const float facing = setup.facing == -1 ? -1.f : 1.f;
    root->transform().SetPosition({setup.x, floorY, 0});
    root->transform().localScale = {facing, 1, 1};
    Paint(root, kBodySize + Vector2{0.2f, 0.3f}, {0.3f, 0.6f, 0.35f, 1}, layer::kBody);
    auto* anim = Animate(root, {"thaygiao"});
    anim->AddState("cuu_nv", thaygiao::kBackToWorkAfter, false);
    AttachPuppet(root, PuppetKind::MaleTeacher);
    Box(root, kBodySize, true);  // the rescue contact with the player's character
    auto* teacher = root->AddComponent<thaygiao>();
    teacher->Speed = setup.speed;
    teacher->hadTarget = setup.hadTarget;
    teacher->target = {setup.targetX, floorY, 0};

    GameObject* cuu = Child(&root->transform(), "cuu");
    cuu->AddComponent<engine::AudioSource>()->clip = SoundClip(SoundId::Rescue);
    CarrierExtras(root, {0.6f, 0.9f, 0.6f, 1}, PuppetKind::MaleTeacher);
    ScorePopup<lendiem_thaygiao>(root, "diem2", sprites::kPointsPlatePink);
    CharmZone(root, facing, !setup.hadTarget, FollowerPrefab(PuppetKind::MaleTeacher, "Thaygiao"));
    return root;
}

GameObject* BuildFemaleTeacher(Transform* parent, float floorY, const FemaleTeacherSetup& setup) {
    GameObject* root = GameObject::Create("Cogiao", parent);
    root->transform().SetPosition({setup.x, floorY, 0});
    root->transform().localScale = {setup.facing == -1 ? -1.f : 1.f, 1, 1};
    Paint(root, kBodySize + Vector2{0.2f, 0.3f}, {0.6f, 0.25f, 0.6f, 1}, layer::kBody);
    Animate(root, {"cogiao"});
    AttachPuppet(root, PuppetKind::FemaleTeacher);
    Box(root, {kBodySize.x * 0.8f, kBodySize.y}, true);  // walking into it costs the player a heart
    auto* teacher = root->AddComponent<cogiao>();
    teacher->Speed = setup.speed;
    teacher->hadTarget = setup.hadTarget;
    Shadow(&root->transform());
    return root;
}

engine::Prefab FollowerPrefab() { return FollowerPrefab(PuppetKind::Student, "follower"); }

engine::Prefab FollowerPrefab(PuppetKind kind, std::string wonFrom) {
    return {"follower", [kind, wonFrom] {
                GameObject* root = GameObject::Create("follower");
                Paint(root, kBodySize * 0.8f, {0.95f, 0.6f, 0.8f, 1}, layer::kBody);
                Animate(root, {"dichuyen"});
                AttachPuppet(root, PuppetLook::Named(kind, wonFrom));
                return root;
            }};
}

ClassroomCast PopulateClassroom(Transform* floor, const Corridor& corridor, const ClassroomOptions& options) {
    ClassroomCast cast;
    // Ten places along the corridor, each walker's 20-unit stretch kept inside the ends; rivals on
    // every third place so some stretches are contested and some are not.
    constexpr int kPlaces = 10;
    const char* pattern = "SSRSSRSSRS";
    const float margin = 12;
    const float left = corridor.xMin + margin, right = corridor.xMax - margin;
    const float spacing = std::max(0.f, right - left) / (kPlaces - 1);
    int students = 0, rivals = 0;
    for (int i = 0; i < kPlaces; ++i) {
        const Vector3 at{left + spacing * static_cast<float>(i), corridor.y, 0};
        const WalkerLook look{i % 3 == 1 ? 3 : 2, i % 2 == 0 ? 1.f : -1.f};
        if (pattern[i] == 'R') {
            const int n = options.firstNumber + rivals++;
            const bool named = !options.namedRival.empty() && rivals == 2;
            const std::string who = named ? options.namedRival : "girl_" + std::to_string(n);
            cast.rivalSpawners.push_back(BuildSpawner("spawn_" + who, RivalPrefab(who, look), floor, at));
        } else {
            const int n = options.firstNumber + students++;
            cast.studentSpawners.push_back(BuildSpawner(
                "spawn_hocsinh_" + std::to_string(n), StudentPrefab("hocsinh_" + std::to_string(n), look), floor, at));
        }
    }
    if (options.maleTeacher) {
        MaleTeacherSetup him = options.him;
        him.x = std::clamp(him.x, corridor.xMin, corridor.xMax);
        cast.maleTeacher = BuildMaleTeacher(floor, corridor.y, him);
    }
    if (options.femaleTeacher) {
        FemaleTeacherSetup her;
        her.x = std::clamp(-40.f, corridor.xMin, corridor.xMax);
        cast.femaleTeacher = BuildFemaleTeacher(floor, corridor.y, her);
    }
    return cast;
}

}  // namespace game
