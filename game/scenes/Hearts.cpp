#include "game/scenes/Hearts.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/base/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/charm/tia_set.h"
#include "game/core/HeartLossMark.h"
#include "game/core/PickupBurst.h"
#include "game/core/lentim.h"
#include "game/art/Art.h"
#include "game/art/ArtMotion.h"
#include "game/scenes/Classroom.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/SceneKit.h"
#include "game/art/Sounds.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

constexpr Color kHeartRed{0.92f, 0.16f, 0.3f, 1};
constexpr Color kSuperGold{1, 0.78f, 0.15f, 1};
constexpr Color kGlowPink{1, 0.45f, 0.75f, 0.35f};

// The icons: two rows of six from the hearts display's origin, which is pinned below the pause
// button at the view's top-left corner.
constexpr float kIconLeft = 0;
constexpr float kIconStep = 1.05f;
constexpr int kIconsPerRow = 6;
constexpr float kIconSize = 0.9f;

// The pick-ups sit a little behind the scene's plane so a press over one still reaches the charm
// zones in front.
constexpr float kPickupZ = 0.5f;
constexpr Vector2 kPickupSize{0.9f, 0.9f};

constexpr float kHoldZoneHeight = 12;
constexpr float kHoldZoneZ = 5;  // behind everything that takes presses

// The followers' row (each 80 % of a body): its anchor sits low enough that the followers' feet
// stand on the floor with the character's.
constexpr Vector3 kRowAt{-3.0f, -0.4f, 0.02f};
constexpr Vector3 kBeamAt{0.4f, 0.6f, 0};

using kit::Child;

using kit::Paint;

// A heart out of three squares turned 45 degrees: the point below, the two lobes above. The parts
// hang below one unturned object, so squashing that object empties the heart from top and bottom.
void HeartShape(GameObject* go, float size, Color color, const char* layer, int order) {
    Transform* t = &go->transform();
    GameObject* point = Child(t, "nhon", {0, -0.12f * size, 0});
    point->transform().localRotation = 45;
    Paint(point, {0.56f * size, 0.56f * size}, color, layer, order);
    for (float side : {-1.f, 1.f}) {
        GameObject* lobe = Child(t, side < 0 ? "trai" : "phai", {0.2f * side * size, 0.12f * size, 0});
        lobe->transform().localRotation = 45;
        Paint(lobe, {0.4f * size, 0.4f * size}, color, layer, order);
    }
}

engine::AudioSource* Sound(GameObject* go, std::shared_ptr<engine::AudioClip> clip, bool loop = false) {
    auto* s = go->AddComponent<engine::AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    return s;
}

// The game's synthesised sounds; each is made once, on first use.
std::shared_ptr<engine::AudioClip> HeartChime() { return SoundClip(SoundId::HeartPickup); }
std::shared_ptr<engine::AudioClip> SuperHeartChime() { return SoundClip(SoundId::SuperHeart); }
std::shared_ptr<engine::AudioClip> LoseSound() { return SoundClip(SoundId::Loss); }
std::shared_ptr<engine::AudioClip> WinSound() { return SoundClip(SoundId::CharmWin); }
std::shared_ptr<engine::AudioClip> BeamHum() { return SoundClip(SoundId::BeamHum); }
std::shared_ptr<engine::AudioClip> BoostBurst() { return SoundClip(SoundId::BoostStart); }
std::shared_ptr<engine::AudioClip> BoostMusic() { return SoundClip(SoundId::BoostMusic); }
// The corridor tune, for a game started without the menu's music.
std::shared_ptr<engine::AudioClip> CorridorMusic() { return SoundClip(SoundId::GameMusic); }

