#include "game/ui/InteractiveUI.h"

#include <cmath>

#include "engine/ui/UI.h"

namespace game {

void InteractiveUI::Fire(const std::vector<Handler>& handlers) {
    // A handler may add handlers; call the ones there were.
    const std::vector<Handler> now = handlers;
    for (const Handler& h : now)
        if (h) h();
}

void InteractiveUI::Measure(const engine::PointerEventData& e) {
    dragX = std::abs(e.pressPosition.x - e.position.x);
    dragY = std::abs(e.pressPosition.y - e.position.y);
    isDragged = dragX >= maxClickThresholdX || dragY >= maxClickThresholdY;
}

void InteractiveUI::OnPointerDown(engine::PointerEventData&) {
    isDragged = false;
    currentDragFinished = false;
    Fire(onFingerDown);
}

void InteractiveUI::OnDrag(engine::PointerEventData& e) {
    Measure(e);
    if (!currentDragFinished && (dragX > maxDragThresholdX || dragY > maxDragThresholdY)) {
        currentDragFinished = true;
        Fire(onFingerUp);
    }
    if (draggableRoot && currentDragFinished) draggableRoot->OnDrag(e);
}

void InteractiveUI::OnBeginDrag(engine::PointerEventData& e) {
    if (draggableRoot) draggableRoot->OnBeginDrag(e);
    if (rootOnBeginDrag) rootOnBeginDrag(e);
}

void InteractiveUI::OnEndDrag(engine::PointerEventData& e) {
    if (draggableRoot) draggableRoot->OnEndDrag(e);
    if (rootOnEndDrag) rootOnEndDrag(e);
}

void InteractiveUI::OnPointerUp(engine::PointerEventData& e) {
    // The engine reports drags only once the pointer is past its own start distance, so the
    // release counts as the last move: a gesture that stops on a click threshold is a drag.
    Measure(e);
    Fire(onFingerUp);
}

void InteractiveUI::OnPointerClick(engine::PointerEventData&) {
    if (!isTapped && !isDragged) Fire(onPress);
    if (isOneTimeInteractable) isTapped = true;
}

}  // namespace game
