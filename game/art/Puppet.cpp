/*
 * Builds a jointed figure from sprite parts and poses it from a state name and the time spent in
 * that state. BuildPuppet and AttachPuppet set the look, call Dress to create the parts, then hook
 * Pose to the animator. Pose turns the state into a target pose, blends towards it and hands the
 * result to Apply, which writes the joints and leaves the effects' alphas in the slots. Follow,
 * run from LateUpdate, combines those alphas with the body renderer's colour and visibility. All
 * puppets share nextBand, which spreads their draw orders and their phases.
 */
#include "game/art/Puppet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/art/Art.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Face = PuppetPose::Face;

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kDegrees = std::numbers::pi_v<float> / 180.f;

// The rig's joints with its feet at the origin, in world units at scale 1 (the parts are drawn at
// 64 pixels a unit, so these match the sprites' pivots). The figure stands 4 units tall.
constexpr float kRigHeight = 4.0f;
// Both the height of the hips above the feet and the leg length Walk uses to lower the rig. The
// two must agree, or the feet leave the floor in a stride.
constexpr float kLegLength = 1.42f;
constexpr Vector3 kHipBack{-0.1f, kLegLength, 0}, kHipFront{0.12f, kLegLength, 0};
constexpr Vector3 kHip{0, kLegLength, 0};
constexpr Vector3 kNeck{0.04f, 1.27f, 0};                 // on the torso
constexpr Vector3 kShoulderBack{-0.08f, 1.15f, 0}, kShoulderFront{0.04f, 1.17f, 0};
constexpr Vector3 kStarsOverHead{0, 1.45f, 0};            // on the head
constexpr Vector3 kHeartsOverHead{0.2f, 4.5f, 0};         // on the rig
// Draw order within a puppet, back to front (the effects on top); a puppet takes ten orders.
constexpr std::array<int, Puppet::kPartCount> kOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9};
constexpr int kOrdersPerPuppet = 10;
// Walkers share a sorting layer; each gets its own band of orders so two crossing figures never
// interleave their arms and legs. The player's character keeps band 0.
constexpr int kBands = 6;

// What one look needs to be built: a sprite name for each part, tints that multiply the sprites,
// and flat colours for the plain boxes. A null name means the look has no such part; its slot is
// still made but stays hidden.
struct LookParts {
    const char* hairBack = nullptr;
    const char* head = "head_light";
    const char* face = "face_boy";
    const char* hair = nullptr;
    const char* torso = nullptr;
    const char* arm = nullptr;
    const char* leg = nullptr;
    Color hairTint = Color::White();
    Color legTint = Color::White();
    float scale = 1;
    // Plain colours for a build without the art.
    Color skin{1.f, 0.86f, 0.75f, 1}, top{0.95f, 0.95f, 0.95f, 1}, bottom{0.3f, 0.32f, 0.5f, 1};
};

// Hair colours for the light-grey hair sprites, trouser colours for the light-grey student legs.
constexpr std::array<Color, 5> kStudentHair = {Color{0.42f, 0.27f, 0.18f, 1}, Color{0.26f, 0.24f, 0.3f, 1},
                                               Color{0.62f, 0.36f, 0.2f, 1}, Color{0.98f, 0.82f, 0.45f, 1},
                                               Color{0.8f, 0.42f, 0.22f, 1}};
constexpr std::array<Color, 4> kTrousers = {Color{0.3f, 0.38f, 0.66f, 1}, Color{0.36f, 0.36f, 0.42f, 1},
                                            Color{0.66f, 0.58f, 0.4f, 1}, Color{0.3f, 0.5f, 0.4f, 1}};
constexpr std::array<Color, 5> kRivalHair = {Color{0.28f, 0.24f, 0.32f, 1}, Color{1.f, 0.6f, 0.78f, 1},
                                             Color{0.5f, 0.3f, 0.2f, 1}, Color{1.f, 0.86f, 0.5f, 1},
                                             Color{0.62f, 0.5f, 0.9f, 1}};

// Remainder that is never negative for a positive n, so it can index an array: Wrap(-1, 5) is (-1
// + 5) % 5 = 4, where plain % would give -1.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

