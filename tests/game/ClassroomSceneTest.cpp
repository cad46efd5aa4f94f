// The people of scene 1 as the game builds them: the male teacher's rescue upstairs, and the rival
// who keeps her pose.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/base/Time.h"
#include "game/charm/enemy.h"
#include "game/classroom/SpawnEnemy.h"
#include "game/classroom/dichuyen.h"
#include "game/classroom/thaygiao.h"
#include "game/core/click.h"
#include "game/core/lentim.h"
#include "game/scenes/Building.h"
#include "tests/game/MenuTestScene.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class ClassroomSceneTest : public menutest::FrontendTest {
protected:
    GameObject* player = nullptr;
    GameObject* building = nullptr;

    void OpenGame() {
        Open(1);
        player = GameObject::FindWithTag("Player");
        building = GameObject::Find(game::kBuildingName);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(building, nullptr);
    }
    GameObject* Floor(int n) const { return &building->transform().Find(std::to_string(n))->gameObject(); }
    static GameObject* Part(GameObject* go, const char* path) {
        engine::Transform* t = go->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    static bool Below(GameObject* go, GameObject* ancestor) {
        for (engine::Transform* t = go->transform().parent(); t; t = t->parent())
            if (t == &ancestor->transform()) return true;
        return false;
    }
    static std::string State(GameObject* go) { return go->GetComponent<engine::Animator>()->currentState(); }
    // Puts the character on `x` and lets the physics step and the camera see it there.
    void Place(float x) {
        player->transform().SetPosition({x, 0, 0});
        Step(2);
    }
    // Seconds of frames until `done` holds, or -1 after `limit`.
    template <class Done>
    static double Until(Done done, double limit) {
        const double start = engine::Time::timeAsDouble;
        for (int frame = 0; frame < limit * 60 + 1; ++frame) {
            if (done()) return engine::Time::timeAsDouble - start;
            Step();
        }
        return -1;
    }
};

