#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

// The window, events, audio device and drawing back end. The app's loop is:
//   auto platform = Platform::Create(headless, width, height, title);
//   platform->Init();
//   platform->RunFrames([&] { Frame::Run(dt); platform->Present(); platform->Pace(); return !quit; });
//   platform->Shutdown();
// Init installs the drawing device, adds the render system to the frame and registers PumpEvents
// as the input poll hook, so Frame::Run needs nothing else.
class Platform {
public:
    // `width` x `height` is the window's size, or the offscreen surface's headless (--size).
    static std::unique_ptr<Platform> Create(bool headless, int width = 1280, int height = 720,
                                            std::string title = "Game");
    virtual ~Platform() = default;

    // Windowed, a failing display or window logs "no display available, running headless" and the
    // run goes on headless. Returns false only when not even the offscreen surface can be made.
    virtual bool Init() = 0;
    virtual bool headless() const = 0;
    // Translates window, pointer, touch, key and text events into the input queue (step 4).
    virtual void PumpEvents() = 0;
    // Shows the frame and keeps the audio device fed; headless, advances the mixer's clock instead.
    virtual void Present() = 0;
    // Windowed, sleeps to Application::targetFrameRate (60 when it is -1); headless, returns at once.
    virtual void Pace() = 0;
    // The caller has checked the scheme. Headless runs never open anything.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual std::string GetClipboardText() = 0;
    // Runs `frame` until it returns false. In a browser the page's animation frames call it and
    // this never returns, so what follows it in the caller never runs there.
    virtual void RunFrames(const std::function<bool()>& frame) = 0;
    // Undoes Init; safe to call twice, and the destructor calls it.
    virtual void Shutdown() = 0;
};

}  // namespace engine
