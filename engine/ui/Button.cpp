#include "engine/object/GameObject.h"
#include "engine/ui/UI.h"

namespace engine {

Button::Button() { receivesFrameCalls_ = false; }

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A listener may destroy this button or change the list; run the list as it was.
    Ref<Button> self(this);
    std::vector<std::function<void()>> listeners = onClick;
    for (auto& f : listeners) {
        if (f) f();
        if (!self) return;
    }
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

}  // namespace engine
