#include "game/services/DemoCtr.h"

#include "game/services/CallBackCtr.h"

namespace game {

void DemoCtr::Start() { CallBackCtr::ShowBanner(); }

void DemoCtr::ShowInter() { CallBackCtr::ShowInter(); }

// Shows the video for its own sake: nobody waits for its outcome.
void DemoCtr::ShowReward() { CallBackCtr::ShowReward(nullptr, nullptr); }

}  // namespace game
