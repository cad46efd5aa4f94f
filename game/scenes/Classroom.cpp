#include "game/scenes/Classroom.h"

#include <algorithm>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/charm/enemy.h"
#include "game/charm/tia_set.h"
#include "game/charm/time_click.h"
#include "game/classroom/PopupSpark.h"
#include "game/classroom/SpawnEnemy.h"
#include "game/classroom/cogiao.h"
#include "game/classroom/dichuyen.h"
#include "game/classroom/lendiem.h"
#include "game/classroom/thaygiao.h"
#include "game/scenes/Puppet.h"
#include "game/scenes/SceneKit.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Character proportions, in world units (the camera shows 20 units of height).
constexpr Vector2 kBodySize{1.8f, 4.0f};
constexpr float kHeadTop = 2.0f;                      // the body's top above its origin
constexpr Vector3 kCharmSetAt{0, kHeadTop + 0.9f, 0}; // heart and meter above the head
constexpr Vector3 kPopupAt{0, kHeadTop + 2.0f, 0};    // points above the meter
// The charm zone sits a little nearer the camera than the body, so a press on a carrier lands on
// the zone rather than on the body's own trigger.
constexpr float kZoneZ = -0.1f;

namespace layer {
constexpr const char* kShadow = "Default";
constexpr const char* kBody = "1";
constexpr const char* kPopup = "2";
constexpr const char* kCharm = "3";
}  // namespace layer

using kit::Child;

using kit::Paint;

using kit::Box;

// A whole number of cycles, so the beam's hum loops without a click.
std::shared_ptr<engine::AudioClip> BeamHum() {
    static const auto clip = [] {
        engine::Instrument hum{engine::Wave::Sine, 0.12f, engine::Envelope{0, 0, 1, 0}};
        return engine::Synth::MakeClip("beam_hum", engine::Synth::Tone(hum, 660, 0.5f));
    }();
    return clip;
}

std::shared_ptr<engine::AudioClip> RescueChime() {
    static const auto clip = [] {
        engine::Instrument chime{engine::Wave::Triangle, 0.3f};
        return engine::Synth::MakeClip("cuu", engine::Synth::Tone(chime, 440, 0.4f, 880));
    }();
    return clip;
}

engine::Animator* Animate(GameObject* go, std::initializer_list<const char*> loops) {
    auto* anim = go->AddComponent<engine::Animator>();
    for (const char* state : loops) anim->AddState(state, 1, true);
    return anim;
}

// What every carrier shows around a charm: its shadow, the charmed look and the falling heart,
// whose "le" spark pops the carrier's points.
void CarrierExtras(GameObject* carrier, Color charmed) {
    Transform* t = &carrier->transform();
    Paint(Child(t, "bong", {0, -kBodySize.y / 2, 0.01f}), {1.8f, 0.35f}, {0, 0, 0, 0.35f}, layer::kShadow);
    Paint(Child(t, "die", {}, false), kBodySize, charmed, layer::kBody, 1);
    GameObject* heart = Child(t, "tim_roi", {0, kHeadTop + 0.5f, 0}, false);
    Paint(heart, {0.6f, 0.6f}, {0.95f, 0.2f, 0.35f, 1}, layer::kPopup);
    BuildPopupTrigger(&heart->transform(), kPopupAt - Vector3{0, kHeadTop + 0.5f, 0});
}

// The pop-up two levels below the carrier: the carrier, the level "diem", the component's object.
template <class Popup>
void ScorePopup(GameObject* carrier, const char* spriteName) {
    GameObject* level = Child(&carrier->transform(), "diem");
    GameObject* popup = Child(&level->transform(), "lendiem", kPopupAt);
    Box(popup, {0.5f, 0.5f}, true);
    popup->AddComponent<Popup>();
    GameObject* points = Child(&popup->transform(), spriteName, {}, false);
    Paint(points, {0.8f, 0.35f}, {1, 0.84f, 0.2f, 1}, layer::kPopup);
    points->transform().localScale = {PopupBase::kPopupScale, PopupBase::kPopupScale, 1};
}