// Depends on kind and variant alone, so it can be called again at any time with the same result.
// The names are string literals, so a pointer taken from the result stays valid after the struct
// is gone.
LookParts PartsOf(const PuppetLook& look) {
    LookParts p;
    const int v = look.variant;
    switch (look.kind) {
        case PuppetKind::Player:
            // Assigning the braced list replaces the whole struct and puts the members not listed
            // back to their defaults. Tints, colours and scale must therefore be set after it,
            // here and in the other cases.
            p = {"player_hair_back", "head_light", "face_girl", "player_hair", "player_torso", "player_arm", "player_leg"};
            p.top = {1, 0.62f, 0.76f, 1};
            p.bottom = {1, 0.37f, 0.43f, 1};
            break;
        // Different divisors let the traits vary separately. Variant 7 gives 7 % 3 = 1, tan skin;
        // 7 % 2 = 1, the b hair; 7 % 5 = 2, the third hair colour; and 7 / 2 = 3, the fourth
        // trouser colour.
        case PuppetKind::Student: {
            const bool tan = Wrap(v, 3) == 1;
            p = {nullptr, tan ? "head_tan" : "head_light", "face_boy", Wrap(v, 2) ? "student_hair_b" : "student_hair",
                 "student_torso", tan ? "student_arm_tan" : "student_arm", "student_leg"};
            p.hairTint = kStudentHair[static_cast<std::size_t>(Wrap(v, 5))];
            p.legTint = kTrousers[static_cast<std::size_t>(Wrap(v / 2, 4))];
            p.bottom = p.legTint;
            if (tan) p.skin = {0.85f, 0.6f, 0.42f, 1};
            break;
        }
        case PuppetKind::Rival: {
            // Rivals are tan by default and light for one variant in three, the reverse of the
            // students. Head, arm and leg must follow the same flag, or the skin would differ
            // between parts.
            const bool light = Wrap(v, 3) == 1;
            const bool tails = Wrap(v, 2) == 1;
            p = {tails ? "rival_hair_b_back" : "rival_hair_back", light ? "head_light" : "head_tan", "face_girl",
                 tails ? "rival_hair_b" : "rival_hair", "rival_torso", light ? "rival_arm_light" : "rival_arm",
                 light ? "rival_leg_light" : "rival_leg"};
            p.hairTint = kRivalHair[static_cast<std::size_t>(Wrap(v, 5))];
            p.top = {0.98f, 0.98f, 0.98f, 1};
            p.bottom = {0.23f, 0.29f, 0.55f, 1};
            if (!light) p.skin = {0.85f, 0.6f, 0.42f, 1};
            break;
        }
        case PuppetKind::MaleTeacher:
            p = {nullptr, "head_tan", "face_boy", "teacher_m_hair", "teacher_m_torso", "teacher_m_arm", "teacher_m_leg"};
            p.scale = 1.07f;
            p.skin = {0.85f, 0.6f, 0.42f, 1};
            p.top = {0.6f, 0.42f, 0.27f, 1};
            p.bottom = {0.29f, 0.27f, 0.32f, 1};
            break;
        case PuppetKind::FemaleTeacher:
            p = {nullptr, "head_light", "face_stern", "teacher_f_hair", "teacher_f_torso", "teacher_f_arm", "teacher_f_leg"};
            p.scale = 1.07f;
            p.top = {0.56f, 0.29f, 0.66f, 1};
            p.bottom = {0.29f, 0.16f, 0.36f, 1};
            break;
    }
    return p;
}

const char* FaceSprite(Face face, const char* own) {
    switch (face) {
        case Face::Own: return own;
        case Face::Blink: return "face_blink";
        case Face::Happy: return "face_happy";
        case Face::Charmed: return "face_charmed";
        case Face::Dazed: return "face_dazed";
    }
    return own;
}

// The offset is a fraction of a period, not seconds: 0.25 starts the wave at its peak.
float Wave(float seconds, float period, float offset = 0) { return std::sin(kTwoPi * (seconds / period + offset)); }
// Starts fast and slows to a stop: 0.5 gives 0.75. The clamp lets callers pass times beyond the
// end and get exactly 1.
float EaseOut(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return 1 - (1 - t) * (1 - t);
}

