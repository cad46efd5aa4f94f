#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/frame/Frame.h"

namespace engine {

class Camera;
class Renderer;

// Frame step 8 and the capture in step 9. Every frame it culls each renderer against every
// enabled camera and sends OnBecameVisible / OnBecameInvisible on changes, headless too. Only a
// frame that draws pixels (every windowed frame; a headless frame only when a capture asks) then
// draws the cameras in depth order, the canvas hook, the OnGUI labels and the overlay hooks.
class RenderSystem : public FrameSystem {
public:
    void Render() override;
    void EndOfFrame() override;
    bool DispatchesOnGUI() const override { return true; }

    // The UI module draws its canvas here, after the cameras.
    static void SetCanvasHook(std::function<void()> draw);
    // Runs after OnGUI in frames that draw, so queued labels can be flushed.
    static void SetGuiHook(std::function<void()> afterOnGUI);
    // Drawn over everything, in the order added (ads overlays). Returns an id for removal.
    static int AddOverlayHook(std::function<void()> draw);
    static void RemoveOverlayHook(int id);
    static void ClearHooks();

    bool drewThisFrame() const { return drewThisFrame_; }
    // Whether a camera sees the renderer now, for a first question between culls.
    static bool SeenNow(const Renderer& renderer);

private:
    struct Item {
        Renderer* renderer;
        Rect bounds;
        int layer, order;
        float z;
        std::size_t index;  // registration order breaks the remaining ties
    };
    // Every renderer when the frame draws; otherwise only those someone watches.
    void Cull(bool all);
    void DrawFrame();
    void DrawCamera(const Camera& camera);

    // The renderers undrawn frames cull, remade when renderers or listeners change.
    std::vector<std::size_t> watched_;
    std::pair<uint64_t, uint64_t> watchedKey_{~0ull, ~0ull};
    // The renderers drawn frames cull: those of active objects, and any still marked visible.
    std::vector<std::size_t> live_;
    std::pair<uint64_t, uint64_t> liveKey_{~0ull, ~0ull};
    std::vector<Item> visible_;
    std::vector<const Item*> sorted_;
    std::vector<Camera*> cameras_;
    std::vector<Rect> views_;
    bool drewThisFrame_ = false;
    std::pair<int, std::string> drawnScene_{-2, ""};  // the scene the last drawn frame showed

    static inline std::function<void()> canvasHook_;
    static inline std::function<void()> guiHook_;
    static inline std::vector<std::pair<int, std::function<void()>>> overlayHooks_;
    static inline int nextOverlayId_ = 1;
};

}  // namespace engine
