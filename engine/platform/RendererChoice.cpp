/*
 * Picks the SDL renderer in two separate steps: FindGpuNodes looks at the file system, and
 * ChooseRenderer decides purely from the query it is given. Its checks run in order and the first
 * that applies settles the answer. Only a Linux query whose node list was read and holds no GPU
 * node names a driver; the other outcomes leave it empty and differ in their reason.
 */
#include "engine/platform/RendererChoice.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace engine {

namespace {

bool NumberedNode(const std::string& node, const std::string& prefix) {
    // The size test turns away a bare prefix, which all_of would accept because it is true over no
    // characters: "dri/card0" passes, "dri/card" does not.
    if (node.size() <= prefix.size() || node.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(node.begin() + static_cast<std::ptrdiff_t>(prefix.size()), node.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The value as the log shows it: printable, and short.
std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text.substr(0, 40)) out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    if (text.size() > 40) out += "...";
    return out;
}

}  // namespace

bool IsGpuNode(const std::string& node) {
    return NumberedNode(node, "dri/renderD") || NumberedNode(node, "dri/card") || NumberedNode(node, "nvidia");
}

RendererChoice ChooseRenderer(const RendererQuery& query) {
    if (query.environment) return {"", "SDL_RENDER_DRIVER=\"" + Printable(*query.environment) + "\" from the environment"};
    if (query.system != "Linux") return {"", "SDL's own choice on " + Printable(query.system)};
    if (!query.deviceNodes) return {"", "SDL's own choice: /dev/dri cannot be read"};
    for (const std::string& node : *query.deviceNodes)
        if (IsGpuNode(node)) return {"", "SDL's own choice: GPU device /dev/" + Printable(node)};
    return {"software", "no GPU device in /dev/dri or /dev/nvidia0, so OpenGL would draw in software"};
}

std::optional<std::vector<std::string>> FindGpuNodes(const std::filesystem::path& dev) {
    namespace fs = std::filesystem;
    std::vector<std::string> nodes;
    std::error_code ec;
    const fs::path dri = dev / "dri";
    if (fs::exists(dri, ec)) {
        fs::directory_iterator it(dri, ec);
        if (ec) return std::nullopt;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) return std::nullopt;
            nodes.push_back("dri/" + it->path().filename().string());
        }
    } else if (ec) {
        // A missing folder leaves ec clear, so an error here means its presence is unknown, which
        // must not pass for an empty list.
        return std::nullopt;
    }
    if (fs::exists(dev / "nvidia0", ec)) nodes.push_back("nvidia0");
    // Directory order is unspecified; sorting keeps the node named in the logged reason the same
    // between runs.
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

}  // namespace engine
