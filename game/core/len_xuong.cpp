/*
 * Handles a press on a stair in two stages. OnMouseDown starts the automatic walk through click's
 * static flags and target; the delayed chamtre then looks the object's name up in kStairs, sets
 * the factors on lentim, switches the floor objects, moves the player and may schedule a hint on
 * GameManager. An object named kPlayName skips the walk and loads a scene instead.
 */
#include "game/core/len_xuong.h"

#include <array>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/store/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/click.h"
#include "game/core/lentim.h"
#include "game/ui/TaskUtil.h"

namespace game {

namespace {

struct Stair {
    const char* name;
    float isHard;
    // Multiplies the points of each heart picked up from then on.
    float Xscore;
    const char* shown;
    const char* hidden;
    bool showFirst;      // show the new floor before hiding the old one
    int floorsAncestor;  // how many levels up the floors "1" to "4" are found
    // Item 0 is the hint TimePlay shows itself, so 0 is free to mean none here.
    int hintItem;        // the item of GameManager::lstTxtFloor; 0 for none
    const char* hintKey;
};

// A floor has the same factors from either direction: "2" gets 1.1 and 1.2 through both "len" and
// "xuong_2". Keep such pairs equal when changing one.
constexpr std::array<Stair, 6> kStairs = {{
    {"len", 1.1f, 1.2f, "2", "1", true, 3, 1, "TutFloor1"},
    {"len_1", 1.2f, 1.4f, "3", "2", false, 3, 2, "TutFloor2"},
    {"len_2", 1.5f, 2.0f, "4", "3", true, 3, 3, "TutFloor3"},
    {"xuong_1", 1.0f, 1.0f, "1", "2", false, 4, 0, nullptr},
    {"xuong_2", 1.1f, 1.2f, "2", "3", false, 4, 0, nullptr},
    {"xuong_3", 1.2f, 1.4f, "3", "4", false, 3, 0, nullptr},
}};

const Stair* FindStair(const std::string& name) {
    for (const Stair& s : kStairs)
        if (name == s.name) return &s;
    return nullptr;
}

// Gives null when the hierarchy has fewer levels than asked; SetFloorShown accepts that.
engine::Transform* Ancestor(engine::Transform* t, int levels) {
    for (int i = 0; i < levels && t; ++i) t = t->parent();
    return t;
}

void SetFloorShown(engine::Transform* floors, const char* name, bool shown) {
    if (!floors) return;
    if (engine::Transform* floor = floors->Find(name)) floor->gameObject().SetActive(shown);
}

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

// Without the player or its child "nv" the animations are skipped, but a press still changes
// floors.
void len_xuong::Start() {
    nhanvat1 = engine::GameObject::Find("nhanvat");
    if (!nhanvat1) return;
    if (engine::Transform* nv = nhanvat1->transform().Find("nv")) {
        Player = &nv->gameObject();
        anim = Player->GetComponent<engine::Animator>();
    }
}

void len_xuong::OnMouseDown() {
    if (gameObject().name != kPlayName) {
        // Keeps a held pointer from steering against the walk; click::chamtre gives control back
        // 0.6 s after the walk's first step, before the floor change at 1 s.
        click::canMove = false;
        click::auto_ = true;
        click::endPoint = transform().position();
    }
    if (nhanvat1 && anim) anim->Play("dicham");
    Invoke(&len_xuong::chamtre, kFloorChangeDelay);
}

void len_xuong::chamtre() {
    const std::string& name = gameObject().name;
    if (name == kPlayName) {
        engine::SceneManager::LoadScene(kPlayScene);
        if (engine::GameObject* music = engine::GameObject::Find("nhacnen")) engine::DontDestroyOnLoad(music);
    } else if (const Stair* stair = FindStair(name)) {
        if (lentim::instance) {
            lentim::instance->isHard = stair->isHard;
            lentim::instance->Xscore = stair->Xscore;
        }

        engine::Transform* floors = Ancestor(&transform(), stair->floorsAncestor);
        if (stair->showFirst) {
            SetFloorShown(floors, stair->shown, true);
            SetFloorShown(floors, stair->hidden, false);
        } else {
            SetFloorShown(floors, stair->hidden, false);
            SetFloorShown(floors, stair->shown, true);
        }

        if (nhanvat1) {
            const float x = nhanvat1->transform().position().x;
            // At x = 60 the player lands at kArrivalX, at -60 at its negative, both with y back at
            // 0; from -50 to 50 the position is kept.
            if (x > kCorridorEndZone) nhanvat1->transform().SetPosition({kArrivalX, 0, 0});
            else if (x < -kCorridorEndZone) nhanvat1->transform().SetPosition({-kArrivalX, 0, 0});
        }

        if (stair->hintItem > 0 && !engine::Prefs::HasKey(stair->hintKey)) ScheduleFloorHint(stair->hintItem, stair->hintKey);
    }
    if (nhanvat1 && anim) anim->Play("dungyen");
}

void len_xuong::ScheduleFloorHint(int item, const char* key) {
    // On the controller, so answering a continue offer drops the hint before its key is stored.
    engine::Ref<GameManager> gm = GameManager::instance;
    if (!gm) return;
    const std::size_t index = static_cast<std::size_t>(item);
    const std::string storedKey = key;
    TaskUtil::Schedule(
        gm.get(),
        [gm, index, storedKey] {
            GameManager* owner = gm.get();
            if (!owner) return;
            for (auto& hint : owner->lstTxtFloor) SetShown(hint, false);
            // With too short a list the other hints are already hidden, and the key stays
            // unwritten.
            if (index >= owner->lstTxtFloor.size()) return;
            engine::Ref<engine::GameObject> shown = owner->lstTxtFloor[index];
            SetShown(shown, true);
            TaskUtil::Schedule(
                owner,
                [shown, storedKey] {
                    SetShown(shown, false);
                    // Stored only once the hint has run its full time, so one that is cut short
                    // can appear again on a later climb.
                    engine::Prefs::SetInt(storedKey, 1);
                },
                kHintSeconds);
        },
        kHintDelay);
}

}  // namespace game
