#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "game/core/load_nhanvat.h"

namespace engine {
class Animator;
}

namespace game {

// A stair: a press walks the character toward it and, a second later, moves it to another floor.
// The object's name says which stair it is ("len", "len_1", "len_2" up; "xuong_1", "xuong_2",
// "xuong_3" down). On an object named "play" it is a button that opens the scene "santruong".
class len_xuong : public engine::Behaviour {
public:
    static inline bool kt_dicham = false;

    engine::Ref<engine::GameObject> nhanvat1;  // the player object "nhanvat"; found on the first frame

    static constexpr float kFloorChangeDelay = 1;
    // Arriving from a corridor end puts the character at the matching end of the new floor.
    static constexpr float kCorridorEndZone = 50;
    static constexpr float kArrivalX = load_nhanvat::kCorridorEnd;
    static constexpr float kHintDelay = 5;
    static constexpr float kHintSeconds = 8;
    static constexpr const char* kPlayName = "play";
    static constexpr const char* kPlayScene = "santruong";

    void Start() override;
    void OnMouseDown() override;
    // The floor change, a second after the press.
    void chamtre();

private:
    void ScheduleFloorHint(int item, const char* key);

    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> Player;
};

}  // namespace game
