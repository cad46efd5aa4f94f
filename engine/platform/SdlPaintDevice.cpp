/*
 * Draws images, fills and triangles through an SDL renderer, keeping a device copy of the images
 * it draws. Copy and Geometry get theirs from Resolve, which uploads on first use or when the
 * version changes and then releases the CPU pixels. In software, an unrotated Copy first tries
 * DrawBaked and falls back to a scaled, tinted copy when that declines. BeginFrame has to advance
 * frame_ once per frame, because the ages in cache_, baked_ and seen_ are all measured against it.
 * DropExpired and ReleaseUnused free an image's baked copies together with its device copy.
 */
#include "engine/platform/SdlPaintDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Clamping first keeps the cast in range, so 1.2 gives 255 instead of wrapping. Halves round up:
// 0.5 becomes 127.5 and then 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color ToSdl(Color c) {
    if (c == Color::White()) return {255, 255, 255, 255};  // most copies are untinted
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}
}  // namespace

SdlPaintDevice::SdlPaintDevice(SDL_Renderer* renderer, bool software)
    : renderer_(renderer), software_(software), format_(SDL_PIXELFORMAT_RGBA32) {
    // The software renderer blends fastest when a texture already has the target's layout.
    if (software_) format_ = SDL_PIXELFORMAT_ARGB8888;
    // Blending is the renderer's resting state; FillRect changes it for one call and puts it back.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    RefreshSize();
}

// The maps hold raw texture pointers, so whatever erases an entry must destroy its texture too;
// this frees what is left.
SdlPaintDevice::~SdlPaintDevice() {
    for (auto& [id, c] : cache_) SDL_DestroyTexture(c.texture);
    for (auto& [key, b] : baked_) SDL_DestroyTexture(b.texture);
}

namespace {
// At four bytes a pixel, 16 MiB holds four copies of 1000 by 1000 (16,000,000 bytes) but not a
// fifth.
constexpr std::size_t kBakeBudget = 16u << 20;  // bytes of baked copies kept
constexpr int64_t kBakeKeepFrames = 90;         // unused this long, a baked copy goes
constexpr int kBakeMaxSide = 4096;
constexpr std::size_t kConvertBandBytes = 256u << 10;
constexpr std::size_t kRegionsKept = 4096;  // answers about regions' opacity; all forgotten past this
}  // namespace

// Covers the same fields as BakeKey's equality. Multiplying before each XOR makes the order count,
// so swapped values such as sx and sy normally hash apart.
std::size_t SdlPaintDevice::BakeHash::operator()(const BakeKey& k) const {
    std::size_t h = std::hash<uint64_t>()(k.texture * 0x9E3779B97F4A7C15ull ^ k.version);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh, static_cast<int>(k.tint), k.flip})
        h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(v));
    return h;
}

std::size_t SdlPaintDevice::RegionHash::operator()(const RegionKey& k) const {
    std::size_t h = std::hash<uint64_t>()(k.texture * 0x9E3779B97F4A7C15ull ^ k.version);
    for (int v : {k.x, k.y, k.w, k.h}) h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(v));
    return h;
}

// Scans the region's alpha once and remembers the answer under the image's version, so changed
// pixels are scanned afresh. It needs a streaming ARGB8888 texture, which Resolve makes only for
// software. False is the cautious answer: the caller then blends, which costs time but draws
// correctly.
bool SdlPaintDevice::RegionOpaque(SDL_Texture* source, const Texture& texture, const SDL_Rect& src) {
    // The scan indexes the locked pixels directly, so a region reaching past the image has to be
    // turned away here.
    if (src.x < 0 || src.y < 0 || src.x + src.w > texture.width || src.y + src.h > texture.height) return false;
    const RegionKey key{texture.id(), texture.version(), src.x, src.y, src.w, src.h};
    if (auto it = regionOpaque_.find(key); it != regionOpaque_.end()) return it->second;
    if (regionOpaque_.size() >= kRegionsKept) regionOpaque_.clear();
    void* locked = nullptr;
    int pitch = 0;
    // A failed lock is not remembered, so the next draw tries again.
    if (SDL_LockTexture(source, nullptr, &locked, &pitch) != 0) return false;
    bool opaque = true;
    for (int y = src.y; y < src.y + src.h && opaque; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked) +
                                                            static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch));
        // The top byte of an ARGB word is alpha; the first value under 255 ends both loops.
        for (int x = src.x; x < src.x + src.w && opaque; ++x) opaque = (row[x] >> 24) == 255u;
    }
    SDL_UnlockTexture(source);
    regionOpaque_[key] = opaque;
    return opaque;
}