GameObject* PartOf(GameObject* go, const char* path) {
    if (!go) return nullptr;
    Transform* t = go->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// "_lenthan" without the art: a flash over the whole view with a big heart in the middle, on the
// camera so it covers whatever the view shows.
GameObject* BuildPlainBoostEffect(GameObject* camera) {
    GameObject* fx = Child(camera ? &camera->transform() : nullptr, "lenthan", {0, 0, 10}, false);
    Paint(fx, {40, 24}, {1, 0.55f, 0.8f, 0.28f}, "Foreground", 10);
    GameObject* heart = Child(&fx->transform(), "tim_lon", {0, 1, 0});
    HeartShape(heart, 6, kHeartRed, "Foreground", 11);
    return fx;
}

// "_lenthan" with the art: turning rays behind the character and sparkles circling it, on the player
// object (not the body, which flips) and behind every character, so the character stays in view.
GameObject* BuildDrawnBoostEffect(GameObject* player) {
    if (!player || !ArtSprite(sprites::kBoostRays) || !ArtSprite(sprites::kSparkle)) return nullptr;
    GameObject* fx = Child(&player->transform(), "lenthan", {0, 0, 0.05f}, false);
    Transform* t = &fx->transform();
    if (auto* rays = AddArt(t, "tia_sang", sprites::kBoostRays, {0, 0.2f, 0}, "Default", 0, 2.1f)) {
        auto* turn = rays->gameObject().AddComponent<ArtMotion>();
        turn->spin = -45;
        turn->pulse = 0.06f;
        turn->period = 0.8f;
    }
    GameObject* ring = Child(t, "vong_sao");
    constexpr int kSparkles = 6;
    for (int i = 0; i < kSparkles; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / kSparkles;
        if (auto* spark = AddArt(&ring->transform(), "sao_" + std::to_string(i + 1), sprites::kSparkle,
                                 {2.6f * std::cos(a), 0.2f + 2.6f * std::sin(a), 0}, "Default", 1, 0.8f)) {
            auto* twinkle = spark->gameObject().AddComponent<ArtMotion>();
            twinkle->pulse = 0.3f;
            twinkle->period = 0.5f;
            twinkle->phase = 0.08f * static_cast<float>(i);
        }
    }
    ring->AddComponent<ArtMotion>()->spin = 70;
    return fx;
}

// Its sound is the burst that opens the boost period.
GameObject* BuildBoostEffect(GameScene& scene) {
    GameObject* fx = BuildDrawnBoostEffect(scene.player);
    if (!fx) fx = BuildPlainBoostEffect(scene.camera);
    Sound(fx, BoostBurst());
    return fx;
}

// "time_lenthan" on the hearts display while the boost lasts: the winged heart badge in the free
// end of the second row of icons, or a golden band under the icons without the art.
void BuildBoostBadge(GameObject* display) {
    if (!display || PartOf(display, "time_lenthan")) return;
    const float width = kIconStep * kIconsPerRow;
    GameObject* badge = Child(&display->transform(), "time_lenthan",
                              {kIconLeft - kIconStep / 2 + width / 2, -2 * kIconStep, 0}, false);
    if (ArtSprite(sprites::kBoostBadge)) {
        badge->transform().localPosition = {kIconLeft + kIconStep * (kIconsPerRow - 1.5f), -kIconStep, 0};
        if (auto* mark = AddArt(&badge->transform(), "huy_hieu", sprites::kBoostBadge, {}, "Foreground", 3, 1.0f)) {
            auto* beat = mark->gameObject().AddComponent<ArtMotion>();
            beat->pulse = 0.08f;
            beat->period = 0.6f;
        }
        return;
    }
    Paint(badge, {width, 0.35f}, kSuperGold, "Foreground", 1);
}

GameObject* BuildMusic(const char* name, std::shared_ptr<engine::AudioClip> clip, bool playNow) {
    GameObject* music = GameObject::Create(name);
    auto* source = Sound(music, std::move(clip), true);
    source->playOnAwake = playNow;
    return music;
}

}  // namespace

std::vector<GameObject*> BuildHeartIcons(GameObject* display, int count) {
    std::vector<GameObject*> icons;
    Transform* parent = display ? &display->transform() : nullptr;
    const bool drawn = ArtSprite(sprites::kHeartIcon) != nullptr;
    for (int n = 0; n < count; ++n) {
        const int column = n % kIconsPerRow, row = n / kIconsPerRow;
        const Vector3 at{kIconLeft + kIconStep * static_cast<float>(column), -kIconStep * static_cast<float>(row), 0};
        // Empty slots up to the boost, so the display shows how far the boost still is; the icon
        // drawn over a slot drains from it.
        if (drawn && n < lentim::kBoostHearts)
            AddArt(parent, "o_tim_" + std::to_string(n), sprites::kHeartIconEmpty, at + Vector3{0, 0, 0.01f}, "Foreground", 1,
                   kIconSize);
        GameObject* icon = Child(parent, ("tim_" + std::to_string(n)).c_str(), at);
        if (drawn) ApplySprite(Paint(icon, {kIconSize, kIconSize}, kHeartRed, "Foreground", 2), sprites::kHeartIcon);
        else HeartShape(icon, kIconSize, kHeartRed, "Foreground", 2);
        // Hidden until the hearts component draws the count.
        icon->transform().localScale = {0, 0, 0};
        icons.push_back(icon);
    }
    return icons;
}

