#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Puts a PNG picture on the desktop's clipboard. SDL's clipboard holds text only, so this hands
// the file to the desktop's own clipboard tool (wl-copy on Wayland, xclip on X11) when one is
// installed: started directly with the file as its input, never through a shell.
class ImageClipboard {
public:
    // True when a tool took the picture; `why` says what was missing otherwise.
    static bool CopyPng(const std::filesystem::path& png, std::string& why);
};

}  // namespace engine
