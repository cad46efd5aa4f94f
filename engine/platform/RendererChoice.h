#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Which of SDL's renderers a window asks for. On Linux a machine with no GPU device node still
// offers OpenGL, drawn by Mesa's software rasteriser (llvmpipe): loading it costs about 100 ms and
// 85 MB, and it draws this game no faster than SDL's own software renderer. So without a GPU the
// window asks for "software"; with one, or elsewhere, SDL chooses as it always does.
struct RendererQuery {
    std::string system;  // SDL_GetPlatform(): "Linux", "Windows", "Emscripten"...
    // Entries found under /dev/dri (as "dri/NAME") and /dev/nvidia0 ("nvidia0"), as FindGpuNodes
    // lists them; nullopt when /dev/dri could not be read, so nothing is known.
    std::optional<std::vector<std::string>> deviceNodes;
    // SDL_RENDER_DRIVER as the user's environment sets it (even empty); nullopt when unset.
    std::optional<std::string> environment;
};

struct RendererChoice {
    std::string driver;  // the value for SDL_HINT_RENDER_DRIVER; empty leaves SDL's own choice
    std::string reason;  // why, for the log
};

RendererChoice ChooseRenderer(const RendererQuery& query);

// True for a node a GPU driver makes: dri/renderD<n>, dri/card<n>, nvidia<n>.
bool IsGpuNode(const std::string& node);

// Lists `dev`/dri (as "dri/NAME") and `dev`/nvidia0 when present. A missing dri folder is an
// empty list; one that exists but cannot be read gives nullopt.
std::optional<std::vector<std::string>> FindGpuNodes(const std::filesystem::path& dev);

}  // namespace engine
