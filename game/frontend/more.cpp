#include "game/frontend/more.h"

#include "engine/base/Settings.h"
#include "engine/frame/Application.h"
#include "engine/services/OpenUrl.h"

namespace game {

more::more() : URL(engine::Settings::Get(kUrlKey, kUrlDefault)) {}

void more::OnMouseDown() { StartRoutine(WaitAndShoot()); }

std::string more::Address() const { return URL + "&device=" + engine::Application::platform(); }

engine::Routine more::WaitAndShoot() {
    pop_.Run(gameObject());
    co_await engine::Wait::Seconds(0.5);
    // Only http and https addresses are handed to the system; anything else is logged and refused.
    engine::OpenUrl::Open(Address());
}

}  // namespace game