// Up the first stair, the floor's male teacher walks over to where the character arrived and helps
// it up, with his animation and sound; then his charm zone shows and he goes back to his patrol.
TEST_F(ClassroomSceneTest, UpstairsTheMaleTeacherComesToTheCharacterAndHelpsItUp) {
    OpenGame();
    // Near the right end, then into the camera's stopping zone there, as a walk would bring it.
    Place(60);
    Place(66);
    ASSERT_TRUE(Tap(GameObject::Find("len")));
    RunFor(1.1);
    ASSERT_TRUE(Floor(2)->activeSelf());
    ASSERT_EQ(player->transform().position().x, 75);
    // A few steps back from the corridor's end (pointing above the stair up, not on it), and the
    // finger lifted.
    engine::Camera* cam = engine::Camera::main();
    const Vector3 aim = cam->WorldToScreenPoint({70, 6, 0});
    engine::Input::Queue({engine::InputEvent::Kind::PointerDown, {aim.x, aim.y}});
    RunFor(0.3);
    engine::Input::Queue({engine::InputEvent::Kind::PointerUp, {aim.x, aim.y}});
    Step();
    ASSERT_LT(player->transform().position().x, 74);

    GameObject* him = Part(Floor(2), "Thaygiao");
    ASSERT_NE(him, nullptr);
    auto* teacher = him->GetComponent<game::thaygiao>();
    ASSERT_TRUE(teacher->hadTarget) << "he has somewhere to be";
    EXPECT_FALSE(Part(him, "vung_quyenru")->activeSelf()) << "not to be charmed before he has helped";
    const float from = him->transform().position().x;

    const double arrived = Until([&] { return State(him) == "cuu_nv"; }, 20);
    ASSERT_GE(arrived, 0) << "no rescue: he stands at x " << him->transform().position().x << ", the character at "
                         << player->transform().position().x;
    EXPECT_GT(him->transform().position().x, from) << "he walked toward the character";
    EXPECT_TRUE(Part(him, "cuu")->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_EQ(State(Part(player, "nv")), "dungday");
    EXPECT_TRUE(Part(him, "vung_quyenru")->activeSelf());
    EXPECT_FALSE(teacher->hadTarget);
    EXPECT_FALSE(teacher->kt_dichuyen);

    RunFor(2.1);
    EXPECT_EQ(State(him), "thaygiao");
    EXPECT_TRUE(teacher->kt_dichuyen) << "back to his patrol";
    EXPECT_FALSE(Part(him, "cuu")->GetComponent<engine::AudioSource>()->isPlaying());
}

// The floor the game starts on keeps its patrolling teacher, to be charmed from the start.
TEST_F(ClassroomSceneTest, TheFirstFloorsMaleTeacherPatrolsFromTheStart) {
    OpenGame();
    GameObject* him = Part(Floor(1), "Thaygiao");
    ASSERT_NE(him, nullptr);
    EXPECT_FALSE(him->GetComponent<game::thaygiao>()->hadTarget);
    EXPECT_TRUE(Part(him, "vung_quyenru")->activeSelf());
}

// One rival is "SupperGirl": kept alive by a spawner like any rival, she joins a contest and,
// released by its loss, walks on with her animation still frozen in the pose she had.
TEST_F(ClassroomSceneTest, SupperGirlJoinsAContestAndKeepsHerPoseAfterItsLoss) {
    OpenGame();
    std::vector<GameObject*> named = All("SupperGirl");
    ASSERT_EQ(named.size(), 1u) << "one rival of that name";
    GameObject* her = named.front();
    EXPECT_EQ(her->tag, "girls");
    ASSERT_NE(her->GetComponent<game::dichuyen>(), nullptr);
    ASSERT_NE(her->transform().parent(), nullptr);
    EXPECT_NE(her->transform().parent()->gameObject().GetComponent<game::SpawnEnemy>(), nullptr);

    // Her floor, shown as the stairs show it, with the character beside her.
    GameObject* floor = nullptr;
    for (int n = 1; n <= game::kFloorCount; ++n)
        if (Below(her, Floor(n))) floor = Floor(n);
    ASSERT_NE(floor, nullptr);
    for (int n = 1; n <= game::kFloorCount; ++n) Floor(n)->SetActive(Floor(n) == floor);
    RunFor(0.2);  // the floor's spawners look over their walkers once it shows
    ASSERT_TRUE(her->activeInHierarchy());
    her->GetComponent<game::dichuyen>()->Speed = 0;
    const float x = her->transform().position().x;
    Place(x - 4);
    Step(2);

    // The nearest student on screen, pressed while she is in view: a contest, lost untouched.
    GameObject* zone = nullptr;
    float best = 1e9f;
    for (GameObject* z : All("vung_quyenru")) {
        if (!z->activeInHierarchy() || !Below(z, floor)) continue;
        if (z->transform().parent()->gameObject().name == "Thaygiao") continue;
        const float d = std::abs(z->transform().position().x - x);
        if (d < best) best = d, zone = z;
    }
    ASSERT_NE(zone, nullptr);
    ASSERT_LT(best, 14) << "a student near her";
    zone->transform().parent()->gameObject().GetComponent<game::dichuyen>()->Speed = 0;
    Step();
    ASSERT_TRUE(Tap(zone));
    ASSERT_TRUE(game::enemy::xxx) << "she made it a contest";
    EXPECT_FALSE(her->GetComponent<engine::Animator>()->enabled());
    ASSERT_GE(Until([] { return Logged("thua"); }, 5), 0);
    EXPECT_TRUE(her->activeSelf());
    EXPECT_TRUE(her->GetComponent<game::dichuyen>()->kt_dichuyen);
    EXPECT_EQ(her->GetComponent<game::dichuyen>()->Speed, game::enemy::kReleasedSpeed);
    EXPECT_FALSE(her->GetComponent<engine::Animator>()->enabled()) << "she keeps her pose";
}

}  // namespace
