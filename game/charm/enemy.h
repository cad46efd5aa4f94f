#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Prefab.h"
#include "engine/routine/Routine.h"

namespace game {

class time_click;

// A charm target, on a carrier's child "vung_quyenru": pressing and holding it charms the carrier
// (a walking student, or the male teacher "Thaygiao"). Rivals on screen at the press turn the hold
// into a tapping contest run by the meter on "set"/"quyenru". A flirt ends in die (won), thua (lost)
// or StopFlirt (broken off).
class enemy : public engine::Behaviour {
public:
    static inline bool xxx = false;     // a contest is running: no target takes a press
    static inline int numChieu = 0;     // rivals in the current contest
    static inline bool nvLose = false;  // the character is down after a lost contest

    engine::Ref<engine::GameObject> nhanvat;    // the player object (tag "Player")
    engine::Ref<engine::GameObject> nv;         // its body "nv"
    engine::Ref<engine::GameObject> nhacthua;   // "nv"/"nhac_thua"
    engine::Ref<engine::GameObject> nhacthang;  // "nv"/"nhac_thang"
    engine::Ref<engine::GameObject> line;       // "nv"/"line", the player's beam
    engine::Ref<engine::GameObject> toehong;    // "nv"/"toe_hong"

private:
    // Spent: a result has been decided for this target; keeps a second one from running.
    bool aaa = false;

public:
    bool kiemtra_thoigian_click = false;  // an uncontested hold on this target is being timed
    engine::Prefab pref;                  // the follower copied into the player's row on a win
    bool checkgirls = false;              // kept for scenes that set it; unused
    std::vector<engine::Ref<engine::GameObject>> listGirls;  // every object tagged "girls"

private:
    engine::Ref<engine::GameObject> dich1;  // the first rival that joined a contest here

public:
    engine::Ref<engine::GameObject> traitim_scale;  // "set"/"tim"/"day", the heart's fill
    engine::Ref<engine::GameObject> gv;             // kept for scenes that set it; unused
    float scale_new = 0;                            // the fill's height; never reset

    // The uncontested hold lasts this long at the start of the program and after every result.
    static constexpr float kHoldSeconds = 1;
    // Rivals joining make it a contest of this length.
    static constexpr float kContestSeconds = 3;
    // The heart fill grows this much per second of holding, until it passes kFillTop.
    static constexpr float kFillRate = 0.55f;
    static constexpr float kFillTop = 0.55f;
    static constexpr float kFillWidth = 0.52f;
    // A released or broken-off walker goes on at this speed.
    static constexpr int kReleasedSpeed = 3;
    // Followers rest this far apart in the row behind the character.
    static constexpr float kFollowerSpacing = 3;
    static constexpr float kStandUpAfter = 2;
    // A win pays this much times the floor multiplier's whole part.
    static constexpr int kWinScore = 30;
    // What a win pays on the floor the character is on now; the pop-up shows it.
    static int WinPoints();
    // The win's timeline: the follower appears, moves into the row, takes its slot; the carrier goes.
    static constexpr float kFollowerAfter = 0.5f;
    static constexpr float kFollowerMoveSeconds = 0.8f;
    static constexpr float kFollowerSettleAfter = 1;
    static constexpr float kCarrierGoesAfter = 5;

    void Start() override;
    void Update() override;
    void OnMouseDown() override;
    void OnMouseUp() override;

    // Won: the carrier is charmed, the rivals that joined leave, a follower joins the row.
    void die();
    // Lost a contest: a heart goes and the character falls, standing up 2 s later if the game goes on.
    void thua();
    // Broken off without a result: the female teacher's strike, the clock or the hearts running out.
    void StopFlirt();

    // The character carrying this target, and whether it is the male teacher.
    engine::GameObject* Carrier() const;
    bool CarriedByTeacher() const;
    // Whether a press on this target now would be taken: not during a contest, nor while the
    // character is down, struck or walking to a stair. The one rule for the press and the bubble.
    bool TakesPress() const;
    // Whether a result has been decided for this target since it was last freed.
    bool spent() const { return aaa; }
    // The rival that opened the current contest here, if any.
    engine::GameObject* firstRival() const { return dich1.get(); }
    // The parts a target shows and hides: "set" (glows, heart and meter together), "set"/"tim" and
    // its fill "day", the glows "set_hong" and "set_vang", the meter "quyenru" and its bar.
    enum class Piece { Set, Heart, HeartFill, PinkGlow, GoldGlow, Meter, MeterBar, kCount };
    // The object at the piece's path under this target, as Transform::Find finds it.
    engine::GameObject* Part(Piece piece) const;

private:
    void checkGirl();
    void dunglen();
    engine::Routine changePos();

    void LookToward(engine::Vector3 screenPoint);
    void SetCarrierAnimator(bool on);
    void ReleaseCarrier();
    void ReleaseRivals();
    // Returns the meter's object ("set"/"quyenru"), if there is one.
    engine::GameObject* ResetMeter();
    void HidePlayerBeam();
    void PauseBeamSound();
    // Parts found once and kept: a kept part counts while it lives, its ancestry still spells its
    // path up to this object and at every level it is the first child of its name (the one a
    // search by path would take); otherwise it is looked up again.
    mutable std::array<engine::Ref<engine::GameObject>, static_cast<std::size_t>(Piece::kCount)> parts_;
    // The rival list as last made, and the hierarchy version it was made at.
    std::vector<engine::GameObject*> girlsAnswer_;
    uint64_t girlsVersion_ = 0;
    bool girlsKept_ = false;
    void RefreshRivals();
    void Show(Piece piece, bool shown) const;
    time_click* Meter() const;

    friend struct GameStateAccess;
    static inline float timeCount = kHoldSeconds;
};

}  // namespace game
