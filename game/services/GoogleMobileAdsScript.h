#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace game {

// The advertising component: banner, interstitial and rewarded video.
class GoogleMobileAdsScript : public engine::Behaviour {
private:
    friend struct GameStateAccess;
    static inline engine::Ref<GoogleMobileAdsScript> instance;
    static inline std::string outputMessage;
};

}  // namespace game
