#pragma once

namespace engine {

class GameObject;

// World presses in frame step 4: OnMouseDown to the object under the pointer nearest the camera,
// OnMouseDrag while held, OnMouseUp on release wherever the pointer is then.
class PressDispatch {
public:
    // The pointer consumer; reads this frame's Input state.
    static void OnPointer();
    // The object the pointer went down on, while it is held.
    static GameObject* pressed();
    // The object the latest press went down on, kept after the release until the next press;
    // null when it began on no collider.
    static GameObject* lastPressed();
    // The object whose collider would take a press at this screen point (pixels, bottom-left).
    static GameObject* Pick(float screenX, float screenY);
    static void Clear();
};

}  // namespace engine
