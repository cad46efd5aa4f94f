#pragma once
// A small scene 1 for the charm and hearts tests: a fixed camera over x -17.8..17.8, the player's
// character at x 0 with its steering, charm parts and hearts (as scene 1 builds them), the clock,
// the score, and helpers that put carriers and rivals on the corridor and press and tap like a
// player does.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/anim/Animator.h"
#include "engine/anim/TweenSystem.h"
#include "engine/frame/Frame.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/Prefab.h"
#include "engine/object/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Prefs.h"
#include "game/charm/enemy.h"
#include "game/charm/time_click.h"
#include "game/classroom/dichuyen.h"
#include "game/classroom/thaygiao.h"
#include "game/core/GameState.h"
#include "game/core/TimePlay.h"
#include "game/core/click.h"
#include "game/core/lentim.h"
#include "game/core/load_diem.h"
#include "game/scenes/Classroom.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/Hearts.h"
#include "support/Fixture.h"

namespace charmtest {

using engine::GameObject;
using engine::Vector3;

constexpr double kDt = 1.0 / 60.0;

class CharmScene : public testsupport::EngineTest {
protected:
    engine::RenderSystem render;  // rivals join only while the render step sees them on screen
    GameObject* cam = nullptr;
    GameObject* player = nullptr;
    GameObject* nv = nullptr;
    GameObject* display = nullptr;
    GameObject* floor = nullptr;
    game::lentim* hearts = nullptr;
    game::TimePlay* clock = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        prefsFile_ = std::filesystem::temp_directory_path() /
                     ("pendrake-charm-" + std::to_string(::getpid()) + ".sqlite3");
        engine::Prefs::Open(prefsFile_);
        engine::Prefs::DeleteAll();
        engine::InstallInput();
        engine::InstallPhysics();
        engine::InstallTweens();
        engine::Frame::AddSystem(&render);
        engine::SceneManager::Register(1, "game", [] {});
        engine::SceneManager::Register(2, "tutorial", [] {});
    }
    void TearDown() override {
        engine::Frame::RemoveSystem(&render);
        engine::UninstallTweens();
        engine::UninstallPhysics();
        engine::UninstallInput();
        EngineTest::TearDown();
        engine::Prefs::Close();
        std::filesystem::remove(prefsFile_);
        game::ResetGameState();
    }

    // The scene, then its first frame.
    void Build(int sceneIndex = 1) {
        engine::SceneManager::LoadScene(sceneIndex);
        engine::SceneManager::ApplyPendingLoad();

        cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().localPosition = {0, 0, -10};
        cam->AddComponent<engine::Camera>()->orthographicSize = 10;

        floor = GameObject::Create("tang_1");
        player = GameObject::Create("nhanvat");
        player->tag = "Player";
        nv = GameObject::Create("nv", &player->transform());
        nv->tag = "nv";
        auto* anim = nv->AddComponent<engine::Animator>();
        for (const char* s : {"dungyen", "dicham", "dinhanh", "chay"}) anim->AddState(s);
        anim->AddState("vacham_thua", 1, false);
        nv->AddComponent<engine::BoxCollider2D>()->size = {1.8f, 4};
        GameObject* box = GameObject::Create("box", &player->transform());
        box->AddComponent<game::click>()->nv = nv;

        display = GameObject::Create("diemTim");
        display->transform().localPosition = {0, 8.4f, 0};
        GameObject* clockObject = GameObject::Create("dongho");
        clock = clockObject->AddComponent<game::TimePlay>();
        GameObject::Create("score")->AddComponent<game::load_diem>();

        game::GameScene scene;
        scene.floor1 = floor;
        scene.player = player;
        scene.nv = nv;
        scene.camera = cam;
        scene.diemTim = display;
        hearts = game::BuildHearts(scene);
        Step();
    }