void SdlPaintDevice::BeginFrame() {
    ++frame_;
    DropExpired();
    // Sweeping every 30 frames spreads the cost. At frame 300, baked copies last drawn before
    // frame 210 go, and so do sightings from before frame 298, which DrawBaked would no longer
    // accept.
    if (frame_ % 30 == 0) {
        DropStaleBakes(frame_ - kBakeKeepFrames);
        std::erase_if(seen_, [this](auto& e) { return e.second < frame_ - 2; });
    }
}

// The comparison is strict: passing frame_ keeps whatever has been drawn in the current frame and
// drops the rest.
void SdlPaintDevice::DropStaleBakes(int64_t olderThan) {
    for (auto it = baked_.begin(); it != baked_.end();) {
        if (it->second.lastUsed < olderThan) {
            SDL_DestroyTexture(it->second.texture);
            bakedBytes_ -= it->second.bytes;
            it = baked_.erase(it);
        } else {
            ++it;
        }
    }
}

// Builds a copy already scaled, flipped and tinted, and records it in baked_. Null means it did
// not fit the budget or SDL refused, and the caller draws the ordinary way. The key must be absent
// from baked_, since storing over an entry would lose its texture, and its source rectangle must
// lie inside the image.
SDL_Texture* SdlPaintDevice::Bake(SDL_Texture* source, const BakeKey& key, SDL_Color tint) {
    const std::size_t bytes = static_cast<std::size_t>(key.dw) * static_cast<std::size_t>(key.dh) * 4;
    if (bakedBytes_ + bytes > kBakeBudget) DropStaleBakes(frame_);  // keep only what this frame drew
    if (bakedBytes_ + bytes > kBakeBudget) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, key.dw, key.dh);
    if (!t) return nullptr;
    // The pixels come from the device's own copy (ARGB words), so no CPU copy of the image is kept.
    // The software renderer's streaming textures are plain surfaces: locking one hands out its
    // pixels as they are.
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(source, nullptr, &locked, &pitch) != 0) {
        // The new texture is not in baked_ yet, so nothing else would free it.
        SDL_DestroyTexture(t);
        return nullptr;
    }
    // Nearest sampling, as the software renderer scales, with the tint multiplied in.
    bool opaque = true;  // of this region alone: wall and floor tiles copy without blending
    std::vector<uint32_t> px(static_cast<std::size_t>(key.dw) * static_cast<std::size_t>(key.dh));
    const bool flipX = key.flip & SDL_FLIP_HORIZONTAL, flipY = key.flip & SDL_FLIP_VERTICAL;
    for (int y = 0; y < key.dh; ++y) {
        // Integer scaling picks the source row: with sh 16 and dh 32, rows 0 and 1 read source row
        // 0 and row 31 reads row 15. The quotient stays below sh, so the read never leaves the
        // region. A flip counts from the far end, so row 0 reads row 15.
        int ty = key.sy + (flipY ? key.dh - 1 - y : y) * key.sh / key.dh;
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked) +
                                                            static_cast<std::size_t>(ty) * static_cast<std::size_t>(pitch));
        uint32_t* out = px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(key.dw);
        for (int x = 0; x < key.dw; ++x) {
            int tx = key.sx + (flipX ? key.dw - 1 - x : x) * key.sw / key.dw;
            const uint32_t p = row[tx];
            // Each channel is multiplied and truncated: 200 under a tint of 128 gives 25600 / 255,
            // so 100. A tint of 255 leaves the value unchanged.
            uint32_t r = ((p >> 16) & 255u) * tint.r / 255u, g = ((p >> 8) & 255u) * tint.g / 255u,
                     b = (p & 255u) * tint.b / 255u, a = (p >> 24) * tint.a / 255u;
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
            opaque = opaque && a == 255;
        }
    }
    SDL_UnlockTexture(source);
    SDL_UpdateTexture(t, nullptr, px.data(), key.dw * 4);
    // Opacity is judged after tinting, so a tint with alpha below 255 always leaves the copy
    // blended.
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    baked_[key] = {t, frame_, bytes};
    bakedBytes_ += bytes;
    return t;
}