// The charm zone and everything the charm target shows on it, hidden as a fresh target has them.
// `facing` is the carrier's: the bar under the zone's mirror is flipped to read left to right.
GameObject* CharmZone(GameObject* carrier, float facing, bool shown) {
    GameObject* zone = Child(&carrier->transform(), "vung_quyenru", {0, 0, kZoneZ}, shown);
    zone->transform().localScale = {-1, 1, 1};
    Box(zone, {kBodySize.x + 0.4f, kBodySize.y + 0.4f}, false);
    Paint(zone, {0.5f, 0.5f}, {1, 0.55f, 0.75f, 0.6f}, layer::kBody, 5);

    GameObject* set = Child(&zone->transform(), "set", kCharmSetAt);
    Transform* s = &set->transform();
    GameObject* heart = Child(s, "tim", {}, false);
    Paint(heart, {0.8f, 0.8f}, {0.55f, 0.1f, 0.2f, 1}, layer::kCharm);
    GameObject* fill = Child(&heart->transform(), "day");
    Paint(fill, {1.4f, 1.4f}, {1, 0.3f, 0.45f, 1}, layer::kCharm, 1);
    fill->transform().localScale = {0.52f, 0, 0};  // empty until the first hold
    Paint(Child(s, "set_hong", -kCharmSetAt, false), kBodySize + Vector2{0.6f, 0.6f}, {1, 0.5f, 0.8f, 0.35f},
          layer::kShadow, 1);
    Paint(Child(s, "set_vang", -kCharmSetAt, false), kBodySize + Vector2{0.9f, 0.9f}, {1, 0.9f, 0.2f, 0.35f},
          layer::kShadow, 2);

    GameObject* meter = Child(s, "quyenru", {0, 0.7f, 0}, false);
    meter->transform().localScale = {facing == 1 ? -1.f : 1.f, 1, 1};
    Paint(meter, {2.0f, 0.3f}, {0.15f, 0.1f, 0.15f, 0.9f}, layer::kCharm, 2);
    // The bar's value is its x scale; its origin is the left end so it fills from there.
    GameObject* bar = Child(&meter->transform(), "quyrnru_1", {-1.0f, 0, 0});
    bar->transform().localScale = {0.4f, 1, 1};
    Paint(Child(&bar->transform(), "fill", {1.0f, 0, 0}), {2.0f, 0.24f}, {1, 0.35f, 0.6f, 1}, layer::kCharm, 3);
    meter->AddComponent<time_click>();
    zone->AddComponent<enemy>()->pref = FollowerPrefab();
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
                CarrierExtras(root, {0.95f, 0.6f, 0.8f, 1});
                ScorePopup<lendiem>(root, "diem1");
                CharmZone(root, look.facing, true);
                return root;
            }};
}

engine::Prefab RivalPrefab(std::string name, WalkerLook look) {
    return {name, [name, look] {
                GameObject* root = WalkerBody(name, look, {0.85f, 0.3f, 0.55f, 1}, PuppetKind::Rival);
                root->tag = "girls";
                Transform* t = &root->transform();
                Paint(Child(t, "bong", {0, -kBodySize.y / 2, 0.01f}), {1.8f, 0.35f}, {0, 0, 0, 0.35f}, layer::kShadow);
                GameObject* beam = Child(t, "line1", {0.4f, 0.6f, 0});
                auto* line = beam->AddComponent<engine::LineRenderer>();
                line->startWidth = line->endWidth = 0.12f;
                line->startColor = {1, 0.85f, 0.2f, 1};
                line->endColor = {1, 0.4f, 0.7f, 1};
                line->sortingLayerName = tia_set::kSortingLayer;
                beam->AddComponent<tia_set>();
                auto* hum = beam->AddComponent<engine::AudioSource>();
                hum->clip = BeamHum();
                hum->loop = true;
                Paint(Child(t, "toe", {}, false), kBodySize + Vector2{0.6f, 0.6f}, {1, 0.9f, 0.2f, 0.35f}, layer::kShadow, 1);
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
    cuu->AddComponent<engine::AudioSource>()->clip = RescueChime();
    CarrierExtras(root, {0.6f, 0.9f, 0.6f, 1});
    ScorePopup<lendiem_thaygiao>(root, "diem2");
    CharmZone(root, facing, !setup.hadTarget);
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
    Paint(Child(&root->transform(), "bong", {0, -kBodySize.y / 2, 0.01f}), {1.8f, 0.35f}, {0, 0, 0, 0.35f},
          layer::kShadow);
    return root;
}

engine::Prefab FollowerPrefab() {
    return {"follower", [] {
                GameObject* root = GameObject::Create("follower");
                Paint(root, kBodySize * 0.8f, {0.95f, 0.6f, 0.8f, 1}, layer::kBody);
                Animate(root, {"dichuyen"});
                AttachPuppet(root, PuppetKind::Student);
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
            cast.rivalSpawners.push_back(BuildSpawner("spawn_girl_" + std::to_string(n),
                                                      RivalPrefab("girl_" + std::to_string(n), look), floor, at));
        } else {
            const int n = options.firstNumber + students++;
            cast.studentSpawners.push_back(BuildSpawner(
                "spawn_hocsinh_" + std::to_string(n), StudentPrefab("hocsinh_" + std::to_string(n), look), floor, at));
        }
    }
    if (options.maleTeacher) {
        MaleTeacherSetup him;
        him.x = std::clamp(0.f, corridor.xMin, corridor.xMax);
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