// Driven by the running clock instead of the time in the state, so moving between the poses built
// on it does not restart the breathing. The head takes 5.2 seconds a swing, two breaths of 2.6.
PuppetPose Idle(float clock) {
    PuppetPose p;
    p.breath = 1 + 0.014f * Wave(clock, 2.6f);
    p.armFront = 3 + 2.5f * Wave(clock, 2.6f, 0.1f);
    p.armBack = -3 - 2.5f * Wave(clock, 2.6f, 0.1f);
    p.headTurn = 1.5f * Wave(clock, 5.2f);
    return p;
}

// A walk or run cycle: legs and arms swing in opposition, the hips drop as the legs spread (so the
// feet stay on the floor) and rise as they pass.
PuppetPose Walk(float t, float period, float legSwing, float armSwing, float bob, float lean) {
    PuppetPose p;
    const float s = Wave(t, period);
    p.legFront = legSwing * s;
    p.legBack = -legSwing * s;
    p.armFront = -armSwing * s;
    p.armBack = armSwing * s;
    // How far a straight leg's foot rises when it swings out. At the run's full 38 degrees, 1.42 *
    // (1 - cos 38) is about 0.30 units, and the hips must drop by that much.
    const float spread = kLegLength * (1 - std::cos(legSwing * std::abs(s) * kDegrees));
    // The cosine runs twice per cycle because the legs pass each other twice. At t = 0 they are
    // together and the whole bob is added; at a quarter period they are widest, the bob is 0 and
    // just the drop is left.
    p.root.y = bob * (0.5f + 0.5f * std::cos(2 * kTwoPi * t / period)) - spread;
    p.torsoTurn = lean;
    p.headTurn = -lean * 0.5f;  // the head stays nearly level
    return p;
}

// Eyes shut for the first 0.13 seconds of each 3.7 on the puppet's clock.
bool Blinking(float clock) { return std::fmod(clock, 3.7f) < 0.13f; }

// Starts as a copy of b, so a field not mixed below, such as heartsRise, jumps straight to the new
// pose. A field added to PuppetPose needs a line here if it is to blend.
PuppetPose Lerp(const PuppetPose& a, const PuppetPose& b, float k) {
    auto mix = [k](float x, float y) { return x + (y - x) * k; };
    PuppetPose p = b;
    p.root = {mix(a.root.x, b.root.x), mix(a.root.y, b.root.y)};
    p.rootTurn = mix(a.rootTurn, b.rootTurn);
    p.torsoTurn = mix(a.torsoTurn, b.torsoTurn);
    p.breath = mix(a.breath, b.breath);
    p.headTurn = mix(a.headTurn, b.headTurn);
    p.armBack = mix(a.armBack, b.armBack);
    p.armFront = mix(a.armFront, b.armFront);
    p.legBack = mix(a.legBack, b.legBack);
    p.legFront = mix(a.legFront, b.legFront);
    p.stars = mix(a.stars, b.stars);
    p.hearts = mix(a.hearts, b.hearts);
    // A face cannot be mixed, so it switches at the middle. Pose passes an eased k, which reaches
    // 0.5 at about 29% of the blend time, or 0.044 seconds into a blend of 0.15.
    p.face = k < 0.5f ? a.face : b.face;
    return p;
}

// A sprite for a part: the atlas's, or without the art a plain box of the part's size whose pivot
// sits at the same joint, so the figure still moves right.
std::shared_ptr<engine::Sprite> PartSprite(const char* name, Vector2 plainSize, Vector2 plainPivot) {
    if (!name) return nullptr;
    if (auto s = ArtSprite(name)) return s;
    // Hair, face and effects have a zero plain size, so without the art they get no sprite and
    // Follow hides them.
    if (plainSize.x <= 0) return nullptr;
    // Left without a texture, which is how Dress tells a plain box from an atlas sprite when it
    // picks the colour.
    auto plain = std::make_shared<engine::Sprite>();
    plain->name = name;
    plain->size = plainSize;
    plain->pivot = plainPivot;
    return plain;
}

// A fully transparent sprite of the character's box: the character keeps its bounds (and so its
// visibility checks) while the puppet does the drawing.
std::shared_ptr<engine::Sprite> ClearBox(Vector2 size) {
    // One transparent pixel shared by all the clear boxes; the sprites are separate because each
    // has its own size.
    static const std::shared_ptr<engine::Texture> clear = engine::Texture::FromPixels(1, 1, {0, 0, 0, 0});
    auto s = std::make_shared<engine::Sprite>();
    s->name = "puppet_clear_box";
    s->texture = clear;
    s->region = {0, 0, 1, 1};
    s->size = size;
    return s;
}