// Draws from a baked copy and returns true, or returns false with nothing drawn so that Copy
// carries on. The first sighting of a key is only noted. A draw in the next frame, or a second one
// in the same frame, bakes it. The position is not part of the key, so equal tiles in different
// places share one copy.
bool SdlPaintDevice::DrawBaked(SDL_Texture* source, const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, int flip, SDL_Color tint) {
    const float x0 = std::round(dst.x), y0 = std::round(dst.y);
    const int dw = static_cast<int>(std::round(dst.x + dst.w) - x0), dh = static_cast<int>(std::round(dst.y + dst.h) - y0);
    // An empty target has nothing to bake, and the side limit keeps one huge sprite from being
    // baked at all.
    if (dw <= 0 || dh <= 0 || dw > kBakeMaxSide || dh > kBakeMaxSide) return false;
    // Bake reads source pixels by index without checks of its own, so the region must be inside
    // the image.
    if (src.x < 0 || src.y < 0 || src.x + src.w > texture.width || src.y + src.h > texture.height) return false;
    const uint32_t packed = (uint32_t(tint.r) << 24) | (uint32_t(tint.g) << 16) | (uint32_t(tint.b) << 8) | tint.a;
    if (dw == src.w && dh == src.h && packed == 0xFFFFFFFFu && flip == 0) return false;  // already the fast path
    BakeKey key{texture.id(), texture.version(), src.x, src.y, src.w, src.h, dw, dh, packed, flip};
    SDL_Texture* t = nullptr;
    if (auto it = baked_.find(key); it != baked_.end()) {
        it->second.lastUsed = frame_;
        t = it->second.texture;
    } else {
        auto seen = seen_.find(key);
        // Noted in frame 10, a key still counts in frame 11; by frame 12 the sighting is too old
        // and is noted anew. This keeps a sprite whose size or tint changes each frame from
        // filling baked_.
        if (seen == seen_.end() || seen->second < frame_ - 1) {
            seen_[key] = frame_;
            return false;
        }
        t = Bake(source, key, tint);
        if (!t) return false;
    }
    SDL_Rect at{static_cast<int>(x0), static_cast<int>(y0), dw, dh};
    // No colour or alpha mod is set, because the tint is already in the pixels.
    SDL_RenderCopy(renderer_, t, nullptr, &at);
    if (log_) {
        DrawCall call{.kind = DrawCall::kCopy, .texture = t, .wholeSource = true};
        // Bake chose the blend mode from the pixels, so the log reads it back from the texture.
        SDL_GetTextureBlendMode(t, &call.blend);
        call.dst = {x0, y0, static_cast<float>(dw), static_cast<float>(dh)};
        log_->calls.push_back(call);
    }
    return true;
}

void SdlPaintDevice::RefreshSize() {
    // On failure the size becomes 0 by 0, which ReadPixels treats as nothing to read.
    if (SDL_GetRendererOutputSize(renderer_, &width_, &height_) != 0) width_ = height_ = 0;
}

