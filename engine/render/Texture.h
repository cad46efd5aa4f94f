#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Pixels kept on the CPU side. The drawing back end makes its own copy on its device the first
// time a texture is drawn (and again after MarkChanged), so an image outlives any one renderer.
struct Texture {
    Texture();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, four bytes a pixel, the top row first
    bool opaque = false;        // every alpha is 255, so it can be drawn without blending

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    // Call after editing `rgba` so the back end uploads it again (set `opaque` yourself if the
    // edit can change it).
    void MarkChanged() { ++version_; }

    // A texture from pixels; rgba must hold width * height * 4 bytes (a short buffer is padded
    // with transparent pixels).
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    // A width x height texture of one colour (bytes 0..255).
    static std::shared_ptr<Texture> Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // Pixels that can be read again from where they came from (an image file): they are loaded
    // the first time something reads them, and a back end that keeps its own copy may drop them.
    // width, height and opaque must be set by `load` as well as rgba.
    void SetSource(std::function<void(Texture&)> load) { load_ = std::move(load); }
    bool reloadable() const { return static_cast<bool>(load_); }
    // rgba, loaded first when it is empty and there is a source; read pixels of a loaded image this way.
    const std::vector<uint8_t>& pixels();
    // Frees rgba of a reloadable texture; the version stays, so device copies remain current.
    void ReleasePixels();

    // Moves on whenever a texture is destroyed, so a back end knows when to free device copies.
    static uint64_t destroyedCount();

private:
    uint64_t id_;
    uint64_t version_ = 1;
    std::function<void(Texture&)> load_;
};

}  // namespace engine