GameObject* BuildHeartPickup(Transform* parent, Vector3 position, bool super) {
    GameObject* pickup = GameObject::Create(super ? "suppertim" : "tim", parent);
    pickup->tag = super ? "suppertim" : "tim";
    pickup->transform().SetPosition({position.x, position.y, kPickupZ});
    // A soft halo, so a pick-up reads against the wall.
    const Color halo = super ? Color{1, 0.9f, 0.4f, 0.45f} : Color{1, 0.7f, 0.8f, 0.4f};
    auto* glow = Paint(pickup, kPickupSize * (super ? 1.5f : 1.2f), halo, "2");
    const char* look = super ? sprites::kSuperHeart : sprites::kHeartPickup;
    if (ArtSprite(look) && ArtSprite(sprites::kGlow)) {
        glow->size = kPickupSize * (super ? 2.6f : 2.0f);
        ApplySprite(glow, sprites::kGlow);
        glow->color = super ? Color{1, 0.85f, 0.3f, 0.75f} : Color{1, 0.55f, 0.7f, 0.6f};
        // The heart bobs a little above its trigger, which stays where the corridor has it.
        GameObject* heart = Child(&pickup->transform(), "hinh");
        ApplySprite(Paint(heart, super ? Vector2{1.5f, 1.5f} : Vector2{1.0f, 1.0f}, kHeartRed, "2", 1), look, Fit::Contain);
        auto* bob = heart->AddComponent<ArtMotion>();
        bob->bob = 0.15f;
        bob->pulse = super ? 0.06f : 0.f;
        bob->period = super ? 1.2f : 1.5f;
        bob->phase = position.x * 0.1f;
        pickup->AddComponent<PickupBurst>()->tint = super ? Color{1, 0.8f, 0.2f, 1} : Color{1, 0.35f, 0.55f, 1};
    } else {
        GameObject* heart = Child(&pickup->transform(), "hinh");
        HeartShape(heart, super ? 1.3f : 1.0f, super ? kSuperGold : kHeartRed, "2", 1);
    }
    auto* trigger = pickup->AddComponent<engine::BoxCollider2D>();
    trigger->size = kPickupSize;
    trigger->isTrigger = true;
    Sound(pickup, super ? SuperHeartChime() : HeartChime());
    return pickup;
}

GameObject* BuildCameraHoldZone(Transform* parent, float xFrom, float xTo, float y) {
    GameObject* zone = GameObject::Create("letrai_phai", parent);
    zone->tag = "letrai_phai";
    const float mid = (xFrom + xTo) / 2;
    zone->transform().SetPosition({mid, y, kHoldZoneZ});
    auto* trigger = zone->AddComponent<engine::BoxCollider2D>();
    trigger->size = {std::abs(xTo - xFrom), kHoldZoneHeight};
    trigger->isTrigger = true;
    // Its first child: a sign over the corridor's end, shown while the character is there.
    const float towardEnd = xTo > xFrom ? 1.f : -1.f;
    const float signX = (xFrom + 6 * towardEnd) - mid;
    GameObject* sign = Child(&zone->transform(), "bien", {signX, 5.5f, -kHoldZoneZ}, false);
    auto* board = Paint(sign, {5, 1.4f}, {0.2f, 0.45f, 0.3f, 1}, "Default", 5);
    // The drawn board points right; mirrored, it points to the left end.
    if (ApplySprite(board, sprites::kSignBoard, Fit::Contain)) sign->transform().localScale = {towardEnd, 1, 1};
    else Paint(Child(&sign->transform(), "mui_ten", {1.6f * towardEnd, 0, 0}), {0.8f, 0.5f}, {1, 1, 1, 1}, "Default", 6);
    return zone;
}