// Band for the next puppet that is not the player. It runs from 1 to 5 and starts over, so the
// sixth such puppet shares a band with the first. Dress also takes the phase from it.
int nextBand = 1;

}  // namespace

PuppetLook PuppetLook::Named(PuppetKind kind, std::string_view name) {
    // FNV-1a: the same on every platform and run, unlike std::hash.
    uint32_t h = 2166136261u;
    // The cast matters because plain char is signed on some platforms, and a byte above 127 would
    // then hash differently there. The unsigned multiplication wraps at 32 bits, which the hash
    // relies on.
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return {kind, static_cast<int>(h % 997u)};
}

const std::array<const char*, 15>& PuppetStates() {
    static const std::array<const char*, 15> states = {"dungyen", "dicham",  "dinhanh", "chay",     "vacham_thua",
                                                       "dungday", "di_gameover", "quay_trai", "giua", "quay_phai",
                                                       "cuu_nv",  "thaygiao", "cogiao",  "dichuyen", "charmed"};
    return states;
}

namespace {

// The states posed here, told apart once when the state changes instead of by name every frame.
enum class Motion {
    // Must stay first: motion_ starts at 0, and Pose uses that value unchanged when the first
    // state it gets is an empty name.
    Stand,
    WalkSlow,
    WalkFast,
    Run,
    Walker,
    MaleTeacher,
    FemaleTeacher,
    WaveOff,
    Fall,
    LookLeft,
    LookMiddle,
    LookRight,
    HelpUp,
    Charmed
};

// Compares names one by one, so Pose calls it on a change of state and keeps the result. A name
// not in the table gives Stand, which is how "dungyen" and "dungday" get their pose.
Motion MotionOf(std::string_view state) {
    static constexpr std::pair<std::string_view, Motion> kMotions[] = {
        {"dicham", Motion::WalkSlow},
        {"dinhanh", Motion::WalkFast},
        {"chay", Motion::Run},
        {"dichuyen", Motion::Walker},
        {"thaygiao", Motion::MaleTeacher},
        {"cogiao", Motion::FemaleTeacher},
        {"di_gameover", Motion::WaveOff},
        {"vacham_thua", Motion::Fall},
        {"quay_trai", Motion::LookLeft},
        {"giua", Motion::LookMiddle},
        {"quay_phai", Motion::LookRight},
        {"cuu_nv", Motion::HelpUp},
        {"charmed", Motion::Charmed},
    };
    for (const auto& [name, motion] : kMotions)
        if (state == name) return motion;
    return Motion::Stand;
}

}  // namespace

// The bare target pose, with no blend and no object touched. It looks the name up on each call,
// unlike Pose.
PuppetPose Puppet::PoseFor(const std::string& state, float t, float clock, const PuppetLook& look) {
    return PoseOf(static_cast<int>(MotionOf(state)), t, clock, look);
}

