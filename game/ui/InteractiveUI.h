#pragma once
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace engine {
class ScrollRect;
struct PointerEventData;
}  // namespace engine

namespace game {

// Turns the pointer events of a UI element into three event lists (press, finger down, finger
// up), tells a tap from a drag by distance, can answer only its first tap, and hands drags that
// go far enough to the enclosing scroll view, so a button inside a list still lets it scroll.
class InteractiveUI : public engine::Behaviour {
public:
    using Handler = std::function<void()>;
    using DragHandler = std::function<void(engine::PointerEventData&)>;

    bool isOneTimeInteractable = false;
    std::vector<Handler> onPress;       // a click that was not a drag
    std::vector<Handler> onFingerDown;  // a press begins on the element
    std::vector<Handler> onFingerUp;    // the press ends, and once a drag passes a drag threshold

    // Screen pixels from the press: from a click threshold on (at least) the gesture is a drag;
    // beyond a drag threshold (more than) it is handed on.
    float maxClickThresholdX = 10;
    float maxClickThresholdY = 10;
    float maxDragThresholdX = 30;
    float maxDragThresholdY = 50;

    engine::Ref<engine::ScrollRect> draggableRoot;
    DragHandler rootOnBeginDrag;
    DragHandler rootOnEndDrag;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;

    bool tapped() const { return isTapped; }
    bool dragged() const { return isDragged; }

private:
    static void Fire(const std::vector<Handler>& handlers);
    void Measure(const engine::PointerEventData& e);

    bool isTapped = false;
    bool isDragged = false;
    bool currentDragFinished = false;
    float dragX = 0;
    float dragY = 0;
};

}  // namespace game
