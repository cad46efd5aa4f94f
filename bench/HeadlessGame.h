// The game as a headless run has it, for the benches that time its real scenes: a fresh data
// directory, the input, physics, UI and tween systems, the game's scenes and services, and one
// scene loaded at 1280 x 720 on the software surface. Everything is undone when it goes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/TweenSystem.h"
#include "engine/base/MainThread.h"
#include "engine/base/Random.h"
#include "engine/frame/Frame.h"
#include "engine/input/InputSystem.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Ads.h"
#include "engine/services/Database.h"
#include "engine/services/HouseAds.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameState.h"
#include "game/scenes/Scenes.h"
#include "game/services/Services.h"

class HeadlessGame {
public:
    // dirName: the data directory's name under the system's temporary folder.
    HeadlessGame(int scene, const std::string& dirName) {
        using namespace engine;
        World::Reset();
        SceneManager::Clear();
        Frame::Reset();
        game::ResetGameState();
        Random::InitState(7);
        dir_ = std::filesystem::temp_directory_path() / dirName;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        platform_ = Platform::Create(true, 1280, 720);
        platform_->Init();
        Prefs::Open(dir_ / "prefs.sqlite3");
        DatabaseConfig db;
        db.dataDir = dir_;
        Database::Configure(db);
        MobileAds::Reset();
        AdsConfig ads;
        ads.latency = 0;
        HouseAds::SetConfig(ads);
        InstallInput();
        InstallPhysics();
        InstallUI();
        InstallTweens();
        game::RegisterScenes();
        game::CreateServices();
        SceneManager::LoadScene(scene);
        SceneManager::ApplyPendingLoad();
    }
    ~HeadlessGame() {
        using namespace engine;
        UninstallTweens();
        UninstallUI();
        UninstallPhysics();
        UninstallInput();
        MobileAds::Reset();
        Database::Shutdown();
        MainThread::Drain();
        Prefs::Close();
        RenderSystem::ClearHooks();
        platform_->Shutdown();
        World::Reset();
        SceneManager::Clear();
        std::filesystem::remove_all(dir_);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Platform> platform_;
};
