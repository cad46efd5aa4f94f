#include "game/art/Art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"

#ifndef PENDRAKE_ART_DIR
#define PENDRAKE_ART_DIR ""
#endif

namespace game {

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Each atlas with one sprite it must hold: a loaded atlas is one whose sprite is registered, so
// clearing the engine's sprites (as render tests do) makes the next call load again.
struct Atlas {
    const char* name;
    const char* probe;
};
constexpr std::array<Atlas, 5> kAtlases = {{{"characters", "head_light"},
                                            {"corridor", "floor1_wall"},
                                            {"dialogs", "panel"},
                                            {"items", "heart"},
                                            {"ui", "btn_play"}}};

struct ArtState {
    fs::path dir;
    bool reported = false;  // the missing art has been logged once
};
ArtState& State() {
    static ArtState state;
    return state;
}

bool Loaded(const Atlas& atlas) { return engine::Sprites::Get(atlas.probe) != nullptr; }

bool HasAtlases(const fs::path& dir) {
    std::error_code ec;
    for (const Atlas& a : kAtlases)
        if (!fs::is_regular_file(dir / (std::string(a.name) + ".json"), ec) ||
            !fs::is_regular_file(dir / (std::string(a.name) + ".png"), ec))
            return false;
    return true;
}

std::string Joined(const std::vector<fs::path>& dirs) {
    std::string out;
    for (const fs::path& d : dirs) out += (out.empty() ? "" : ", ") + d.string();
    return out.empty() ? "nowhere" : out;
}

}  // namespace

std::vector<fs::path> ArtSearchPath() {
    std::vector<fs::path> dirs;
    if (std::string configured = engine::Settings::Get("art.dir"); !configured.empty()) return {configured};
    std::error_code ec;
    // Linux names the running executable here; elsewhere the lookup fails quietly and the other
    // places serve.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) {
        dirs.push_back(exe.parent_path() / "art");
        // An installed game: <prefix>/bin/pendrake with its atlases in <prefix>/share/pendrake/art.
        dirs.push_back(exe.parent_path().parent_path() / "share" / "pendrake" / "art");
    }
    if (std::string built = PENDRAKE_ART_DIR; !built.empty()) dirs.emplace_back(built);
    return dirs;
}

void UnloadArt() {
    engine::Sprites::Clear();
    State() = {};
}

bool LoadArt() {
    ArtState& state = State();
    if (std::all_of(kAtlases.begin(), kAtlases.end(), Loaded)) return true;
    if (state.reported) return false;

    const std::vector<fs::path> dirs = ArtSearchPath();
    auto found = std::find_if(dirs.begin(), dirs.end(), HasAtlases);
    if (found == dirs.end()) {
        state.reported = true;
        engine::Debug::LogError("art: no sprite atlases in " + Joined(dirs) + "; the scenes keep their plain colours");
        return false;
    }
    std::string failed;
    for (const Atlas& a : kAtlases) {
        if (Loaded(a)) continue;
        const fs::path base = *found / a.name;
        // LoadAtlas also logs its own reason when a file is unreadable.
        if (!engine::Sprites::LoadAtlas(base.string() + ".png", base.string() + ".json") || !Loaded(a))
            failed += (failed.empty() ? "" : ", ") + std::string(a.name);
    }
    if (!failed.empty()) {
        state.reported = true;
        engine::Debug::LogError("art: cannot load the atlas " + failed + " from " + found->string() +
                                "; the scenes keep their plain colours where it is missing");
        return false;
    }
    state.dir = *found;
    return true;
}

fs::path ArtDirectory() { return std::all_of(kAtlases.begin(), kAtlases.end(), Loaded) ? State().dir : fs::path(); }

std::shared_ptr<engine::Sprite> ArtSprite(const std::string& name) {
    if (auto s = engine::Sprites::Get(name)) return s;
    if (!LoadArt()) return nullptr;
    return engine::Sprites::Get(name);
}

bool ApplySprite(engine::SpriteRenderer* renderer, const std::string& name, Fit fit) {
    if (!renderer) return false;
    std::shared_ptr<engine::Sprite> art = ArtSprite(name);
    if (!art) return false;
    const Vector2 box = renderer->size;
    if (fit != Fit::Natural && box.x > 0 && box.y > 0 && art->size.x > 0 && art->size.y > 0) {
        // A copy sharing the atlas, sized for this renderer; the placeholder's box is the layout.
        auto sized = std::make_shared<engine::Sprite>(*art);
        if (fit == Fit::Box) {
            sized->size = box;
        } else {
            const float k = std::min(box.x / art->size.x, box.y / art->size.y);
            sized->size = {art->size.x * k, art->size.y * k};
        }
        art = std::move(sized);
    }
    renderer->sprite = std::move(art);
    renderer->color = Color::White();
    return true;
}

bool ApplySprite(engine::Image* image, const std::string& name) {
    if (!image) return false;
    std::shared_ptr<engine::Sprite> art = ArtSprite(name);
    if (!art) return false;
    image->sprite = std::move(art);
    image->color = Color::White();
    return true;
}

