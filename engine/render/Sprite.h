#pragma once
#include <memory>
#include <string>

#include "engine/base/Math.h"

namespace engine {

struct Texture;  // see Texture.h: pixels shared by the sprites of one atlas

// A region of an atlas image, with its size in world units and its pivot (0..1).
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect region{};                 // pixels in the atlas
    Vector2 size{1, 1};            // world units at scale 1
    Vector2 pivot{0.5f, 0.5f};
};

// Sprites by name from the loaded atlases. Unknown names give null, and the renderer then
// draws a plain rectangle of the renderer's size and colour.
class Sprites {
public:
    // Loads "<name>.png" with "<name>.json" ({"sprites": {name: {x,y,w,h,px,py}}, "pixelsPerUnit": n}).
    // x, y, w, h are atlas pixels from the top-left; px, py the pivot (default 0.5); pixelsPerUnit
    // defaults to 100. A sprite whose rect leaves the image is skipped with a warning. Returns false
    // (and logs why) when either file cannot be read or the JSON is not an object of sprites.
    static bool LoadAtlas(const std::string& pngPath, const std::string& jsonPath);
    static std::shared_ptr<Sprite> Get(const std::string& name);
    static void Add(std::shared_ptr<Sprite> sprite);
    static void Clear();
};

}  // namespace engine