// The motion travels as an int because the enum is known just in this source file, while the
// header declares the method. Strides and the fall run on t and so begin afresh with the state;
// breathing and blinking run on clock.
PuppetPose Puppet::PoseOf(int motion, float t, float clock, const PuppetLook& look) {
    const Motion m = static_cast<Motion>(motion);
    PuppetPose p;
    // Cleared by motions that choose their own face. The fall needs it too, since it still shows
    // the own face for its first 0.08 seconds and could blink there.
    bool blinks = true;
    if (m == Motion::WalkSlow) {
        p = Walk(t, 1.0f, 16, 14, 0.04f, 0);
    } else if (m == Motion::WalkFast) {
        p = Walk(t, 0.6f, 26, 26, 0.07f, -3);
    } else if (m == Motion::Run) {
        p = Walk(t, 0.42f, 38, 55, 0.12f, -9);
    } else if (m == Motion::Walker) {
        p = Walk(t, 0.85f, 20, 18, 0.05f, 0);
    } else if (m == Motion::MaleTeacher) {
        p = Walk(t, 1.0f, 16, 10, 0.04f, 0);
    } else if (m == Motion::FemaleTeacher) {
        p = Walk(t, 0.62f, 22, 20, 0.05f, -3);
    } else if (m == Motion::WaveOff) {
        // Walking off, waving goodbye.
        p = Walk(t, 0.9f, 18, 14, 0.05f, 0);
        // Replaces the arm swing Walk has just set, so it has to come after it. The arm waves
        // between 132 and 168 degrees.
        p.armFront = 150 + 18 * Wave(t, 0.5f);
    } else if (m == Motion::Fall) {
        // Knocked flat on the back, then lying dazed with stars.
        const float k = EaseOut(t / 0.35f);
        // A small wobble after landing. Its sine is 0 at 0.35 seconds, so it joins the fall
        // without a jump, and the exponential soon damps it away.
        const float settle = t > 0.35f ? 4 * std::sin((t - 0.35f) * 18) * std::exp(-(t - 0.35f) * 6) : 0;
        p.rootTurn = 84 * k + settle;
        // The turn is about the feet and lays the 4-unit body out behind them. Moving the rig 2
        // units forward puts its middle back near the character's own position.
        p.root = {2.0f * k, 0.3f * k};
        p.legFront = 28 * k;
        p.legBack = 8 * k;
        p.armFront = 130 * k;
        p.armBack = 70 * k;
        p.face = t > 0.08f ? Face::Dazed : Face::Own;
        // Stars appear after the landing and are fully visible at 0.55 seconds.
        p.stars = t > 0.35f ? std::min(1.f, (t - 0.35f) / 0.2f) : 0;
        blinks = false;
    } else if (m == Motion::LookLeft) {
        p = Idle(clock);
        p.headTurn = 14;
        p.torsoTurn = 3;
        p.armFront = 145;
    } else if (m == Motion::LookMiddle) {
        p = Idle(clock);
        p.armFront = 90;
    } else if (m == Motion::LookRight) {
        p = Idle(clock);
        p.headTurn = -10;
        p.armFront = 40;
    } else if (m == Motion::HelpUp) {
        // Offering a hand to help the character up.
        p = Idle(clock);
        p.torsoTurn = -10;
        p.headTurn = 4;
        p.armFront = 75 + 6 * Wave(t, 0.8f);
        p.armBack = 10;
        p.face = Face::Happy;
        blinks = false;
    } else if (m == Motion::Charmed) {
        // Hands together in front, heart eyes, hopping on the spot.
        p.armFront = 38 + 4 * Wave(clock, 0.8f);
        p.armBack = 48 + 4 * Wave(clock, 0.8f);
        p.rootTurn = 3 * Wave(clock, 1.6f);
        // The absolute value makes two hops out of each 0.8-second wave and keeps the feet from
        // sinking below the floor.
        p.root.y = 0.08f * std::abs(Wave(clock, 0.8f));
        p.headTurn = 6 * Wave(clock, 1.6f, 0.25f);
        p.face = Face::Charmed;
        p.hearts = 1;
        p.heartsRise = std::fmod(clock, 1.6f) / 1.6f;
        blinks = false;
    } else {
        // "dungyen", "dungday" (its long blend is the getting up) and any state not drawn here.
        p = Idle(clock);
    }
    // The female teacher keeps a hand behind her back, strict as ever.
    if (look.kind == PuppetKind::FemaleTeacher && p.rootTurn == 0) p.armBack = -35 + 0.2f * p.armBack;
    // Comes last so that it sees the final face; a blink replaces the own face and no other.
    if (blinks && p.face == Face::Own && Blinking(clock)) p.face = Face::Blink;
    return p;
}

// Called with the state's name and its age, by the animator's hook or by LateUpdate. A change of
// name starts a new blend; while the name stays the same, from_ is left alone and the blend
// advances with secondsInState.
void Puppet::Pose(const std::string& state, float secondsInState) {
    if (state != state_) {
        // Blend from wherever the figure is, so switching states never snaps a limb.
        from_ = current_;
        state_ = state;
        // Getting up is nothing but this longer blend from the lying pose to standing. From 84
        // degrees, after 0.25 of the 0.5 seconds the eased factor is 0.75, which leaves 21 degrees
        // to go.
        blendTime_ = state == "dungday" ? 0.5f : 0.15f;
        motion_ = static_cast<int>(MotionOf(state));
    }
    const float clock = static_cast<float>(engine::Time::time) + phase_;
    PuppetPose target = PoseOf(motion_, secondsInState, clock, look);
    const float k = blendTime_ > 0 ? std::clamp(secondsInState / blendTime_, 0.f, 1.f) : 1.f;
    current_ = k < 1 ? Lerp(from_, target, EaseOut(k)) : target;
    Apply(current_);
}

