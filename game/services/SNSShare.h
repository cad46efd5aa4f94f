#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/routine/Routine.h"

namespace game {

// Screenshot sharing: the frame as drawn, saved as a PNG in the cache directory, handed to the
// share sheet with a text.
class SNSShare : public engine::Behaviour {
public:
    static inline engine::Ref<SNSShare> instance;

    static constexpr const char* kFileName = "sharedimg.png";
    static constexpr const char* kPhotoSubject = "Pendrake";
    static constexpr const char* kTextSubject = "Hey!";

    void Start() override;

    // Shares this frame's picture with `txt`; returns at once, the share follows at the frame's end.
    static void TakePhotoShare(const std::string& txt);
    // Shares `txt` alone.
    static void Share(const std::string& txt);

private:
    engine::Routine TakeSSAndShare(std::string txt);
};

}  // namespace game