void SdlPaintDevice::DropExpired() {
    // Device copies (and baked copies) of images that are gone are freed at the next frame or upload.
    const uint64_t destroyed = Texture::destroyedCount();
    // An unchanged count spares a walk over the whole cache each frame.
    if (destroyed == destroyedAtSweep_) return;
    destroyedAtSweep_ = destroyed;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.source.expired()) {
            // The id is read through the iterator, so this has to come before the erase.
            DropBakesOf(it->first);
            SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

// Forgets everything derived from one image, whatever its version: baked copies with their share
// of the byte count, sightings and opacity answers. The cache_ entry itself is left to the caller.
void SdlPaintDevice::DropBakesOf(uint64_t id) {
    for (auto b = baked_.begin(); b != baked_.end();) {
        if (b->first.texture == id) {
            SDL_DestroyTexture(b->second.texture);
            bakedBytes_ -= b->second.bytes;
            b = baked_.erase(b);
        } else {
            ++b;
        }
    }
    std::erase_if(seen_, [id](auto& e) { return e.first.texture == id; });
    std::erase_if(regionOpaque_, [id](auto& e) { return e.first.texture == id; });
}

void SdlPaintDevice::ReleaseUnusedSoon() {
    // The baked copies go now, the images at the first new copy: they are about to go anyway, and
    // a new scene's atlas is the largest thing a frame allocates (its decoded pixels and its copy).
    releaseBeforeCopy_ = true;
    DropStaleBakes(frame_);
}

// Unused means not drawn since the last BeginFrame, so an image that would be drawn later in the
// same frame is dropped as well. It also clears the pending flag, which Resolve sets again after
// calling it.
void SdlPaintDevice::ReleaseUnused() {
    releaseBeforeCopy_ = false;
    DropStaleBakes(frame_);
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.lastUsed < frame_) {
            DropBakesOf(it->first);
            SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns the device copy of an image, uploading it when it is new or its version has moved, and
// marks it as drawn this frame. Null means there is nothing to draw with: no image, an empty one,
// too few pixels or no texture from SDL. The cache keeps ownership of the result.
SDL_Texture* SdlPaintDevice::Resolve(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4;
    auto it = cache_.find(texture->id());
    if (it != cache_.end() && it->second.version == texture->version()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    if (releaseBeforeCopy_) {
        ReleaseUnused();
        releaseBeforeCopy_ = true;  // images drawn this frame stay; the rest go at the next copy too
        // The release may have erased the entry found above, for instance an older version not
        // drawn this frame, so the old iterator cannot be used.
        it = cache_.find(texture->id());
    }
    // The upload reads width * height * 4 bytes, 16384 for a 64 by 64 image, and a shorter buffer
    // would be read past its end. Testing before the emplace leaves no empty entry behind.
    if (texture->pixels().size() < bytes) return nullptr;
    if (it == cache_.end()) {
        // Copies of images that are gone are freed first, so their memory is available before the
        // new texture is made.
        DropExpired();
        it = cache_.emplace(texture->id(), Cached{}).first;
    }
    Cached& entry = it->second;
    if (entry.texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(entry.texture, nullptr, nullptr, &w, &h);
        // A new version of the same size reuses the texture and only overwrites its pixels; a
        // changed size needs a new one.
        if (w != texture->width || h != texture->height) {
            SDL_DestroyTexture(entry.texture);
            entry.texture = nullptr;
        }
    }
    if (!entry.texture) {
        // Bake and RegionOpaque lock the software copy, and SDL locks only streaming textures.
        entry.texture = SDL_CreateTexture(renderer_, format_, software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                          texture->width, texture->height);
        if (!entry.texture) {
            Debug::LogError(std::string("drawing: cannot make a texture: ") + SDL_GetError());
            // Erasing the empty entry lets a later draw try again. Both `it` and `entry` are dead
            // after this, hence the immediate return.
            cache_.erase(it);
            return nullptr;
        }
        SDL_SetTextureScaleMode(entry.texture, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    // The cache holds only a weak pointer, so a device copy does not keep its image alive, and
    // DropExpired can tell when the image has gone.
    entry.source = texture;
    entry.version = texture->version();
    entry.lastUsed = frame_;
    const int pitch = texture->width * 4;
    if (format_ == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(entry.texture, nullptr, texture->rgba.data(), pitch);
    } else {
        // Converted a band of rows at a time, so a big atlas needs no third copy of itself.
        const int band = std::max(1, static_cast<int>(kConvertBandBytes / static_cast<std::size_t>(pitch)));
        // A 1024 pixel wide image has a pitch of 4096, so a band is 64 rows, and a height of 100
        // goes up as 64 and then 36. Rows longer than a band's bytes still go one at a time.
        convert_.resize(static_cast<std::size_t>(std::min(band, texture->height)) * static_cast<std::size_t>(pitch));
        for (int y = 0; y < texture->height; y += band) {
            const int rows = std::min(band, texture->height - y);
            SDL_ConvertPixels(texture->width, rows, SDL_PIXELFORMAT_RGBA32,
                              texture->rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch), pitch,
                              format_, convert_.data(), pitch);
            SDL_Rect strip{0, y, texture->width, rows};
            SDL_UpdateTexture(entry.texture, &strip, convert_.data(), pitch);
        }
    }
    // The device keeps the image now (the software renderer pre-scales from its own copy).
    texture->ReleasePixels();
    return entry.texture;
}

void SdlPaintDevice::Clear(Color color) {
    SDL_Color c = ToSdl(color);
    // Alpha is forced to 255, so a see-through colour still clears to a solid one.
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
    if (log_) log_->calls.push_back({.kind = DrawCall::kClear, .color = {c.r, c.g, c.b, 255}});
}

void SdlPaintDevice::SetClip(const Rect* rect) {
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (log_) log_->calls.push_back({.kind = DrawCall::kClip});
        return;
    }
    // Edges round outwards so that partly covered pixels stay visible: 10.4 to 20.2 becomes 10 to
    // 21, a width of 11. A negative size is cut to zero.
    int x0 = static_cast<int>(std::floor(rect->x)), y0 = static_cast<int>(std::floor(rect->y));
    int x1 = static_cast<int>(std::ceil(rect->xMax())), y1 = static_cast<int>(std::ceil(rect->yMax()));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
    if (log_) log_->calls.push_back({.kind = DrawCall::kClip, .clipped = true, .src = r});
}

void SdlPaintDevice::FillRect(Rect rect, Color color, bool replace) {
    SDL_Color c = ToSdl(color);
    // Replacing writes the colour and its alpha over what is there; a solid colour looks the same
    // unblended, so it skips the blending too.
    const SDL_BlendMode blend = (replace || c.a == 255) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect r{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderFillRectF(renderer_, &r);
    if (log_) log_->calls.push_back({.kind = DrawCall::kFill, .blend = blend, .color = c, .dst = r});
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Resolves the image, snaps the rectangles to pixels, tries a baked copy and otherwise sets tint
// and blending for a direct one. Nothing is drawn when the image cannot be resolved or a software
// target rounds to no pixels.
void SdlPaintDevice::Copy(const std::shared_ptr<Texture>& texture, Rect source, Rect dest, float clockwiseDegrees,
                          bool flipX, bool flipY, Color tint) {
    SDL_Texture* t = Resolve(texture);
    if (!t) return;
    SDL_Color c = ToSdl(tint);
    // Both edges are rounded, not the size, so neighbouring regions share a border. A source from
    // 2.5 to 2.8 rounds to 3 and 3, and the minimum of 1 still leaves a pixel to sample.
    int sx0 = static_cast<int>(std::lround(source.x)), sy0 = static_cast<int>(std::lround(source.y));
    int sx1 = static_cast<int>(std::lround(source.xMax())), sy1 = static_cast<int>(std::lround(source.yMax()));
    SDL_Rect src{sx0, sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
    SDL_FRect dst{dest.x, dest.y, dest.width, dest.height};
    if (software_ && clockwiseDegrees == 0) {
        // The software renderer rounds a copy's position and size on their own, which leaves a
        // pixel gap between tiles laid edge to edge; rounding both edges makes neighbours meet.
        const float x0 = std::round(dst.x), y0 = std::round(dst.y);
        // Two tiles 10.4 wide, at 0 and 10.4, become 0 to 10 and 10 to 21: widths of 10 and 11
        // with no gap.
        dst = {x0, y0, std::round(dest.x + dest.width) - x0, std::round(dest.y + dest.height) - y0};
        if (dst.w <= 0 || dst.h <= 0) return;
    }
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (software_ && clockwiseDegrees == 0 && DrawBaked(t, *texture, src, dst, flip, c)) return;
    // The mods stay on the texture, which other draws of the image share, so each draw sets its
    // own.
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    // An opaque image, or an opaque region of one (software only: it reads the device's own copy),
    // drawn at full alpha needs no blending: a plain copy, far cheaper in software.
    const bool opaque = c.a == 255 && (texture->opaque || (software_ && RegionOpaque(t, *texture, src)));
    const SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(t, blend);
    // The null centre makes SDL turn the image about the middle of the target.
    if (clockwiseDegrees == 0 && flip == 0) SDL_RenderCopyF(renderer_, t, &src, &dst);
    else SDL_RenderCopyExF(renderer_, t, &src, &dst, clockwiseDegrees, nullptr, static_cast<SDL_RendererFlip>(flip));
    if (log_)
        log_->calls.push_back({.kind = DrawCall::kCopy, .blend = blend, .color = c, .texture = t, .src = src, .dst = dst,
                               .angle = clockwiseDegrees, .flip = flip});
}

// Draws a batch of triangles coloured per vertex. A null texture means untextured, whereas a
// texture that cannot be resolved skips the batch instead of drawing it plain.
void SdlPaintDevice::Geometry(const std::shared_ptr<Texture>& texture, const std::vector<PaintVertex>& vertices,
                              const std::vector<int>& indices) {
    SDL_Texture* t = nullptr;
    if (texture) {
        t = Resolve(texture);
        if (!t) return;
        // An earlier Copy may have left its tint on this texture, which would multiply into the
        // vertex colours.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    vertices_.resize(vertices.size());
    // A batch's vertices mostly share one colour, so it is converted once.
    Color last = Color::White();
    SDL_Color lastSdl{255, 255, 255, 255};
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const PaintVertex& v = vertices[i];
        // Starting from white with its bytes ready means an all-white batch converts nothing;
        // otherwise only a change from the previous vertex's colour converts.
        if (!(v.color == last)) {
            last = v.color;
            lastSdl = ToSdl(last);
        }
        vertices_[i] = {{v.x, v.y}, lastSdl, {v.u, v.v}};
    }
    // Without indices SDL takes the vertices in order, three to a triangle.
    SDL_RenderGeometry(renderer_, t, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
    if (log_) {
        // The pool sizes are read before the append, so they are this call's starting offsets.
        // Indices are stored unshifted: with 100 vertices already logged, index 0 of this call
        // means pool vertex 100.
        log_->calls.push_back({.kind = DrawCall::kGeometry, .blend = SDL_BLENDMODE_BLEND, .texture = t,
                               .firstVertex = static_cast<int>(log_->vertices.size()),
                               .vertexCount = static_cast<int>(vertices_.size()),
                               .firstIndex = static_cast<int>(log_->indices.size()),
                               .indexCount = static_cast<int>(indices.size())});
        log_->vertices.insert(log_->vertices.end(), vertices_.begin(), vertices_.end());
        log_->indices.insert(log_->indices.end(), indices.begin(), indices.end());
    }
}

// Reads the current frame as tightly packed RGB rows, so 640 by 480 needs 921600 bytes. The size
// is fetched afresh so that the buffer matches the renderer's output. SDL does not keep the back
// buffer's contents after a present, so call it before that.
bool SdlPaintDevice::ReadPixels(std::vector<uint8_t>& rgb, int& w, int& h) {
    RefreshSize();
    w = width_;
    h = height_;
    if (w <= 0 || h <= 0) return false;
    rgb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0) {
        Debug::LogError(std::string("capture: cannot read the frame: ") + SDL_GetError());
        // A failed read leaves an empty buffer and a zero size, so no half-filled image reaches
        // the caller.
        rgb.clear();
        w = h = 0;
        return false;
    }
    return true;
}

}  // namespace engine
