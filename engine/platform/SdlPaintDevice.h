#pragma once
#include <SDL.h>

#include <unordered_map>

#include "engine/render/PaintDevice.h"

namespace engine {

// PaintDevice over an SDL renderer: a window's, or a software renderer over an offscreen surface.
// Device textures are made the first time a Texture is drawn and remade when its version moves.
class SdlPaintDevice : public PaintDevice {
public:
    SdlPaintDevice(SDL_Renderer* renderer, bool software);
    ~SdlPaintDevice() override;  // frees its textures; the renderer must still exist
    SdlPaintDevice(const SdlPaintDevice&) = delete;
    SdlPaintDevice& operator=(const SdlPaintDevice&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    void Clear(Color color) override;
    void SetClip(const Rect* rect) override;
    void FillRect(Rect rect, Color color, bool replace) override;
    void Copy(const std::shared_ptr<Texture>& texture, Rect source, Rect dest, float clockwiseDegrees, bool flipX,
              bool flipY, Color tint) override;
    void Geometry(const std::shared_ptr<Texture>& texture, const std::vector<PaintVertex>& vertices,
                  const std::vector<int>& indices) override;
    bool ReadPixels(std::vector<uint8_t>& rgb, int& w, int& h) override;

    // After a window resize.
    void RefreshSize();
    // Ages the baked copies.
    void BeginFrame() override;
    std::size_t cachedTextures() const { return cache_.size(); }
    std::size_t bakedCopies() const { return baked_.size(); }
    std::size_t deviceCopies() const override { return cache_.size() + baked_.size(); }
    void ReleaseUnused() override;
    void ReleaseUnusedSoon() override;

    // Every drawing call the device makes to SDL, in order, with the state it set for it, so a
    // benchmark can make the same calls itself and price the engine's own work. Vertices and
    // indices of all geometry calls share one pool each, so a log reused frame after frame stops
    // allocating.
    struct DrawCall {
        enum Kind : uint8_t { kClear, kClip, kFill, kCopy, kGeometry };
        Kind kind = kClear;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;  // the texture's (copy, geometry) or the draw colour's (fill)
        SDL_Color color{255, 255, 255, 255};        // colour and alpha mod (copy), or the fill or clear colour
        SDL_Texture* texture = nullptr;             // copy, geometry (null: untextured)
        bool wholeSource = false;                   // copy: src unused
        bool clipped = false;                       // clip: rect in src; false lifts the clip
        SDL_Rect src{};
        SDL_FRect dst{};
        double angle = 0;
        int flip = 0;
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };
    struct DrawLog {
        std::vector<DrawCall> calls;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        void clear() {
            calls.clear();
            vertices.clear();
            indices.clear();
        }
    };
    // Appends to `log` from now on; null stops. The caller keeps the log alive meanwhile.
    void RecordInto(DrawLog* log) { log_ = log; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    struct Cached {
        std::weak_ptr<Texture> source;
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int64_t lastUsed = 0;  // the frame that last drew it
    };
    SDL_Texture* Resolve(const std::shared_ptr<Texture>& texture);
    void DropExpired();
    void DropBakesOf(uint64_t textureId);

    // The software renderer blends an image fast only when it is neither scaled nor tinted. A
    // sprite drawn the same way in two frames running is baked at its drawn size and tint and
    // then copied 1:1, which makes static layers cheap. Sprites that change every frame (a
    // growing scale, a fading alpha) take the general path and cost what they did.
    struct BakeKey {
        uint64_t texture, version;
        int sx, sy, sw, sh, dw, dh;
        uint32_t tint;
        int flip;
        bool operator==(const BakeKey&) const = default;
    };
    struct BakeHash {
        std::size_t operator()(const BakeKey& k) const;
    };
    struct Baked {
        SDL_Texture* texture = nullptr;
        int64_t lastUsed = 0;
        std::size_t bytes = 0;
    };
    bool DrawBaked(SDL_Texture* source, const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, int flip, SDL_Color tint);
    SDL_Texture* Bake(SDL_Texture* source, const BakeKey& key, SDL_Color tint);
    void DropStaleBakes(int64_t olderThan);
    // Whether every pixel of `src` is opaque, read once from the software renderer's own copy and
    // kept: an opaque tile of an atlas that has see-through parts then copies without blending.
    bool RegionOpaque(SDL_Texture* source, const Texture& texture, const SDL_Rect& src);
    struct RegionKey {
        uint64_t texture, version;
        int x, y, w, h;
        bool operator==(const RegionKey&) const = default;
    };
    struct RegionHash {
        std::size_t operator()(const RegionKey& k) const;
    };
    std::unordered_map<RegionKey, bool, RegionHash> regionOpaque_;

    SDL_Renderer* renderer_;
    bool software_;
    Uint32 format_;
    int width_ = 0, height_ = 0;
    std::unordered_map<uint64_t, Cached> cache_;
    std::vector<uint8_t> convert_;
    std::vector<SDL_Vertex> vertices_;
    uint64_t destroyedAtSweep_ = 0;  // Texture::destroyedCount() when expired copies were last freed
    std::unordered_map<BakeKey, Baked, BakeHash> baked_;
    std::unordered_map<BakeKey, int64_t, BakeHash> seen_;  // drawn once; baked if drawn again next frame
    std::size_t bakedBytes_ = 0;
    int64_t frame_ = 0;
    bool releaseBeforeCopy_ = false;  // this frame ends with ReleaseUnused: free before a new copy
    DrawLog* log_ = nullptr;
};

}  // namespace engine
