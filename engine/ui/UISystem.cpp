#include "engine/ui/UISystem.h"

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UI.h"

namespace engine {

namespace {
int consumerId = 0;
}

void InstallUI() {
    if (consumerId == 0) consumerId = Input::AddPointerConsumer([] { UI::DispatchPointer(); });
    // Set each time: the render side may have dropped its hooks (a platform restart, a test).
    RenderSystem::SetCanvasHook([] { UI::DrawCanvas(); });
    RenderSystem::SetGuiHook([] { UI::DrawLabels(); });
}

void UninstallUI() {
    if (consumerId != 0) Input::RemovePointerConsumer(consumerId);
    consumerId = 0;
    RenderSystem::SetCanvasHook(nullptr);
    RenderSystem::SetGuiHook(nullptr);
    UI::ResetPointer();
    GUI::Clear();
}

}  // namespace engine
