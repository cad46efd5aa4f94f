#pragma once
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/routine/Routine.h"
#include "game/frontend/hieuung_button.h"

namespace game {

// The more-games sprite button: a press pops it and, half a second later, opens `URL` with the
// platform named in a "device" query parameter.
class more : public engine::Behaviour {
public:
    static constexpr const char* kUrlKey = "more.url";
    static constexpr const char* kUrlDefault = "https://play.google.com/store/apps/developer?id=Quillory";

    // Expected to carry a query part already, since "&device=..." is appended.
    std::string URL;

    more();
    void OnMouseDown() override;
    engine::Routine WaitAndShoot();
    // What a press opens.
    std::string Address() const;

private:
    PressPop pop_;
};

}  // namespace game
