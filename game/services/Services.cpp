#include "game/services/Services.h"

#include "engine/object/World.h"
#include "game/services/CallBackCtr.h"
#include "game/services/FireBaseAnaly.h"
#include "game/services/FireBaseHighScore.h"
#include "game/services/GoogleMobileAdsScript.h"
#include "game/services/SNSShare.h"

namespace game {

engine::GameObject* CreateServices() {
    // Built as one piece, so each singleton wakes with the whole object in place and a copy's
    // facade can take the copy's other services away with it.
    engine::World::BuildScope scope;
    engine::GameObject* services = engine::GameObject::Create("Services");
    services->AddComponent<CallBackCtr>();
    services->AddComponent<GoogleMobileAdsScript>();
    services->AddComponent<FireBaseAnaly>();
    services->AddComponent<FireBaseHighScore>();
    services->AddComponent<SNSShare>();
    return services;
}

}  // namespace game