void Puppet::Apply(const PuppetPose& pose) {
    GameObject* rig = rig_.get();
    if (!rig) return;
    engine::Transform& r = rig->transform();
    // The rig's scale acts on its children but not on its own position, so the pose's offset is
    // scaled here. At scale 0.5 a drop of 0.3 moves the rig by 0.15.
    r.localPosition = rigRest_ + Vector3{pose.root.x * scale_, pose.root.y * scale_, 0};
    r.localRotation = pose.rootTurn;

    auto turn = [this](Part part, float degrees) {
        if (GameObject* go = parts_[part].object.get()) go->transform().localRotation = degrees;
    };
    turn(Torso, pose.torsoTurn);
    turn(Head, pose.headTurn);
    turn(ArmBack, pose.armBack);
    turn(ArmFront, pose.armFront);
    turn(LegBack, pose.legBack);
    turn(LegFront, pose.legFront);
    // Head and arms are children of the torso, so they ride up and down with the breath.
    if (GameObject* torso = parts_[Torso].object.get()) torso->transform().localScale = {1, pose.breath, 1};

    if (auto* face = parts_[FaceLayer].renderer.get()) {
        // The look's own face, worked out again only when the look changes.
        if (!faceOf_ || faceLook_.kind != look.kind || faceLook_.variant != look.variant) {
            // Remembered so that PartsOf does not run every frame. A later change of look reaches
            // the own face this way; the sprites of the other parts are chosen once, in Dress.
            faceLook_ = look;
            faceOf_ = PartsOf(look).face;
        }
        const char* name = FaceSprite(pose.face, faceOf_);
        // Looks the sprite up just when the name differs from the one shown. If the art has no
        // such face, the current one stays.
        if (!face->sprite || face->sprite->name != name)
            if (auto s = ArtSprite(name)) face->sprite = s;
    }

    // The stars stay level whatever the body does, and seem to circle as their width swings.
    if (GameObject* stars = parts_[Stars].object.get()) {
        // The stars inherit the turns of rig, torso and head, so the negative sum cancels them.
        // Lying at 84 degrees with torso and head straight, they are turned by -84.
        stars->transform().localRotation = -(pose.rootTurn + pose.torsoTurn + pose.headTurn);
        const float clock = static_cast<float>(engine::Time::time) + phase_;
        // The width goes between 0.6 and 1.5 and does not reach zero, so the stars stay visible
        // throughout.
        stars->transform().localScale = {1.5f * (0.4f + 0.6f * std::abs(std::cos(clock * 4))), 1.5f, 1};
    }
    // Stored here and not yet drawn; Follow turns it into colour and visibility.
    parts_[Stars].alpha = pose.stars;
    if (GameObject* hearts = parts_[Hearts].object.get())
        hearts->transform().localPosition = parts_[Hearts].rest + Vector3{0, 0.7f * pose.heartsRise, 0};
    // The hearts jump back to the bottom when their rise starts over. The sine is 0 at both ends
    // and 1 in the middle, so they are invisible at the jump.
    parts_[Hearts].alpha = pose.hearts * std::sin(std::numbers::pi_v<float> * std::clamp(pose.heartsRise, 0.f, 1.f));
}

void Puppet::Follow() {
    engine::SpriteRenderer* body = body_.get();
    // A puppet without a body renderer, as BuildPuppet makes it, counts as visible and untinted.
    const bool visible = !body || body->enabled();
    const Color tint = body ? body->color : Color::White();
    for (Slot& slot : parts_) {
        engine::SpriteRenderer* r = slot.renderer.get();
        if (!r) continue;
        // A part can be missing its sprite or faded out while the character is visible, so all
        // three conditions must hold.
        const bool show = visible && slot.alpha > 0.001f && r->sprite != nullptr;
        // The renderer is switched on a change alone. Dress sets shown to true to match the
        // renderer it has just added; starting it at false would leave hidden parts drawn.
        if (show != slot.shown) {
            r->SetEnabled(show);
            slot.shown = show;
        }
        // The colours multiply, so fades add up: hearts at alpha 0.5 on a body at 0.5 are drawn at
        // 0.25.
        r->color = {slot.tint.r * tint.r, slot.tint.g * tint.g, slot.tint.b * tint.b, slot.tint.a * tint.a * slot.alpha};
    }
}

