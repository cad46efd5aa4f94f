#include "engine/services/ImageClipboard.h"

#include <emscripten.h>

namespace engine {

// The browser's form of handing a picture over: the system's share sheet where the browser can
// share files, else a download (web/pre.js). The page answers later; handing it over is the success.
bool ImageClipboard::CopyPng(const std::filesystem::path& png, std::string&) {
    EM_ASM({ Module.pendrakeShareFile(UTF8ToString($0), document.title, ""); }, png.string().c_str());
    return true;
}

}  // namespace engine