engine::SpriteRenderer* AddArt(engine::Transform* parent, const std::string& name, const std::string& sprite,
                               Vector3 local, const char* sortingLayer, int order, float scale) {
    std::shared_ptr<engine::Sprite> art = ArtSprite(sprite);
    if (!art) return nullptr;
    GameObject* go = GameObject::Create(name, parent);
    go->transform().localPosition = local;
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    if (scale != 1) {
        auto sized = std::make_shared<engine::Sprite>(*art);
        sized->size = {art->size.x * scale, art->size.y * scale};
        art = std::move(sized);
    }
    r->sprite = std::move(art);
    r->size = r->sprite->size;
    r->sortingLayerName = sortingLayer;
    r->sortingOrder = order;
    return r;
}

std::string FloorSprite(int floor, const char* piece) {
    return "floor" + std::to_string(std::clamp(floor, 1, 4)) + "_" + piece;
}

const std::vector<std::string>& ArtSpriteNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {
            "head_light", "head_tan", "face_boy", "face_girl", "face_stern", "face_blink", "face_charmed",
            "face_dazed", "face_happy", "player_hair", "student_hair", "student_hair_b", "rival_hair",
            "rival_hair_b", "teacher_m_hair", "teacher_f_hair", "player_hair_back", "rival_hair_back",
            "rival_hair_b_back", "student_arm_tan", "rival_arm_light", "rival_leg_light"};
        for (const char* look : {"player", "student", "rival", "teacher_m", "teacher_f"})
            for (const char* part : {"_torso", "_arm", "_leg"}) n.push_back(std::string(look) + part);
        for (int floor = 1; floor <= 4; ++floor)
            for (const char* piece : {"wall", "floor", "door", "window", "lockers"}) n.push_back(FloorSprite(floor, piece));
        using namespace sprites;
        for (const char* s :
             {kShadow, kCharmHearts, kDefeatMark, kDizzyStars, kHeartPickup, kSuperHeart, kGlow, kHeartIcon,
              kHeartIconEmpty, kHeartFrame, kHeartFill, kHeartBroken, kBarFrame, kBarFill, kClockFace, kClockHand,
              kBoostRays, kBoostBadge, kFireworkBurst, kFireworkSpark, kSparkle, kPointsPlate, kPointsPlatePink,
              kHandPointer, kSignBoard, kCharmMarker, kPillar, kCorridorEnd, kStoreyBelow, kStairsUp, kStairsDown, kNoticeBoard,
              kPlant, kButtonPlay, kButtonPause, kButtonResume, kButtonReplay, kButtonHome, kButtonShare,
              kButtonSound, kButtonMute, kButtonVideo, kButtonClose, kButtonOk, kButtonGreen, kButtonPink,
              kButtonBlue, kButtonOrange, kPanel, kPanelWide, kPanelHeader, kBoardRow, kInputField, kCountdownRing,
              kBannerVictory, kBannerGameOver, kRankBadge, kStar, kCrown, kTitleEmblem})
            n.emplace_back(s);
        return n;
    }();
    return names;
}

namespace {

// The dark storey under each floor's slab.
constexpr Color kBelow{0.23f, 0.2f, 0.28f, 1};
constexpr Color kBeyondEnd{0.35f, 0.31f, 0.4f, 1};
constexpr float kTile = 12.5f;  // the wall and floor tiles' width
constexpr float kBay = 25;      // a classroom's stretch of corridor: a door, a window, lockers
// Draw order on "Background", back to front.
constexpr int kOrderFar = 0;      // the wall and the dark below
constexpr int kOrderBelow = 1;    // the storey below
constexpr int kOrderFloor = 2;    // the floor strip, over the storey's top edge
constexpr int kOrderProps = 3;    // pillars, doors, windows, lockers, boards, plants
constexpr int kOrderEnds = 4;     // the end bays

// A tile of the corridor: a hair wider than its spacing, so a smoothing renderer shows no seam;
// only its width grows, so neighbouring rows stay level.
engine::SpriteRenderer* Tile(engine::Transform* parent, const std::string& name, const std::string& sprite, Vector3 at,
                             int order, float overlap) {
    engine::SpriteRenderer* r = AddArt(parent, name, sprite, at, "Background", order);
    if (r) {
        auto wider = std::make_shared<engine::Sprite>(*r->sprite);
        wider->size.x += overlap;
        r->sprite = std::move(wider);
        r->size = r->sprite->size;
    }
    return r;
}

engine::SpriteRenderer* Plain(engine::Transform* parent, const char* name, Vector3 at, Vector2 size, Color color,
                              int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().localPosition = at;
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->size = size;
    r->color = color;
    r->sortingLayerName = "Background";
    r->sortingOrder = order;
    return r;
}

}  // namespace