void Puppet::LateUpdate() {
    // With an animator the hook does the posing, and doing it here as well would mix two clocks.
    // Follow comes after, so it uses the alphas just set.
    if (!animator_) {
        ownClock_ += engine::Time::deltaTime;
        Pose(idleState, ownClock_);
    }
    Follow();
}

// Creates the rig and its parts; look must already be set, because sprites, colours and band are
// chosen from it here. It poses nothing, so both builders call Pose afterwards.
void Puppet::Dress(Vector3 feet, float scale, engine::SpriteRenderer* body) {
    body_ = body;
    scale_ = scale;
    rigRest_ = feet;
    // Read before nextBand moves on, so neighbours are 1.37 seconds apart. The player takes a
    // phase too but does not use up a band.
    phase_ = 1.37f * static_cast<float>(nextBand);
    const LookParts parts = PartsOf(look);

    GameObject* rig = GameObject::Create("figure", &transform());
    rig->transform().localPosition = feet;
    rig->transform().localScale = {scale, scale, 1};
    rig_ = rig;

    const std::string layer = body ? body->sortingLayerName : std::string("Default");
    int band = 0;
    if (look.kind != PuppetKind::Player) {
        band = nextBand;
        // Steps through 1 to 5: after 5, 5 % 5 + 1 gives 1 again, and 0 stays with the player.
        nextBand = nextBand % (kBands - 1) + 1;
    }
    // A body at order 20 in band 2 starts at 20 + 2 * 10 = 40, and its parts take 40 to 49.
    const int base = (body ? body->sortingOrder : 0) + band * kOrdersPerPuppet;

    struct PartPlan {
        Part part;
        const char* name;
        Part parent;  // kPartCount: the rig itself
        Vector3 at;
        const char* sprite;
        Vector2 plainSize, plainPivot;
        Color plainColor, tint;
    };
    const Color white = Color::White();
    // Parents before children, so each part's parent exists when it is made.
    const std::array<PartPlan, kPartCount> plans = {{
        {Torso, "torso", kPartCount, kHip, parts.torso, {0.95f, 1.3f}, {0.5f, 0.f}, parts.top, white},
        {Head, "head", Torso, kNeck, parts.head, {1.2f, 1.25f}, {0.5f, 0.f}, parts.skin, white},
        {HairBack, "hair_back", Head, {}, parts.hairBack, {}, {}, white, parts.hairTint},
        {FaceLayer, "face", Head, {}, parts.face, {}, {}, white, white},
        {Hair, "hair", Head, {}, parts.hair, {}, {}, white, parts.hairTint},
        {ArmBack, "arm_back", Torso, kShoulderBack, parts.arm, {0.2f, 1.2f}, {0.5f, 0.92f}, parts.top, white},
        {ArmFront, "arm_front", Torso, kShoulderFront, parts.arm, {0.2f, 1.2f}, {0.5f, 0.92f}, parts.top, white},
        {LegBack, "leg_back", kPartCount, kHipBack, parts.leg, {0.3f, 1.45f}, {0.5f, 0.98f}, parts.bottom,
         parts.legTint},
        {LegFront, "leg_front", kPartCount, kHipFront, parts.leg, {0.3f, 1.45f}, {0.5f, 0.98f}, parts.bottom,
         parts.legTint},
        {Stars, "stars", Head, kStarsOverHead, sprites::kDizzyStars, {}, {}, white, white},
        {Hearts, "hearts", kPartCount, kHeartsOverHead, sprites::kCharmHearts, {}, {}, white, white},
    }};
    for (const PartPlan& plan : plans) {
        // kPartCount stands for the rig and is not a valid index into parts_, so it is tested
        // before the lookup.
        engine::Transform* parent = plan.parent == kPartCount ? &rig->transform()
                                                              : &parts_[plan.parent].object->transform();
        GameObject* go = GameObject::Create(plan.name, parent);
        go->transform().localPosition = plan.at;
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sortingLayerName = layer;
        r->sortingOrder = base + kOrder[plan.part];
        r->sprite = PartSprite(plan.sprite, plan.plainSize, plan.plainPivot);
        const bool plain = r->sprite && !r->sprite->texture;
        Slot& slot = parts_[plan.part];
        slot.object = go;
        slot.renderer = r;
        slot.rest = plan.at;
        // A plain box shows its flat colour directly; an atlas sprite has its own colours and is
        // multiplied by the tint.
        slot.tint = plain ? plan.plainColor : plan.tint;
        // Effects begin invisible and wait for a pose to raise their alpha.
        slot.alpha = (plan.part == Stars || plan.part == Hearts) ? 0.f : 1.f;
        slot.shown = true;
    }
    // Hides the parts without a sprite and the effects at once, before the first LateUpdate.
    Follow();
}

