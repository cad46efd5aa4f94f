#pragma once
#include <functional>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace game {

// The only way gameplay reaches the ads. The operations are class-wide, so callers need no
// reference; the component itself only keeps the one facade alive across scene loads.
class CallBackCtr : public engine::Behaviour {
public:
    static inline engine::Ref<CallBackCtr> instance;

    static bool CanShowInter();
    static bool CanShowReward();
    static void ShowInter();
    // At most one of the two runs, once; either may be empty.
    static void ShowReward(std::function<void()> onSuccess, std::function<void()> onFail);
    static void ShowBanner();
    static void HideBanner();

    void Awake() override;
};

}  // namespace game
