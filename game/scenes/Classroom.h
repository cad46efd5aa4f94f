#pragma once
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/GameObject.h"
#include "engine/object/Prefab.h"
#include "game/art/Puppet.h"
#include "game/core/load_nhanvat.h"

namespace game {

// Every character's body (the player's, the walkers', the teachers'), in world units: the camera
// shows 20 units of height. Its origin is its middle, so the head's top is kBodySize.y / 2 up.
inline constexpr engine::Vector2 kBodySize{1.8f, 4.0f};

// The people of a corridor: students with charm zones, rivals, the two teachers and the "le"
// triggers that pop a carrier's points. Placeholder looks (plain rectangles) until the art lands;
// the names, child paths, tags, colliders and animator states are the ones the components rely on.

struct WalkerLook {
    int speed = 2;       // dichuyen.Speed, world units per second
    float facing = 1;    // 1 faces right, -1 left
};

// A student carrying a charm zone "vung_quyenru" (with "set"/"tim"/"day", "set"/"set_hong",
// "set"/"set_vang", "set"/"quyenru"/"quyrnru_1"), plus "bong", "die", "tim_roi" and a score pop-up.
engine::Prefab StudentPrefab(std::string name, WalkerLook look = {});
// A rival tagged "girls" with its beam "line1" (tia_set, looping sound) and glow "toe".
engine::Prefab RivalPrefab(std::string name, WalkerLook look = {});
// A spawner at world `position` keeping one copy of `walker` alive below it; the first copy is
// already there when this returns.
engine::GameObject* BuildSpawner(std::string name, engine::Prefab walker, engine::Transform* parent,
                                 engine::Vector3 position);

struct MaleTeacherSetup {
    float x = 0;                // world x on the corridor
    float speed = 2;            // thaygiao.Speed
    float facing = 1;
    bool hadTarget = false;     // walk to targetX and wait there for the character's rescue
    float targetX = 0;
};
// "Thaygiao": thaygiao, animator states "thaygiao" and "cuu_nv", a trigger for the rescue contact,
// "cuu" (sound), "bong", "die", "tim_roi", his own pop-up and charm zone. The zone starts hidden
// while he is still to rescue the character, since the rescue is what shows it.
engine::GameObject* BuildMaleTeacher(engine::Transform* parent, float floorY, const MaleTeacherSetup& setup = {});

struct FemaleTeacherSetup {
    float x = -40;
    float speed = 5;            // cogiao.Speed
    float facing = 1;
    bool hadTarget = false;     // true keeps her standing
};
// "Cogiao": cogiao with the trigger collider whose touch costs the player a heart.
engine::GameObject* BuildFemaleTeacher(engine::Transform* parent, float floorY, const FemaleTeacherSetup& setup = {});

// A short-lived trigger tagged "le" at `localPosition`: it touches only while it appears, so the
// pop-up of the carrier it belongs to shows and a passer-by's does not.
engine::GameObject* BuildPopupTrigger(engine::Transform* parent, engine::Vector3 localPosition);

// The figure that joins the player's row after a win (the charm target's `pref`): the one who was
// won, by its kind and name (see PuppetLook::Named), or a student.
engine::Prefab FollowerPrefab();
engine::Prefab FollowerPrefab(PuppetKind kind, std::string wonFrom);

struct Corridor {
    float y = 0;           // world y the characters stand on
    float xMin = -load_nhanvat::kCorridorEnd;  // the corridor's ends; walkers keep 10 units inside them
    float xMax = load_nhanvat::kCorridorEnd;
};

struct ClassroomOptions {
    bool maleTeacher = true;
    bool femaleTeacher = true;
    int firstNumber = 1;   // numbering of the spawners' names, so several floors stay distinct
    MaleTeacherSetup him;  // his start (x kept inside the corridor), speed and walk to a point
    std::string namedRival;  // when set, the name of the floor's middle rival instead of "girl_N"
};

struct ClassroomCast {
    std::vector<engine::GameObject*> studentSpawners;
    std::vector<engine::GameObject*> rivalSpawners;
    engine::GameObject* maleTeacher = nullptr;
    engine::GameObject* femaleTeacher = nullptr;
};

// Fills one corridor below `floor` (a floor object, or null for the scene root): students and
// rivals under spawners spread along it, and the teachers. Call once per floor.
ClassroomCast PopulateClassroom(engine::Transform* floor, const Corridor& corridor, const ClassroomOptions& options = {});

}  // namespace game
