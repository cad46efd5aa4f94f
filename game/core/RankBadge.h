#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace engine {
class Text;
}

namespace game {

// The end screen's rank: a letter sits on the medal; "No Rank" earns none, so the medal goes and
// the words take its place at a size that fits the panel.
class RankBadge : public engine::Behaviour {
public:
    engine::Ref<engine::Text> rank;
    engine::Ref<engine::GameObject> medal;
    int letterSize = 64;
    int wordsSize = 40;
    void LateUpdate() override;
};

}  // namespace game
