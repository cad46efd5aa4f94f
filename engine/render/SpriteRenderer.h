#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"
#include "engine/render/Sprite.h"

namespace engine {

// Back to front: "Background", "Default", "1", "2", "3", "4", "Foreground".
int SortingLayerIndex(const std::string& layerName);

// Anything the camera pass draws in world space.
class Renderer : public Behaviour {
public:
    Renderer();
    ~Renderer() override;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    virtual Rect bounds() const = 0;
    // True while the bounds meet a camera's view, as of the last render step. A renderer nobody
    // has asked about and whose object hears no visibility messages is culled only in frames
    // that draw; the first question works it out on the spot, and from then on every render step
    // keeps it, headless too.
    bool isVisible() const;
    static const std::vector<Renderer*>& all();

protected:
    // What the camera pass draws it as, set by each kind's constructor, so the pass needs no cast.
    enum class Kind : uint8_t { Other, Sprite, Line, Text };
    Kind kind_ = Kind::Other;

private:
    friend class RenderSystem;
    mutable bool visible_ = false;
    mutable bool asked_ = false;
    static inline std::vector<Renderer*> renderers_;
    static inline uint64_t changes_ = 0;  // renderers made, gone or first asked about
};

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() { kind_ = Kind::Sprite; }
    std::shared_ptr<Sprite> sprite;  // null draws a plain rectangle of `size`
    Color color = Color::White();
    Vector2 size{1, 1};              // world size when no sprite is set
    bool flipX = false;              // mirrors about the pivot, like a negative x scale
    Rect bounds() const override;
    // The drawn quad in world space, flipX applied: the corners at the local bottom-left,
    // bottom-right, top-right and top-left.
    std::array<Vector3, 4> WorldCorners() const;
};

// Segments through world points (the transform is ignored), with the width and colour going from
// the start values to the end values along the length.
class LineRenderer : public Renderer {
public:
    LineRenderer() { kind_ = Kind::Line; }
    std::vector<Vector3> points;     // world space
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::White(), endColor = Color::White();
    void SetPosition(int index, Vector3 p);
    void SetPositionCount(int n) { points.resize(static_cast<std::size_t>(n < 0 ? 0 : n)); }
    int positionCount() const { return static_cast<int>(points.size()); }
    Rect bounds() const override;
};

}  // namespace engine
