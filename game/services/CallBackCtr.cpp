/*
 * Passes gameplay's ad queries and show requests straight to GoogleMobileAdsScript's static
 * operations, which look up the live ad component themselves, so none of these calls needs Awake
 * to have run here.
 */
#include "game/services/CallBackCtr.h"

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "game/services/GoogleMobileAdsScript.h"

namespace game {

void CallBackCtr::Awake() {
    if (instance && instance.get() != this) {
        // A copy from a scene loaded again takes its whole object with it.
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(&gameObject());
}

// More than a query: once the pacing time has passed, a call that finds no interstitial loaded
// requests a fresh one and answers false.
bool CallBackCtr::CanShowInter() { return GoogleMobileAdsScript::IsInterValid(); }

bool CallBackCtr::CanShowReward() { return GoogleMobileAdsScript::IsRewardValid(); }

void CallBackCtr::ShowInter() {
    engine::Debug::Log("Show Inter");
    GoogleMobileAdsScript::ShowInter();
}

void CallBackCtr::ShowReward(std::function<void()> onSuccess, std::function<void()> onFail) {
    engine::Debug::Log("Show reward");
    GoogleMobileAdsScript::ShowReward(std::move(onSuccess), std::move(onFail));
}

void CallBackCtr::ShowBanner() { GoogleMobileAdsScript::ShowBanner(); }

void CallBackCtr::HideBanner() { GoogleMobileAdsScript::HideBanner(); }

}  // namespace game
