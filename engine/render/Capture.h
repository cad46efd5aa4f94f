#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Reads the real frame at the end of the frame (step 9), in windowed and headless runs alike.
// Any request makes that frame draw pixels even headless; a request made after the render step
// is served by drawing the frame late, without the OnGUI labels (OnGUI runs once a frame).
class Capture {
public:
    using FrameCallback = std::function<void(const std::vector<uint8_t>& rgb, int width, int height)>;

    // Writes the frame as PNG to `path` at the end of this frame; parent folders are created.
    // `done`, when given, hears whether the file was written whole.
    static void RequestScreenshot(std::string path, std::function<void(bool written)> done = {});
    // Calls `done` with the frame (24-bit RGB, top row first) at the end of this frame, on the main
    // thread. With no drawing back end it gets an empty buffer of size 0 x 0, so a flow waiting on it
    // still goes on.
    static void CaptureThen(FrameCallback done);
    // Draws this frame even headless, so ReadFrame afterwards sees it.
    static void RequestFrame();
    static bool Pending();
    // The last frame drawn, as 24-bit RGB, top row first. False when nothing has been drawn yet.
    // A window's frame is only whole until it is presented, so outside step 9 windowed code should
    // use CaptureThen; headless, the offscreen surface keeps the frame until the next one draws.
    static bool ReadFrame(std::vector<uint8_t>& rgb, int& width, int& height);

    static bool EncodePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);
    // The PNG file's bytes; empty when the image is empty or does not match its size.
    static std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb, int width, int height);
    static void Reset();

private:
    friend class RenderSystem;
    // Step 9, with the frame drawn: serves every request made so far.
    static void Serve();
    struct Shot {
        std::string path;
        std::function<void(bool)> done;
    };
    static inline std::vector<Shot> screenshots_;
    static inline std::vector<FrameCallback> callbacks_;
    static inline bool frameRequested_ = false;
};

}  // namespace engine
