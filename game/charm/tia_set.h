#pragma once
#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"

namespace engine {
class LineRenderer;
}

namespace game {

// A charm beam between a charmer and its target: the player's "line" and every rival's "line1".
// It sits on an object with a two-point line renderer; the looping sound source beside it belongs
// to the callers. Hiding a rival's beam while the rival is still engaged takes the rival out.
class tia_set : public engine::Behaviour {
public:
    static inline bool kiemtra_chamdau = false;  // never raised, so the beam never grows on its own

    float dodai_X = 0;   // kept for scenes that set it; unused
    bool chieu = false;  // a rival's beam in a contest it has not been released from

    // From this object to `target` (world space), drawn once: the ends do not follow anyone.
    void draw(engine::Vector3 target);
    // Collapses the line onto this object; an engaged rival's beam also switches the rival off.
    void hide();

    static constexpr const char* kSortingLayer = "4";

private:
    engine::LineRenderer* Line();
};

}  // namespace game
