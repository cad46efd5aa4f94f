#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// One corner of a triangle handed to the device: pixels from the top-left, as the device sees
// them, a colour that multiplies the texture, and texture coordinates in 0..1.
struct PaintVertex {
    float x = 0, y = 0;
    Color color;
    float u = 0, v = 0;
};

// What Painter draws with. The platform's back end implements it over its renderer; everything
// above it (Painter, the camera pass, the UI) stays free of the windowing library.
// Rects here are in device pixels with the origin at the top-left.
class PaintDevice {
public:
    virtual ~PaintDevice() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The start of a frame that draws, before its clear.
    virtual void BeginFrame() {}
    virtual void Clear(Color color) = 0;
    // Null: no clipping.
    virtual void SetClip(const Rect* rect) = 0;
    // Replaces the pixels (no blending) when `replace`, as a camera background does.
    virtual void FillRect(Rect rect, Color color, bool replace = false) = 0;
    // Draws `source` (texture pixels) into `dest`, flipped, then turned clockwise about its centre.
    virtual void Copy(const std::shared_ptr<Texture>& texture, Rect source, Rect dest, float clockwiseDegrees,
                      bool flipX, bool flipY, Color tint) = 0;
    // Triangles, three indices each; a null texture fills with the vertex colours.
    virtual void Geometry(const std::shared_ptr<Texture>& texture, const std::vector<PaintVertex>& vertices,
                          const std::vector<int>& indices) = 0;
    // The current frame as 24-bit RGB, top row first.
    virtual bool ReadPixels(std::vector<uint8_t>& rgb, int& w, int& h) = 0;
    // Textures the device holds copies of, its own pre-scaled ones included.
    virtual std::size_t deviceCopies() const { return 0; }
    // Frees the copies of images the frame last drawn did not use. They are made again when next
    // drawn (an image that can reload its pixels reads them again first).
    virtual void ReleaseUnused() {}
    // The open frame will end with ReleaseUnused. A device may free what this frame has not drawn
    // yet before it makes a new copy, so the new images never sit beside the ones going.
    virtual void ReleaseUnusedSoon() {}
};

}  // namespace engine
