#include "game/art/Shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/Texture.h"

namespace game::art {

namespace {

using engine::Color;
using engine::Vector2;

// Coverage 0..1 of a pixel from a signed distance (negative inside), for a one-pixel soft edge.
float Cover(float distance) { return std::clamp(0.5f - distance, 0.f, 1.f); }

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

// A white sprite whose alpha is `alpha(x, y)` at each pixel centre (x right, y down, in pixels).
std::shared_ptr<engine::Sprite> MakeAlpha(const std::string& name, int w, int h, Vector2 world,
                                          const std::function<float(float, float)>& alpha) {
    w = std::max(0, w);
    h = std::max(0, h);
    auto paint = [w, h, alpha](engine::Texture& t) {
        t.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = Byte(alpha(x + 0.5f, y + 0.5f));
        t.opaque = !t.rgba.empty();
        for (std::size_t i = 3; i < t.rgba.size() && t.opaque; i += 4) t.opaque = t.rgba[i] == 255;
    };
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    sprite->texture = std::make_shared<engine::Texture>();
    sprite->texture->width = w;
    sprite->texture->height = h;
    // Painted again when next needed, so once the drawing device has its copy no second one is kept.
    sprite->texture->SetSource(paint);
    sprite->region = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    sprite->size = world;
    return sprite;
}

// Shapes are cached by what makes them, so every scene load reuses the same textures.
using Key = std::tuple<std::string, int, int, int, float, float>;
std::shared_ptr<engine::Sprite> Cached(const Key& key, const std::function<std::shared_ptr<engine::Sprite>()>& make) {
    static std::map<Key, std::shared_ptr<engine::Sprite>> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache[key] = make();
}

// Average coverage over a 4x4 grid inside the pixel, for shapes without a cheap distance.
float Supersampled(float px, float py, const std::function<bool(float, float)>& inside) {
    int hits = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) hits += inside(px - 0.5f + (i + 0.5f) / 4, py - 0.5f + (j + 0.5f) / 4) ? 1 : 0;
    return static_cast<float>(hits) / 16.f;
}

float RoundedBoxDistance(float x, float y, float halfW, float halfH, float r) {
    const float qx = std::abs(x) - (halfW - r), qy = std::abs(y) - (halfH - r);
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

}  // namespace

std::shared_ptr<engine::Sprite> RoundedRect(int w, int h, int r, Vector2 world) {
    r = std::clamp(r, 0, std::min(w, h) / 2);
    return Cached({"round", w, h, r, world.x, world.y}, [=] {
        return MakeAlpha("round", w, h, world, [=](float x, float y) {
            return Cover(RoundedBoxDistance(x - w / 2.f, y - h / 2.f, w / 2.f, h / 2.f, static_cast<float>(r)));
        });
    });
}

std::shared_ptr<engine::Sprite> Circle(int d, Vector2 world) {
    return Cached({"circle", d, d, 0, world.x, world.y}, [=] {
        return MakeAlpha("circle", d, d, world, [=](float x, float y) {
            const float dx = x - d / 2.f, dy = y - d / 2.f;
            return Cover(std::sqrt(dx * dx + dy * dy) - d / 2.f + 0.5f);
        });
    });
}

std::shared_ptr<engine::Sprite> Heart(int s, Vector2 world) {
    return Cached({"heart", s, s, 0, world.x, world.y}, [=] {
        return MakeAlpha("heart", s, s, world, [=](float px, float py) {
            return Supersampled(px, py, [=](float x, float y) {
                // The classic heart curve (x² + y² - 1)³ - x² y³ <= 0, y up, filling the square.
                const float u = (x / s - 0.5f) * 2.6f, v = (0.56f - y / s) * 2.6f;
                const float a = u * u + v * v - 1;
                return a * a * a - u * u * v * v * v <= 0;
            });
        });
    });
}

std::shared_ptr<engine::Sprite> Star(int s, Vector2 world) {
    return Cached({"star", s, s, 0, world.x, world.y}, [=] {
        return MakeAlpha("star", s, s, world, [=](float px, float py) {
            return Supersampled(px, py, [=](float x, float y) {
                const float u = x / s - 0.5f, v = 0.52f - y / s;
                const float radius = std::sqrt(u * u + v * v);
                const float angle = std::atan2(v, u) - 3.14159265f / 2;
                // Five points: the edge swings between the outer and the inner radius.
                const float k = std::cos(5 * angle);
                const float edge = 0.3f + 0.18f * (0.5f + 0.5f * k) * (0.5f + 0.5f * k);
                return radius <= edge;
            });
        });
    });
}

std::shared_ptr<engine::Sprite> Crown(int s, Vector2 world) {
    return Cached({"crown", s, s, 0, world.x, world.y}, [=] {
        return MakeAlpha("crown", s, s, world, [=](float px, float py) {
            return Supersampled(px, py, [=](float x, float y) {
                const float u = x / s, v = y / s;  // 0..1, v down
                if (u < 0.1f || u > 0.9f) return false;
                if (v > 0.62f && v < 0.82f) return true;  // the band
                if (v > 0.82f) return false;
                // Three points rising from the band: the middle one highest.
                const float tips[][2] = {{0.14f, 0.3f}, {0.5f, 0.2f}, {0.86f, 0.3f}};
                for (const auto& tip : tips) {
                    const float dx = u - tip[0], dy = v - tip[1];
                    if (dx * dx + dy * dy < 0.0064f) return true;  // the ball on the tip
                }
                // The edge dips between the points; below it is gold.
                const float phase = std::fabs(std::cos(3.14159265f * (u - 0.14f) / 0.36f));  // 1 at a tip
                const float edge = 0.62f - (0.62f - 0.3f) * phase;
                return v >= edge;
            });
        });
    });
}

std::shared_ptr<engine::Sprite> Hand(int s, Vector2 world) {
    return Cached({"hand", s, s, 0, world.x, world.y}, [=] {
        return MakeAlpha("hand", s, s, world, [=](float px, float py) {
            const float x = px / s, y = py / s;  // 0..1, y down
            // Palm, pointing finger, thumb and the folded fingers, as rounded boxes.
            const float palm = RoundedBoxDistance(x - 0.52f, y - 0.7f, 0.22f, 0.2f, 0.09f);
            const float finger = RoundedBoxDistance(x - 0.44f, y - 0.36f, 0.075f, 0.3f, 0.075f);
            const float thumb = RoundedBoxDistance(x - 0.27f, y - 0.64f, 0.08f, 0.14f, 0.08f);
            const float d = std::min({palm, finger, thumb}) * s;
            // A dark outline ring is left to the caller's second copy; this is the filled shape.
            return Cover(d);
        });
    });
}

std::shared_ptr<engine::Sprite> Gradient(Color top, Color bottom, Vector2 world) {
    const int h = 64;
    const Key key{"gradient", Byte(top.r) << 16 | Byte(top.g) << 8 | Byte(top.b),
                  Byte(bottom.r) << 16 | Byte(bottom.g) << 8 | Byte(bottom.b), 0, world.x, world.y};
    return Cached(key, [=] {
        std::vector<uint8_t> rgba(static_cast<std::size_t>(h) * 4);
        for (int y = 0; y < h; ++y) {
            const float t = static_cast<float>(y) / (h - 1);
            rgba[y * 4 + 0] = Byte(top.r + (bottom.r - top.r) * t);
            rgba[y * 4 + 1] = Byte(top.g + (bottom.g - top.g) * t);
            rgba[y * 4 + 2] = Byte(top.b + (bottom.b - top.b) * t);
            rgba[y * 4 + 3] = 255;
        }
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = "gradient";
        sprite->texture = engine::Texture::FromPixels(1, h, std::move(rgba));
        sprite->texture->opaque = true;
        sprite->region = {0, 0, 1, static_cast<float>(h)};
        sprite->size = world;
        return sprite;
    });
}

}  // namespace game::art
