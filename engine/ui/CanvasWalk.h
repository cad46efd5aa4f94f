#pragma once
#include "engine/base/Math.h"
#include "engine/ui/Layout.h"

namespace engine {

class GameObject;

struct UINode {
    GameObject& go;
    UIPlace place;
    Rect screen;          // the object's rect in pixels
    float pixelsPerUnit;  // canvas units to pixels here, the object's own scale included
    Rect clip;            // pixels where this object may show and be hit
};

// The active objects of every active canvas, depth-first in draw order: a parent before its
// children, earlier siblings first, later canvases last, so later visits draw on top.
class CanvasVisitor {
public:
    virtual ~CanvasVisitor() = default;
    // False skips the object's children.
    virtual bool Enter(const UINode& node) = 0;
    // Around the children of an object that clips them (a scroll view's viewport).
    virtual void BeginClip(Rect) {}
    virtual void EndClip() {}
};

void WalkCanvases(CanvasVisitor& visitor);
// A scroll view's viewport (or the scroll view itself when it has none) clips its children.
bool ClipsChildren(const GameObject& go);

}  // namespace engine
