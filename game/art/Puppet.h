#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"

namespace engine {
class Animator;
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

// The people of the game drawn as puppets: sprite parts (hair behind, arms, legs, torso, head,
// face, hair) on joints, posed every frame from the animator state the game plays. Parts live
// under one rig object, so the character's own transform (position, and the x scale of ±1 that
// is its facing) is never touched and mirroring flips the whole figure.

enum class PuppetKind { Player, Student, Rival, MaleTeacher, FemaleTeacher };

struct PuppetLook {
    PuppetKind kind = PuppetKind::Student;
    // Students and rivals: picks the hair style, hair colour, skin and (students) trousers, so a
    // corridor of walkers shows different people. Any integer; other kinds ignore it.
    int variant = 0;
    PuppetLook(PuppetKind k = PuppetKind::Student, int v = 0) : kind(k), variant(v) {}
    // The same look for every copy of a character of that name (a respawned "hocsinh_3" comes
    // back as the same boy), different looks for different names.
    static PuppetLook Named(PuppetKind kind, std::string_view name);
};

// What the puppet shows for a state: joint angles in degrees (counter-clockwise, as the character
// faces right), the rig's offset and turn, and which face and effects show.
struct PuppetPose {
    engine::Vector2 root{};    // the rig's offset from its rest place (feet on the floor)
    float rootTurn = 0;        // the whole figure turns about its feet (a fall)
    float torsoTurn = 0;       // leaning: negative leans forward
    float breath = 1;          // the torso's height factor
    float headTurn = 0;
    float armBack = 0, armFront = 0;  // 0 hangs down, 90 points forward
    float legBack = 0, legFront = 0;  // positive swings forward
    enum class Face { Own, Blink, Happy, Charmed, Dazed } face = Face::Own;
    float stars = 0;           // alpha of the dizzy stars
    float hearts = 0;          // alpha of the rising hearts
    float heartsRise = 0;      // 0..1 of their rise
};

// On the character's object: poses the parts from its animator (through the animator's pose
// hook), or from `idleState` when the object has no animator. Each frame it also makes the parts
// follow the character's own sprite renderer: hidden while that renderer is switched off, tinted
// and faded with its colour, so game code that hides or fades the character keeps working.
class Puppet : public engine::Behaviour {
public:
    PuppetLook look;
    std::string idleState = "dungyen";

    // The pose for `state` at `seconds` into it (`clock` drives breathing and blinking). Unknown
    // states stand idle.
    static PuppetPose PoseFor(const std::string& state, float seconds, float clock, const PuppetLook& look);
    // Applies the pose of `state` (with a short blend from the previous state's pose).
    void Pose(const std::string& state, float secondsInState);
    const std::string& posedState() const { return state_; }

    // The rig object and its parts, for tests and for scenes that add their own pieces.
    enum Part { HairBack, ArmBack, LegBack, LegFront, Torso, Head, FaceLayer, Hair, ArmFront, Stars, Hearts, kPartCount };
    engine::GameObject* rig() const { return rig_.get(); }
    engine::GameObject* part(Part p) const { return parts_[p].object.get(); }

    void LateUpdate() override;

private:
    friend engine::GameObject* BuildPuppet(engine::Transform*, PuppetLook, const std::string&);
    friend Puppet* AttachPuppet(engine::GameObject*, PuppetLook, const std::string&);
    // Makes the rig below `host` with its feet at `feet` (host space), `scale` times the natural size.
    void Dress(engine::Vector3 feet, float scale, engine::SpriteRenderer* body);
    struct Slot {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::SpriteRenderer> renderer;
        engine::Vector3 rest{};
        engine::Color tint = engine::Color::White();
        float alpha = 1;    // set by the pose (effects), on top of the tint
        bool shown = true;  // the last visibility handed to the renderer
    };
    static PuppetPose PoseOf(int motion, float seconds, float clock, const PuppetLook& look);
    void Apply(const PuppetPose& pose);
    void Follow();  // visibility and colour from the character's renderer

    engine::Ref<engine::GameObject> rig_;
    engine::Ref<engine::SpriteRenderer> body_;  // the character's own renderer, or none
    engine::Ref<engine::Animator> animator_;
    std::array<Slot, kPartCount> parts_{};
    std::string state_;
    int motion_ = 0;  // what state_ poses, told once per change of state
    // The look whose own face faceOf_ names.
    PuppetLook faceLook_{};
    const char* faceOf_ = nullptr;
    PuppetPose current_{}, from_{};
    float blend_ = 1, blendTime_ = 0.15f;
    float ownClock_ = 0;
    float phase_ = 0;  // so a corridor of puppets does not breathe and blink in step
    float scale_ = 1;
    engine::Vector3 rigRest_{};  // where the rig stands on its character (its feet)
};

// A new object "puppet" below `parent` with its own animator (entry state `state`) and the parts
// on its child "figure", the feet 2 units below the parent's origin as the game's 4-unit
// characters stand. Works without the art too: the parts are then plain coloured shapes.
engine::GameObject* BuildPuppet(engine::Transform* parent, PuppetLook look, const std::string& state = "dungyen");

// Dresses an existing character `body` (e.g. "nv", a walker, a teacher) as a puppet: the parts go
// on a child "figure" standing at the bottom of the body's sprite box and as tall as it, on the
// box's sorting layer, and the pose hook goes on the body's animator (one is added if it has
// none, starting in `state`: "charmed" dresses a "die" look). Call it after the body's renderer
// and animator are made. The body's own renderer turns invisible but keeps its box, so visibility
// checks and colliders stay as they were. Returns null and changes nothing when the art is
// missing, so the placeholder stays; a body already dressed keeps its puppet.
Puppet* AttachPuppet(engine::GameObject* body, PuppetLook look, const std::string& state = "dungyen");

// The states a puppet poses (every other state stands): "dungyen", "dicham", "dinhanh", "chay",
// "vacham_thua", "dungday", "di_gameover", "quay_trai", "giua", "quay_phai", "cuu_nv",
// "thaygiao", "cogiao", "dichuyen", and "charmed" (hands clasped, heart eyes: for a "die" look).
const std::array<const char*, 15>& PuppetStates();

}  // namespace game
