#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/frame/Application.h"
#include "engine/frame/Frame.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Host.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PointerMapping.h"
#include "engine/platform/RendererChoice.h"
#include "engine/platform/SdlAudio.h"
#include "engine/platform/SdlKeys.h"
#include "engine/platform/SdlPaintDevice.h"
#include "engine/render/PaintTarget.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"

namespace engine {

namespace {

InputEvent Event(InputEvent::Kind kind) {
    InputEvent e;
    e.kind = kind;
    return e;
}

class SdlPlatform final : public Platform {
public:
    SdlPlatform(bool headless, int w, int h, std::string title)
        : wantHeadless_(headless), width_(std::max(1, w)), height_(std::max(1, h)), title_(std::move(title)) {}
    ~SdlPlatform() override { Shutdown(); }

    bool Init() override;
    bool headless() const override { return headless_; }
    void PumpEvents() override;
    void Present() override;
    void Pace() override;
    bool OpenURL(const std::string& url) override;
    bool SetClipboardText(const std::string& text) override;
    std::string GetClipboardText() override;
    void RunFrames(const std::function<bool()>& frame) override { host::RunFrames(frame); }
    void Shutdown() override;

private:
    bool InitWindow();
    bool InitHeadless();
    void Attach(bool everyFrame);
    void RefreshScreen();
    void ApplyFullScreen(bool on);
    void HandleWindowEvent(const SDL_WindowEvent& e);
    void HandleKey(const SDL_KeyboardEvent& e, bool down);

    bool wantHeadless_;
    int width_, height_;
    std::string title_;
    bool initialised_ = false;
    bool headless_ = true;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlPaintDevice> device_;
    RenderSystem renderSystem_;
    SdlAudio audio_;
    PointerMapping mapping_;
    PrimaryFinger finger_;
    bool fullScreenApplied_ = false;
    bool audioTried_ = false;  // the sound device is opened once, after the first frame is shown
    std::string clipboard_;  // headless runs keep the clipboard here
    Uint64 nextFrame_ = 0;
};

bool SdlPlatform::Init() {
    if (initialised_) return true;
    // Only a window: it draws every frame, so its bursts of large blocks (an atlas decoded beside
    // the device copy of the last scene's) set its peak. A headless run keeps glibc's own
    // threshold, which reuses those blocks instead of mapping and faulting them in again.
    if (!wantHeadless_) host::ReturnLargeBlocks();
    bool ok = wantHeadless_ ? InitHeadless() : (InitWindow() || InitHeadless());
    if (!ok) return false;
    initialised_ = true;
    return true;
}

bool SdlPlatform::InitWindow() {
    // Touches arrive once, as fingers, instead of again as a pretend mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A software renderer draws into the window's own surface. Left to itself, SDL decides how to
    // back that surface by making a hidden OpenGL window and context, which loads the whole GL
    // driver (Mesa's llvmpipe: about 100 ms and 85 MB) only to ask who made it; the X11 shared
    // memory surface serves. The environment variable still wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without a GPU, OpenGL would be Mesa drawing in software: SDL's software renderer is the
    // same work without loading the GL driver. The user's SDL_RENDER_DRIVER still decides.
    RendererQuery query;
    query.system = SDL_GetPlatform();
    if (const char* asked = SDL_getenv(SDL_HINT_RENDER_DRIVER)) query.environment = asked;
    if (!query.environment && query.system == "Linux") query.deviceNodes = FindGpuNodes("/dev");
    const RendererChoice choice = ChooseRenderer(query);
    if (!choice.driver.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, choice.driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        videoStarted_ = true;
        // SDL falls back to drivers that show nothing (offscreen, dummy) when there is no display;
        // those count as no display unless someone asked for them by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
                                          SDL_strcmp(driver, "evdev") == 0);
        if (invisible && !(asked && SDL_strcmp(asked, driver) == 0)) driver = nullptr;
        if (driver) window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                                   host::WindowFlags());
        bool software = false;
        if (window_) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
            if (!renderer_) {
                renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
                software = true;
            }
        }
        if (renderer_) {
            SDL_RendererInfo info{};
            if (SDL_GetRendererInfo(renderer_, &info) == 0) software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
            Debug::Log(std::string("renderer: ") + (info.name ? info.name : "unknown") + " (" + choice.reason + ")");
            device_ = std::make_unique<SdlPaintDevice>(renderer_, software);
            headless_ = false;
            Application::isHeadless = false;
            RefreshScreen();
            Attach(true);
            InstallInput();
            InputSystem::SetPollHook([this] { PumpEvents(); });
            // The sound device opens once the first frame is up (see Present): probing the drivers
            // can take a tenth of a second, and the first frame has no sound to play.
            nextFrame_ = SDL_GetPerformanceCounter();
            return true;
        }
    }
    // One line says what happened; the run goes on without a window.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    Debug::LogWarning("no display available, running headless");
    return false;
}

bool SdlPlatform::InitHeadless() {
    // No video subsystem and no audio device: a software renderer over a surface needs neither.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGB888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Debug::LogError(std::string("cannot make the offscreen surface: ") + SDL_GetError());
        if (surface_) SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return false;
    }
    device_ = std::make_unique<SdlPaintDevice>(renderer_, true);
    headless_ = true;
    Application::isHeadless = true;
    Screen::width = width_;
    Screen::height = height_;
    Screen::dpiScale = 1;
    Attach(false);
    return true;
}

void SdlPlatform::Attach(bool everyFrame) {
    PaintTarget::SetDevice(device_.get(), everyFrame);
    Frame::AddSystem(&renderSystem_);
}

