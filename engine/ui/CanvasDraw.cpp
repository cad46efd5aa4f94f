/*
 * Paints the UI by walking the active canvases with a visitor that has an object's enabled
 * graphics paint themselves before its children are entered. Clips are pushed and popped on the
 * Painter around clipped children.
 */
#include "engine/object/GameObject.h"
#include "engine/render/Painter.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

class DrawVisitor : public CanvasVisitor {
public:
    bool Enter(const UINode& n) override {
        // Nothing in a clip that shows nothing can show, children included.
        if (n.clip.width <= 0 || n.clip.height <= 0) return false;
        InputField* field = InputField::focused();
        for (auto& c : n.go.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled()) continue;
            g->Paint(n.screen, n.pixelsPerUnit);
            // Painted straight after the focused field's own text, so the caret lies over it but
            // under whatever is visited later.
            if (field && field->textComponent.get() == g) field->PaintCaret(n.screen, n.pixelsPerUnit);
        }
        return true;
    }
    void BeginClip(Rect r) override { Painter::PushClip(r); }
    void EndClip() override { Painter::PopClip(); }
};

}  // namespace

void UI::DrawCanvas() {
    if (!Painter::drawing()) return;
    DrawVisitor v;
    WalkCanvases(v);
}

}  // namespace engine
