#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace game {

// The character's hearts: icons, drains, pick-ups, the boost period and the game's outcome.
class lentim : public engine::Behaviour {
public:
    static inline engine::Ref<lentim> instance;
    static inline int count = 3;
    static inline bool kt_lenthan = false;
    static inline float time_scale_traitim = 1;
    static inline bool kiemtra_scale_traitim = false;

    std::vector<engine::Ref<engine::GameObject>> tim_hien;
    bool isWin = false;
    bool isUpDown = false;
    float isHard = 1;
    float Xscore = 1;
    bool isEndGame = false;
    bool isShowingEndgame = false;
    bool isShownContinue = false;
    bool isHit = false;
};

}  // namespace game
