/*
 * Queues requests for the drawn frame and answers them together. Requests only add to static lists
 * or set a flag, which Pending reports; Serve then empties them, reads the pixels once and shares
 * that one buffer among the screenshots and then the callbacks. PNG files go through the in-memory
 * encoder first, so disk errors and encoding errors end in the same false result.
 */
#include "engine/render/Capture.h"

#include <cstdio>
#include <filesystem>

#include "stb_image_write.h"

#include "engine/base/Log.h"
#include "engine/render/PaintTarget.h"

namespace engine {

namespace {
// The signs are tested before the casts, since a negative size would become a huge unsigned one. A
// 2 x 2 image must hold exactly 12 bytes.
bool Matches(const std::vector<uint8_t>& rgb, int w, int h) {
    return w > 0 && h > 0 && rgb.size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3;
}
}  // namespace

void Capture::RequestScreenshot(std::string path, std::function<void(bool)> done) {
    screenshots_.push_back({std::move(path), std::move(done)});
}

void Capture::CaptureThen(FrameCallback done) {
    // Serve calls each entry unchecked, and calling an empty std::function throws.
    if (done) callbacks_.push_back(std::move(done));
}

void Capture::RequestFrame() { frameRequested_ = true; }

bool Capture::Pending() { return frameRequested_ || !screenshots_.empty() || !callbacks_.empty(); }

// Dropped requests never hear back: their callbacks are not called.
void Capture::Reset() {
    screenshots_.clear();
    callbacks_.clear();
    frameRequested_ = false;
}

bool Capture::ReadFrame(std::vector<uint8_t>& rgb, int& width, int& height) {
    PaintDevice* d = PaintTarget::device();
    if (!d || PaintTarget::framesDrawn() == 0) return false;
    return d->ReadPixels(rgb, width, height);
}

bool Capture::EncodePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height) {
    if (!Matches(rgb, width, height)) {
        Debug::LogError("screenshot: no image to write to " + path);
        return false;
    }
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The error code is not examined, because a folder that could not be made shows up as a failed
    // fopen.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Encoded first and written here, so a short write (a full disk, /dev/full) is an error, not a success.
    std::vector<uint8_t> png = EncodePng(rgb, width, height);
    // A failed encoding opens nothing, so a file already at the path is not truncated.
    std::FILE* file = png.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    bool written = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose stands first in the condition so that it runs even after a failed write; it also
    // flushes buffered bytes, so its own failure counts.
    if (file) written = std::fclose(file) == 0 && written;
    if (!written) {
        Debug::LogError("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

std::vector<uint8_t> Capture::EncodePng(const std::vector<uint8_t>& rgb, int width, int height) {
    std::vector<uint8_t> out;
    if (!Matches(rgb, width, height)) return out;
    // Appends instead of assigning, so the result is whole however many pieces the encoder hands
    // over.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(context)->insert(static_cast<std::vector<uint8_t>*>(context)->end(), bytes,
                                                             bytes + size);
    };
    if (stbi_write_png_to_func(append, &out, width, height, 3, rgb.data(), width * 3) == 0) out.clear();
    return out;
}

void Capture::Serve() {
    // Taken first, so a callback that asks again is served at the end of the next frame.
    std::vector<Shot> shots;
    shots.swap(screenshots_);
    std::vector<FrameCallback> calls;
    calls.swap(callbacks_);
    frameRequested_ = false;
    // RequestFrame alone only needs the drawing, so the pixels are not read back for it.
    if (shots.empty() && calls.empty()) return;

    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (!ReadFrame(rgb, w, h)) {
        Debug::LogError("capture: no frame to read (no drawing back end)");
        rgb.clear();
        // A zero width makes every screenshot below report false, while callbacks still run with
        // the empty buffer.
        w = h = 0;
    }
    for (const Shot& shot : shots) {
        const bool written = w > 0 && EncodePng(shot.path, rgb, w, h);
        if (written) Debug::Log("screenshot: " + shot.path);
        if (shot.done) shot.done(written);
    }
    for (auto& done : calls) done(rgb, w, h);
}

}  // namespace engine
