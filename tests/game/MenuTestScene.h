#pragma once
// The front end's scenes as the game builds them (menu, tutorial, schoolyard, and scene 1 for the
// hand-overs), on a fresh store and an embedded leaderboard database in a temporary directory,
// with the frame systems a player's run has: input, physics, tweens, UI and the render step's
// culling. Helpers press UI buttons and world objects the way a player does.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/anim/TweenSystem.h"
#include "engine/base/MainThread.h"
#include "engine/frame/Frame.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Analytics.h"
#include "engine/services/Database.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UI.h"
#include "game/core/GameState.h"
#include "game/scenes/Scenes.h"
#include "support/Fixture.h"
#include "support/Process.h"

namespace menutest {

using engine::GameObject;

class FrontendTest : public testsupport::EngineTest {
protected:
    engine::RenderSystem render;  // isVisible, as a run computes it
    std::unique_ptr<testsupport::TempDir> dir;

    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        dir = std::make_unique<testsupport::TempDir>();
        engine::Prefs::Open(dir->path() / "prefs.sqlite3");
        engine::DatabaseConfig db;
        db.backend = "embedded";
        db.dataDir = dir->path();
        engine::Database::Configure(db);
        engine::Analytics::Reset();
        engine::InstallInput();
        engine::InstallPhysics();
        engine::InstallTweens();
        engine::InstallUI();
        engine::Frame::AddSystem(&render);
        game::RegisterScenes();
    }
    void TearDown() override {
        engine::Frame::RemoveSystem(&render);
        engine::UninstallUI();
        engine::UninstallTweens();
        engine::UninstallPhysics();
        engine::UninstallInput();
        engine::Database::Shutdown();
        engine::Analytics::Reset();
        engine::MainThread::Drain();
        EngineTest::TearDown();
        engine::Prefs::Close();
        dir.reset();
        game::ResetGameState();
    }

    // Loads a scene the way the application starts on it, and runs its first frame.
    static void Open(int buildIndex) {
        engine::SceneManager::LoadScene(buildIndex);
        engine::SceneManager::ApplyPendingLoad();
        Step();
    }
    static void Open(const std::string& name) {
        engine::SceneManager::LoadScene(name);
        engine::SceneManager::ApplyPendingLoad();
        Step();
    }
    static int Scene() { return engine::SceneManager::GetActiveScene().buildIndex; }
    static std::string SceneName() { return engine::SceneManager::GetActiveScene().name; }

    // A UI button pressed and released over its centre; false when no such element is on screen.
    static bool Click(const std::string& name) {
        auto at = engine::UI::FindElement(name);
        if (!at) return false;
        engine::Input::Queue({engine::InputEvent::Kind::PointerDown, *at});
        Step();
        engine::Input::Queue({engine::InputEvent::Kind::PointerUp, *at});
        Step();
        return true;
    }
    // A press and release on a world object's collider, through the main camera.
    static bool Tap(GameObject* go) {
        engine::Camera* cam = engine::Camera::main();
        auto* col = go ? go->GetComponent<engine::Collider2D>() : nullptr;
        if (!cam || !col) return false;
        const engine::Vector2 c = col->worldCenter();
        const engine::Vector3 s = cam->WorldToScreenPoint({c.x, c.y, 0});
        engine::Input::Queue({engine::InputEvent::Kind::PointerDown, {s.x, s.y}});
        Step();
        engine::Input::Queue({engine::InputEvent::Kind::PointerUp, {s.x, s.y}});
        Step();
        return true;
    }

    // "root/child/..." from the loaded roots, active or not.
    static GameObject* At(const std::string& path) {
        const auto slash = path.find('/');
        for (GameObject* root : engine::World::LoadedRoots()) {
            if (root->name != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return root;
            if (engine::Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    // Every object of the loaded scenes, active or not, with this name.
    static std::vector<GameObject*> All(const std::string& name) {
        std::vector<GameObject*> out;
        std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
            if (t.gameObject().name == name) out.push_back(&t.gameObject());
            for (engine::Transform* c : t.children()) walk(*c);
        };
        for (GameObject* root : engine::World::LoadedRoots()) walk(root->transform());
        return out;
    }
    // The first object of that name, active or not.
    static GameObject* Named(const std::string& name) {
        auto all = All(name);
        return all.empty() ? nullptr : all.front();
    }

    // Frames until `done` holds, for answers that come from a service thread.
    static bool FramesUntil(const std::function<bool()>& done, double seconds = 5) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

}  // namespace menutest
