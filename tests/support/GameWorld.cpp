/*
 * Brings up storage, ads, engine systems and game services in one process, then loads a scene; the
 * stop function takes the systems down in reverse order of installation. Both work on global
 * state, so each start needs a matching stop before the next.
 */
#include "support/GameWorld.h"

#include "engine/anim/TweenSystem.h"
#include "engine/base/MainThread.h"
#include "engine/input/InputSystem.h"
#include "engine/object/SceneManager.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/services/Ads.h"
#include "engine/services/Database.h"
#include "engine/services/HouseAds.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UISystem.h"
#include "game/scenes/Scenes.h"
#include "game/services/Services.h"

namespace testsupport {

void StartGameWorld(const std::filesystem::path& dir, double videoFill) {
    engine::Prefs::Open(dir / "prefs.sqlite3");
    engine::DatabaseConfig db;
    db.dataDir = dir;
    engine::Database::Configure(db);
    engine::MobileAds::Reset();
    engine::AdsConfig ads;
    ads.latency = 0;
    ads.fill = videoFill;
    engine::HouseAds::SetConfig(ads);
    engine::InstallInput();
    engine::InstallPhysics();
    engine::InstallUI();
    engine::InstallTweens();
    game::RegisterScenes();
    game::CreateServices();
    engine::SceneManager::LoadScene(1);
    // Applies the load here, so the scene does not have to wait for a frame to run.
    engine::SceneManager::ApplyPendingLoad();
}

void StopGameWorld() {
    engine::UninstallTweens();
    engine::UninstallUI();
    engine::UninstallPhysics();
    engine::UninstallInput();
    engine::MobileAds::Reset();
    engine::Database::Shutdown();
    // Drained between the database shutdown and closing the store, so work still queued is handled
    // while preferences are open.
    engine::MainThread::Drain();
    engine::Prefs::Close();
}

}  // namespace testsupport