GameObject* DecorateCorridor(engine::Transform* floor, int number, const CorridorLayout& layout) {
    const std::string wall = FloorSprite(number, "wall"), strip = FloorSprite(number, "floor");
    if (!ArtSprite(wall) || !ArtSprite(strip)) return nullptr;
    GameObject* decor = GameObject::Create("trangtri", floor);
    engine::Transform* t = &decor->transform();
    const float top = layout.floorTop;
    const float length = std::max(0.f, layout.xMax - layout.xMin);
    constexpr const char* kLayer = "Background";
    // Tiles overlap by a hair so a smoothing renderer shows no seam between them.
    constexpr float kOverlap = 0.03f;
    constexpr float kBeyond = 30;  // how far past the ends the floor and the dark storey reach

    const int wallTiles = static_cast<int>(std::ceil(length / kTile));
    for (int i = 0; i < wallTiles; ++i) {
        const float x = layout.xMin + kTile * (static_cast<float>(i) + 0.5f);
        Tile(t, "tuong_" + std::to_string(i + 1), wall, {x, top + 6, 0}, kOrderFar, kOverlap);
    }
    const int floorTiles = static_cast<int>(std::ceil((length + 2 * kBeyond) / kTile));
    for (int i = 0; i < floorTiles; ++i) {
        const float x = layout.xMin - kBeyond + kTile * (static_cast<float>(i) + 0.5f);
        Tile(t, "san_" + std::to_string(i + 1), strip, {x, top - 1.5f, 0}, kOrderFloor, kOverlap);
    }
    // The storey below: its ceiling lamps under the slab, then dark down past the view. It reaches
    // a little up under the floor strip so no gap opens between them.
    Plain(t, "tang_duoi", {(layout.xMin + layout.xMax) / 2, top - 3 - 7 + 0.1f, 0}, {length + 2 * kBeyond, 14.2f},
          kBelow, kOrderFar);
    for (int i = 0; i < floorTiles; ++i) {
        const float x = layout.xMin - kBeyond + kTile * (static_cast<float>(i) + 0.5f);
        Tile(t, "duoi_" + std::to_string(i + 1), sprites::kStoreyBelow, {x, top - 3 - 4 + 0.05f, 0}, kOrderBelow, kOverlap);
    }

    // The ends: an exit bay just past each end, darker wall beyond.
    if (AddArt(t, "cuoi_phai", sprites::kCorridorEnd, {layout.xMax + 5, top + 6, 0}, kLayer, kOrderEnds))
        Plain(t, "ngoai_phai", {layout.xMax + 10 + kBeyond / 2, top + 6, 0}, {kBeyond, 28}, kBeyondEnd, kOrderEnds);
    if (auto* left = AddArt(t, "cuoi_trai", sprites::kCorridorEnd, {layout.xMin - 5, top + 6, 0}, kLayer, kOrderEnds)) {
        left->transform().localScale = {-1, 1, 1};
        Plain(t, "ngoai_trai", {layout.xMin - 10 - kBeyond / 2, top + 6, 0}, {kBeyond, 28}, kBeyondEnd, kOrderEnds);
    }

    // Pillars between the bays, and what each bay holds. Bays near the ends keep only a window
    // and a plant, so the stairs there stand against a quiet wall.
    const int bays = static_cast<int>(length / kBay);
    for (int i = 1; i < bays; ++i)
        AddArt(t, "cot_" + std::to_string(i), sprites::kPillar, {layout.xMin + kBay * static_cast<float>(i), top + 6, 0},
               kLayer, kOrderProps);
    for (int i = 0; i < bays; ++i) {
        const float c = layout.xMin + kBay * (static_cast<float>(i) + 0.5f);
        const std::string n = std::to_string(i + 1);
        const bool nearEnd = c - kBay / 2 < layout.xMin + layout.clearAtEnds || c + kBay / 2 > layout.xMax - layout.clearAtEnds;
        if (nearEnd) {
            const float side = c < (layout.xMin + layout.xMax) / 2 ? 1.f : -1.f;  // away from the end
            AddArt(t, "cuaso_" + n, FloorSprite(number, "window"), {c, top + 6.5f, 0}, kLayer, kOrderProps);
            AddArt(t, "chau_cay_" + n, sprites::kPlant, {c + 7 * side, top + 1.5f, 0}, kLayer, kOrderProps);
            continue;
        }
        // Two kinds of bay in turn, so the corridor does not repeat every few steps.
        const float mirror = i % 2 == 0 ? 1.f : -1.f;
        AddArt(t, "cua_" + n, FloorSprite(number, "door"), {c - 7 * mirror, top + 3, 0}, kLayer, kOrderProps);
        AddArt(t, "bang_tin_" + n, sprites::kNoticeBoard, {c - 1.5f * mirror, top + 3.7f, 0}, kLayer, kOrderProps);
        AddArt(t, "tu_" + n, FloorSprite(number, "lockers"), {c + 5 * mirror, top + 2.25f, 0}, kLayer, kOrderProps);
        AddArt(t, "cuaso_" + n, FloorSprite(number, "window"), {c + 5 * mirror, top + 7, 0}, kLayer, kOrderProps);
        if (i % 3 == 1) AddArt(t, "chau_cay_" + n, sprites::kPlant, {c + 9.5f * mirror, top + 1.5f, 0}, kLayer, kOrderProps);
    }
    return decor;
}

}  // namespace game
