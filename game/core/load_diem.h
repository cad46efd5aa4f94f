#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace engine {
class Text;
}

namespace game {

// The running score with its count-up, and the best score of the mode.
class load_diem : public engine::Behaviour {
public:
    static inline engine::Ref<load_diem> instance;
    static inline int tongdiem = 0;
    static inline int highestScore = 0;
    static inline float currentScore = 0;

    engine::Ref<engine::Text> txtScore;      // set in the scene
    engine::Ref<engine::Text> txtBestScore;  // set in the scene

    static constexpr float kCountUpSeconds = 1;

    void Start() override;
    void Update() override;

    // Counts the label up from what it shows to `tongdiem`.
    void SetRunScore();

private:
    static void Show(const engine::Ref<engine::Text>& label, float value);
};

}  // namespace game
