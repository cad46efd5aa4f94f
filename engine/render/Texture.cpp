/*
 * Keeps images in CPU memory, each under a fresh id, and loads those with a source when their
 * pixels are read. ReleasePixels empties the buffer and the next pixels() call runs the source
 * again.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextTextureId{1};
std::atomic<uint64_t> texturesDestroyed{0};
}  // namespace

Texture::Texture() : id_(nextTextureId++) {}
Texture::~Texture() { ++texturesDestroyed; }
const std::vector<uint8_t>& Texture::pixels() {
    if (rgba.empty() && load_) load_(*this);
    return rgba;
}

void Texture::ReleasePixels() {
    // Swapping with an empty vector gives the memory back, which clear() would not. Without a
    // source the pixels could not be restored, so they stay.
    if (load_) std::vector<uint8_t>().swap(rgba);
}

uint64_t Texture::destroyedCount() { return texturesDestroyed.load(std::memory_order_relaxed); }

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<Texture>();
    t->width = std::max(0, width);
    t->height = std::max(0, height);
    // A 2 x 3 image needs 24 bytes: a buffer of 20 gains four zeros, one of 30 is cut.
    rgba.resize(static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4, 0);
    t->rgba = std::move(rgba);
    t->opaque = !t->rgba.empty();
    for (std::size_t i = 3; i < t->rgba.size() && t->opaque; i += 4) t->opaque = t->rgba[i] == 255;
    return t;
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)) * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return FromPixels(width, height, std::move(px));
}

}  // namespace engine