    // A student with a charm target, as the classroom builds one, standing still at `x` unless
    // given a speed. Each of these runs one frame, so the newcomer has had its first frame and the
    // render step has seen it.
    GameObject* Student(const std::string& name, float x, int speed = 0, float facing = 1) {
        GameObject* s = engine::Instantiate(game::StudentPrefab(name, {speed, facing}), Vector3{x, 0, 0});
        Arm(s);
        Step();
        return s;
    }
    GameObject* MaleTeacher(float x) {
        game::MaleTeacherSetup setup;
        setup.x = x;
        setup.speed = 0;
        GameObject* t = game::BuildMaleTeacher(nullptr, 0, setup);
        Arm(t);
        Step();
        return t;
    }
    GameObject* Rival(const std::string& name, float x, int speed = 0) {
        GameObject* r = engine::Instantiate(game::RivalPrefab(name, {speed, 1}), Vector3{x, 0, 0});
        Step();
        return r;
    }
    // The charm target and its meter, unless the prefab already brings them.
    static void Arm(GameObject* carrier) {
        GameObject* zone = &carrier->transform().Find("vung_quyenru")->gameObject();
        if (!zone->GetComponent<game::enemy>()) zone->AddComponent<game::enemy>()->pref = game::FollowerPrefab();
        GameObject* meter = &carrier->transform().Find("vung_quyenru/set/quyenru")->gameObject();
        if (!meter->GetComponent<game::time_click>()) meter->AddComponent<game::time_click>();
    }

    static GameObject* Part(GameObject* go, const char* path) {
        engine::Transform* t = go->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    static game::enemy* Target(GameObject* carrier) {
        return Part(carrier, "vung_quyenru")->GetComponent<game::enemy>();
    }
    static game::time_click* Meter(GameObject* carrier) {
        return Part(carrier, "vung_quyenru/set/quyenru")->GetComponent<game::time_click>();
    }
    static float Bar(GameObject* carrier) {
        return Part(carrier, "vung_quyenru/set/quyenru/quyrnru_1")->transform().localScale.x;
    }
    static void SetBar(GameObject* carrier, float x) {
        Part(carrier, "vung_quyenru/set/quyenru/quyrnru_1")->transform().localScale = {x, 1, 1};
    }
    int Followers() const { return Part(nv, "aa")->transform().childCount(); }
    std::string BodyState() const { return nv->GetComponent<engine::Animator>()->currentState(); }

    // The screen point the game reads back as exactly this world height (pixels are floats, and a
    // boundary must not come back a hair off).
    static engine::Vector2 ScreenAt(Vector3 world) {
        engine::Camera* cam = engine::Camera::main();
        Vector3 s = cam->WorldToScreenPoint(world);
        for (int i = 0; i < 64 && cam->ScreenToWorldPoint(s).y != world.y; ++i)
            s.y = std::nextafter(s.y, cam->ScreenToWorldPoint(s).y < world.y ? INFINITY : -INFINITY);
        return {s.x, s.y};
    }
    // Pointer down on the carrier's charm zone (at `dy` above its centre), and one frame.
    static void Press(GameObject* carrier, float dy = 0) {
        auto* zone = Part(carrier, "vung_quyenru")->GetComponent<engine::Collider2D>();
        const engine::Vector2 c = zone->worldCenter();
        engine::Input::Queue({engine::InputEvent::Kind::PointerDown, ScreenAt({c.x, c.y + dy, 0})});
        Step();
    }
    static void Release() {
        engine::Input::Queue({engine::InputEvent::Kind::PointerUp, engine::Input::mousePosition().xy()});
        Step();
    }
    // A quick tap on the wall high above the corridor, where nothing takes presses: down and up in one frame.
    static void Tap() {
        const engine::Vector2 p = ScreenAt({-12, 6, 0});
        engine::Input::Queue({engine::InputEvent::Kind::PointerDown, p});
        engine::Input::Queue({engine::InputEvent::Kind::PointerUp, p});
        Step();
    }
    static void Taps(int n) {
        for (int i = 0; i < n; ++i) Tap();
    }
    // Frames until `done` holds, at most `seconds`; the seconds it took, or -1.
    template <class Done>
    static double RunUntil(Done done, double seconds) {
        const double start = engine::Time::timeAsDouble;
        while (engine::Time::timeAsDouble - start < seconds + 1e-9) {
            if (done()) return engine::Time::timeAsDouble - start;
            Step();
        }
        return done() ? engine::Time::timeAsDouble - start : -1;
    }

private:
    std::filesystem::path prefsFile_;
};

}  // namespace charmtest
