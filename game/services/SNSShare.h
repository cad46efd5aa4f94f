#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/routine/Routine.h"

namespace game {

// Screenshot sharing: the frame as drawn, saved as a PNG in the cache directory, handed to the
// share sheet with a text. On a desktop the share saves a dated copy in the pictures folder and
// puts the picture on the clipboard; a short note on screen says what became of it.
class SNSShare : public engine::Behaviour {
public:
    static inline engine::Ref<SNSShare> instance;

    static constexpr const char* kFileName = "sharedimg.png";
    static constexpr const char* kPhotoSubject = "Pendrake";
    static constexpr const char* kTextSubject = "Hey!";

    // How long the note saying where the picture went stays on screen, in unscaled seconds.
    static constexpr float kNoteSeconds = 4;

    void Start() override;
    void OnGUI() override;

    // Shares this frame's picture with `txt`; returns at once, the share follows at the frame's end.
    static void TakePhotoShare(const std::string& txt);
    // Shares `txt` alone.
    static void Share(const std::string& txt);

    // The note on screen now; empty when there is none.
    const std::string& note() const { return note_; }

private:
    engine::Routine TakeSSAndShare(std::string txt);
    void ShowNote(std::string text);

    std::string note_;
    float noteUntil_ = 0;
};

}  // namespace game
