#pragma once
#include <cstdint>

#include "engine/render/PaintDevice.h"

namespace engine {

// Where Painter's calls go. The platform installs its device; the render step opens and closes
// the frames that draw pixels. Game and UI code only use Painter.
class PaintTarget {
public:
    // `everyFrame`: a window draws every frame; an offscreen surface only when a capture asks.
    static void SetDevice(PaintDevice* device, bool everyFrame);
    static PaintDevice* device() { return device_; }
    static bool drawsEveryFrame() { return device_ && everyFrame_; }
    // Starts a frame that draws: clears it and resets the clip stack.
    static void BeginFrame(Color clear);
    static void EndFrame();
    // At the end of the open frame, the device frees its copies of images that frame did not draw
    // (after a scene change, so the last scene's images do not stay on the device). It may free
    // them sooner, before it copies the first new image.
    static void ReleaseUnusedAfterThisFrame();
    static bool open() { return open_; }
    // Frames drawn since the device was installed; a capture of zero frames has nothing to read.
    static int64_t framesDrawn() { return framesDrawn_; }

private:
    static inline PaintDevice* device_ = nullptr;
    static inline bool everyFrame_ = false;
    static inline bool open_ = false;
    static inline int64_t framesDrawn_ = 0;
    static inline bool releaseUnused_ = false;
};

}  // namespace engine
