/*
 * Turns an atlas's JSON into sprites and keeps them by name in one map shared by the whole
 * program. LoadAtlas reads the image's size, checks each region against it and adds a sprite per
 * accepted region, all sharing one Texture. The pixels are filled in by the function handed to
 * SetSource, which runs DecodePng, marks the pixels owned by regions and then runs ExtrudeEdges on
 * each region. Loading a further atlas adds to the map.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "stb_image.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& registry() {
    // A function-local static is built on first use, so sprites can be added even while other
    // globals are still being constructed.
    static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    return sprites;
}

// Decodes the image into `t`; a file that went bad since LoadAtlas saw it draws as transparent.
void DecodePng(Texture& t, const std::string& path) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    const std::size_t bytes = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
    // The regions were checked against the size stored in `t`, and `bytes` is computed from it, so
    // an image of another size must not be copied: the copy could run past the decoded data.
    if (!data || w != t.width || h != t.height) {
        const char* why = data ? "its size changed" : stbi_failure_reason();
        Debug::LogError("sprite atlas: cannot read image " + path + ": " + (why ? why : "unknown error"));
        if (data) stbi_image_free(data);
        t.rgba.assign(bytes, 0);
        t.opaque = false;
        return;
    }
    t.rgba.assign(data, data + bytes);
    stbi_image_free(data);
    t.opaque = true;
    // Looks at the alpha byte of each pixel and stops at the first that is not 255. The result
    // stays right after ExtrudeEdges, since a fully opaque image has no transparent pixel for it
    // to fill.
    for (std::size_t i = 3; i < t.rgba.size() && t.opaque; i += 4) t.opaque = t.rgba[i] == 255;
}

// Copies a region's border one pixel outward into transparent padding. A filtering back end
// (GPU, linear sampling) reads half a texel past a sprite's edge; without this, tiles laid edge
// to edge show a faint seam of the padding between them. Only transparent pixels outside every
// region (`inside` marks those within one) are written, so no sprite's own pixels change.
void ExtrudeEdges(Texture& t, const Rect& region, const std::vector<uint8_t>& inside) {
    const int x0 = static_cast<int>(std::lround(region.x)), y0 = static_cast<int>(std::lround(region.y));
    // x1 and y1 are the last pixels inside the region. With x = 10 and width 16, x0 is 10 and x1
    // is 25, so columns 9 and 26 receive the copies.
    const int x1 = static_cast<int>(std::lround(region.xMax())) - 1, y1 = static_cast<int>(std::lround(region.yMax())) - 1;
    auto at = [&](int x, int y) { return t.rgba.data() + (static_cast<std::size_t>(y) * t.width + x) * 4; };
    auto copy = [&](int fromX, int fromY, int toX, int toY) {
        if (toX < 0 || toY < 0 || toX >= t.width || toY >= t.height) return;
        if (inside[static_cast<std::size_t>(toY) * t.width + toX]) return;
        uint8_t* to = at(toX, toY);
        // Where two regions share a padding pixel, the first visible colour copied there stays,
        // because its alpha is no longer 0.
        if (to[3] != 0) return;
        std::copy_n(at(fromX, fromY), 4, to);
    };
    for (int y = y0; y <= y1; ++y) {
        copy(x0, y, x0 - 1, y);
        copy(x1, y, x1 + 1, y);
    }
    // The rows above and below, corners included.
    for (int x = x0 - 1; x <= x1 + 1; ++x) {
        // Clamping gives each outer corner the region's nearest corner pixel.
        const int fromX = std::clamp(x, x0, x1);
        copy(fromX, y0, x, y0 - 1);
        copy(fromX, y1, x, y1 + 1);
    }
}

float Number(const nlohmann::json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return (it != j.end() && it->is_number()) ? it->get<float>() : fallback;
}
}  // namespace

bool Sprites::LoadAtlas(const std::string& pngPath, const std::string& jsonPath) {
    std::ifstream in(jsonPath);
    if (!in) {
        Debug::LogError("sprite atlas: cannot open " + jsonPath);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next check
    // catches.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        Debug::LogError("sprite atlas: " + jsonPath + " is not an object with a \"sprites\" object");
        return false;
    }
    // Only the size is read now; the pixels are decoded when something first draws or reads them.
    int width = 0, height = 0, channels = 0;
    if (!stbi_info(pngPath.c_str(), &width, &height, &channels)) {
        const char* why = stbi_failure_reason();
        Debug::LogError("sprite atlas: cannot read image " + pngPath + ": " + (why ? why : "unknown error"));
        return false;
    }
    auto texture = std::make_shared<Texture>();
    texture->width = width;
    texture->height = height;

    float ppu = Number(doc, "pixelsPerUnit", 100);
    // The sizes below are divided by this, so zero or a negative number falls back to the default.
    if (!(ppu > 0)) ppu = 100;
    int added = 0;
    std::vector<Rect> regions;
    for (auto& [name, entry] : doc["sprites"].items()) {
        if (!entry.is_object()) {
            Debug::LogWarning("sprite atlas: " + jsonPath + ": entry " + name + " is not an object; skipped");
            continue;
        }
        // The fallbacks are chosen to fail the check below: an entry with x, y, w or h missing or
        // not a number is skipped.
        Rect r{Number(entry, "x", -1), Number(entry, "y", -1), Number(entry, "w", 0), Number(entry, "h", 0)};
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.xMax() > texture->width ||
            r.yMax() > texture->height) {
            Debug::LogWarning("sprite atlas: " + jsonPath + ": " + name + " lies outside the image; skipped");
            continue;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        sprite->texture = texture;
        sprite->region = r;
        // At 100 pixels per unit, a 64 by 32 region is 0.64 by 0.32 world units.
        sprite->size = {r.width / ppu, r.height / ppu};
        sprite->pivot = {Number(entry, "px", 0.5f), Number(entry, "py", 0.5f)};
        regions.push_back(r);
        Add(std::move(sprite));
        ++added;
    }
    // Captures copies, because the function can run after LoadAtlas has returned. It receives the
    // texture as an argument and so holds no shared_ptr that would add an owner.
    texture->SetSource([pngPath, regions](Texture& t) {
        DecodePng(t, pngPath);
        std::vector<uint8_t> inside(static_cast<std::size_t>(t.width) * t.height, 0);
        // The mask must cover every region before the first extrusion; otherwise one sprite's
        // border could be written into a neighbour's transparent pixels.
        for (const Rect& r : regions)
            for (int y = static_cast<int>(std::lround(r.y)); y < static_cast<int>(std::lround(r.yMax())); ++y)
                std::fill_n(inside.begin() + static_cast<std::ptrdiff_t>(y) * t.width + std::lround(r.x),
                            std::lround(r.xMax()) - std::lround(r.x), uint8_t{1});
        for (const Rect& r : regions) ExtrudeEdges(t, r, inside);
    });
    Debug::Log("sprite atlas: " + std::to_string(added) + " sprites from " + jsonPath);
    return true;
}

std::shared_ptr<Sprite> Sprites::Get(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

// A null sprite is ignored, and a name already present is replaced. The key is the name at this
// moment, so renaming the sprite later does not change how Get finds it.
void Sprites::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return;
    std::string key = sprite->name;
    registry()[key] = std::move(sprite);
}

// Drops only the map's references; a sprite held elsewhere lives on, along with its texture.
void Sprites::Clear() { registry().clear(); }

}  // namespace engine