void BuildCharmParts(GameObject* nv) {
    if (!nv) return;
    Transform* t = &nv->transform();
    if (!PartOf(nv, "line")) {
        GameObject* beam = Child(t, "line", kBeamAt);
        auto* lineRenderer = beam->AddComponent<engine::LineRenderer>();
        lineRenderer->startWidth = lineRenderer->endWidth = 0.14f;
        lineRenderer->startColor = {1, 0.35f, 0.65f, 1};
        lineRenderer->endColor = {1, 0.7f, 0.85f, 1};
        lineRenderer->sortingLayerName = tia_set::kSortingLayer;
        beam->AddComponent<tia_set>();
        Sound(beam, BeamHum(), true);
    }
    if (!PartOf(nv, "toe_hong")) {
        auto* glow = Paint(Child(t, "toe_hong", {0, 0, 0.01f}, false), kBodySize + Vector2{0.7f, 0.7f}, kGlowPink, "Default", 3);
        // The soft drawn glow reaches a little further than the plain box did.
        glow->size = kBodySize + Vector2{1.4f, 1.0f};
        if (ApplySprite(glow, sprites::kGlow)) glow->color = {1, 0.4f, 0.75f, 1};
        else glow->size = kBodySize + Vector2{0.7f, 0.7f};
    }
    if (!PartOf(nv, "nhac_thua")) Sound(Child(t, "nhac_thua"), LoseSound());
    if (!PartOf(nv, "nhac_thang")) Sound(Child(t, "nhac_thang"), WinSound());
    if (!PartOf(nv, "aa")) Child(t, "aa", kRowAt);
    if (!PartOf(nv, "tim_vo"))
        if (auto* broken = AddArt(t, "tim_vo", sprites::kHeartBroken, {0, 0.8f, -0.02f}, "4", 5, 1.1f)) {
            broken->SetEnabled(false);
            broken->gameObject().AddComponent<HeartLossMark>();
        }
    if (!PartOf(nv, "buctuc")) {
        GameObject* cloud = Child(t, "buctuc", {0.9f, kBodySize.y / 2 + 0.5f, 0}, false);
        auto* mark = Paint(cloud, {0.6f, 0.6f}, {0.2f, 0.2f, 0.25f, 1}, "3", 4);
        if (ApplySprite(mark, sprites::kDefeatMark, Fit::Natural)) {
            mark->size = mark->sprite->size;
            cloud->transform().localPosition = {0.7f, kBodySize.y / 2 + 0.7f, 0};
            auto* sulk = cloud->AddComponent<ArtMotion>();
            sulk->bob = 0.08f;
            sulk->period = 1.4f;
        }
    }

    if (auto* anim = nv->GetComponent<engine::Animator>()) {
        // Head turns toward a refused press, and the stand-up after a fall.
        for (const char* state : {"quay_trai", "giua", "quay_phai"})
            if (!anim->HasState(state)) anim->AddState(state, 0.4f, false);
        if (!anim->HasState("dungday")) anim->AddState("dungday", 0.6f, false);
        if (!anim->HasState("vacham_thua")) anim->AddState("vacham_thua", 1.0f, false);
    }
}

PickupLayout FloorPickups(int number) {
    // Floor 1: hearts spread along the corridor, one on each side of the start and near both ends;
    // the one super heart waits at the far right end, past the female teacher's beat.
    if (number <= 1) return {{-58, -30, 18, 46}, {70}};
    // Upstairs: two hearts, further apart the higher the floor.
    const float n = static_cast<float>(number);
    return {{-44.f + 10.f * n, 36.f - 8.f * n}, {}};
}

void BuildFloorPickups(Transform* floor, int number) {
    const PickupLayout layout = FloorPickups(number);
    for (float x : layout.hearts) BuildHeartPickup(floor, {x, kCorridorY + kPickupHeight, 0}, false);
    for (float x : layout.superHearts) BuildHeartPickup(floor, {x, kCorridorY + kPickupHeight, 0}, true);
    BuildCameraHoldZone(floor, -kCameraHoldFromX, kCorridorMinX - 20, kCorridorY);
    BuildCameraHoldZone(floor, kCameraHoldFromX, kCorridorMaxX + 20, kCorridorY);
}

lentim* BuildHearts(GameScene& scene) {
    GameObject* nv = scene.nv;
    if (!nv) return nullptr;
    BuildCharmParts(nv);

    BuildFloorPickups(scene.floor1 ? &scene.floor1->transform() : nullptr, 1);

    // The menu carries its music into the game; a game started on its own brings its own.
    if (!GameObject::Find("nhacnen")) BuildMusic("nhacnen", CorridorMusic(), true);
    GameObject* boostMusic = BuildMusic("nhac_lenthan", BoostMusic(), false);
    GameObject* boost = BuildBoostEffect(scene);
    BuildBoostBadge(scene.diemTim);

    auto* hearts = nv->AddComponent<lentim>();
    for (GameObject* icon : BuildHeartIcons(scene.diemTim)) hearts->tim_hien.emplace_back(icon);
    hearts->mainCam = scene.camera;
    hearts->diem_tim = scene.diemTim;
    hearts->_lenthan = boost;
    hearts->toehong = PartOf(nv, "toe_hong");
    hearts->nhac_lenthan = boostMusic;
    return hearts;
}

}  // namespace game