engine::GameObject* BuildPuppet(engine::Transform* parent, PuppetLook look, const std::string& state) {
    GameObject* host = GameObject::Create("puppet", parent);
    auto* anim = host->AddComponent<engine::Animator>();
    anim->AddState(state, 1, true);
    for (const char* s : PuppetStates()) anim->AddState(s, 1, std::string(s) != "vacham_thua");
    auto* puppet = host->AddComponent<Puppet>();
    puppet->look = look;
    puppet->idleState = state;
    puppet->animator_ = anim;
    const float scale = PartsOf(look).scale;
    // The feet sit 2 units below the origin at any scale, so larger figures grow upwards: a
    // teacher at 1.07 reaches from -2 to 2.28.
    puppet->Dress({0, -kRigHeight / 2, 0}, scale, nullptr);
    // The hook holds a Ref and tests it, so a call that finds no puppet does nothing.
    anim->SetPoseHook([ref = engine::Ref<Puppet>(puppet)](const std::string& s, float t) {
        if (ref) ref->Pose(s, t);
    });
    // At 0 seconds the blend factor is 0, so this shows the upright default pose; the figure eases
    // into the state over the following calls.
    puppet->Pose(state, 0);
    return host;
}

Puppet* AttachPuppet(engine::GameObject* body, PuppetLook look, const std::string& state) {
    if (!body || !LoadArt()) return nullptr;
    // An existing puppet is returned as it is, and the look and state passed in are ignored.
    if (auto* dressed = body->GetComponent<Puppet>()) return dressed;  // dressing twice would draw two figures
    auto* renderer = body->GetComponent<engine::SpriteRenderer>();
    Vector2 box{1.8f, kRigHeight};
    if (renderer) {
        if (renderer->sprite) box = renderer->sprite->size;
        else box = renderer->size;
    }
    // The height sets the figure's scale, and zero would flatten it. Written as a negated test so
    // that NaN is caught too. A box 2 units high gives scale 0.5 with the feet at -1.
    if (!(box.y > 0)) box.y = kRigHeight;
    auto* anim = body->GetComponent<engine::Animator>();
    if (!anim) {
        anim = body->AddComponent<engine::Animator>();
        anim->AddState(state, 1, state != "vacham_thua");
    }
    auto* puppet = body->AddComponent<Puppet>();
    puppet->look = look;
    puppet->animator_ = anim;
    // The figure fills the placeholder's box: its feet on the box's bottom, as tall as the box.
    puppet->Dress({0, -box.y / 2, 0}, box.y / kRigHeight, renderer);
    if (renderer) {
        // Has the same size as the sprite or box it replaces, which was read above before the
        // change.
        renderer->sprite = ClearBox(box);
        // Follow multiplies the body's colour into each part, so the placeholder's own colour must
        // go or it would stain the figure. The alpha stays, which keeps a fade already under way.
        renderer->color = {1, 1, 1, renderer->color.a};
    }
    anim->SetPoseHook([ref = engine::Ref<Puppet>(puppet)](const std::string& s, float t) {
        if (ref) ref->Pose(s, t);
    });
    // The animator may have been in its state for a while. Passing its real time lets a state
    // older than the blend appear in full at once.
    puppet->Pose(anim->currentState(), anim->timeInState());
    return puppet;
}

}  // namespace game