void SdlPlatform::RefreshScreen() {
    if (!window_ || !device_) return;
    device_->RefreshSize();
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    mapping_ = {ww, wh, std::max(1, device_->width()), std::max(1, device_->height())};
    Screen::width = mapping_.drawableWidth;
    Screen::height = mapping_.drawableHeight;
    Screen::dpiScale = static_cast<float>(mapping_.drawableWidth) / static_cast<float>(std::max(1, ww));
}

void SdlPlatform::ApplyFullScreen(bool on) {
    if (!window_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Debug::LogWarning(std::string("cannot change full screen: ") + SDL_GetError());
    fullScreenApplied_ = on;
    Screen::fullScreen = on;
    RefreshScreen();
}

void SdlPlatform::HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Application::isFocused = false;
            AudioListener::pause = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Application::isFocused = true;
            AudioListener::pause = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            RefreshScreen();
            break;
        default:
            break;
    }
}

void SdlPlatform::HandleKey(const SDL_KeyboardEvent& e, bool down) {
    KeyCode key = KeyFromSdl(e.keysym.sym);
    if (key == KeyCode::None) return;
    if (down && e.repeat) {
        // Held editing keys repeat for text fields; other keys go down once.
        if (key != KeyCode::Backspace && key != KeyCode::Delete && key != KeyCode::Left && key != KeyCode::Right) return;
    }
    if (down && key == KeyCode::F11 && !e.repeat) ApplyFullScreen(!fullScreenApplied_);
    InputEvent ev = Event(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp);
    ev.key = key;
    Input::Queue(std::move(ev));
}

void SdlPlatform::PumpEvents() {
    if (headless_) return;
    host::FitWindow(window_, Time::unscaledDeltaTime);
    host::WantTextInput(InputField::focused() != nullptr);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(e.window);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                {
                    InputEvent ev = Event(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown
                                                                 : InputEvent::Kind::PointerUp);
                    ev.position = mapping_.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    Input::Queue(std::move(ev));
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                {
                    InputEvent ev = Event(InputEvent::Kind::PointerMove);
                    ev.position = mapping_.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                    Input::Queue(std::move(ev));
                }
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                {
                    InputEvent ev = Event(InputEvent::Kind::Scroll);
                    ev.scroll = e.wheel.preciseY;
                    Input::Queue(std::move(ev));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const SDL_FingerID id = e.tfinger.fingerId;
                InputEvent::Kind kind;
                if (e.type == SDL_FINGERDOWN) {
                    if (!finger_.Down(id)) break;
                    kind = InputEvent::Kind::PointerDown;
                } else if (e.type == SDL_FINGERUP) {
                    if (!finger_.Up(id)) break;
                    kind = InputEvent::Kind::PointerUp;
                } else {
                    if (!finger_.Is(id)) break;
                    kind = InputEvent::Kind::PointerMove;
                }
                InputEvent ev = Event(kind);
                ev.position = mapping_.FromNormalized(e.tfinger.x, e.tfinger.y);
                Input::Queue(std::move(ev));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                HandleKey(e.key, e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT: {
                InputEvent ev = Event(InputEvent::Kind::Text);
                ev.text = e.text.text;
                Input::Queue(std::move(ev));
                break;
            }
            default:
                break;
        }
    }
}

void SdlPlatform::Present() {
    if (!initialised_) return;
    if (headless_ || !audio_.open()) Mixer::Advance(Time::unscaledDeltaTime);
    if (headless_) return;
    if (Screen::fullScreen != fullScreenApplied_) ApplyFullScreen(Screen::fullScreen);
    SDL_RenderPresent(renderer_);
    if (!audioTried_) {
        audioTried_ = true;
        audio_.Open();
    }
    audio_.Feed();
}

void SdlPlatform::Pace() {
    if (!initialised_ || headless_ || host::PacesFrames()) return;
    const int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 period = freq / static_cast<Uint64>(fps);
    nextFrame_ += period;
    Uint64 now = SDL_GetPerformanceCounter();
    // After a long stall start afresh rather than racing to catch up.
    if (now > nextFrame_ + period) {
        nextFrame_ = now;
        return;
    }
    while (now < nextFrame_) {
        const Uint64 left = nextFrame_ - now;
        const Uint32 ms = static_cast<Uint32>(left * 1000 / freq);
        if (ms >= 2) SDL_Delay(ms - 1);  // sleep most of it; the last millisecond is waited out
        else SDL_Delay(0);
        now = SDL_GetPerformanceCounter();
    }
}

bool SdlPlatform::OpenURL(const std::string& url) {
    if (headless_) {
        Debug::Log("headless run: a link was not opened");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Debug::LogWarning(std::string("cannot open a link: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool SdlPlatform::SetClipboardText(const std::string& text) {
    if (headless_ || !videoStarted_) {
        clipboard_ = text;
        return true;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Debug::LogWarning(std::string("cannot set the clipboard: ") + SDL_GetError());
        return false;
    }
    return true;
}

std::string SdlPlatform::GetClipboardText() {
    if (headless_ || !videoStarted_) return clipboard_;
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlPlatform::Shutdown() {
    if (!initialised_) return;
    initialised_ = false;
    Frame::RemoveSystem(&renderSystem_);
    if (PaintTarget::device() == device_.get()) PaintTarget::SetDevice(nullptr, false);
    if (!headless_) InputSystem::SetPollHook(nullptr);
    audio_.Close();
    device_.reset();  // its textures go before the renderer that owns them
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    SDL_Quit();
}

}  // namespace

std::unique_ptr<Platform> Platform::Create(bool headless, int width, int height, std::string title) {
    return std::make_unique<SdlPlatform>(headless, width, height, std::move(title));
}

}  // namespace engine
