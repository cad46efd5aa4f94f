// The platform back end: headless start-up, the fall-back when no display can be had, a window
// on SDL's offscreen video driver, and the pointer mapping from window points to screen pixels.
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/frame/Application.h"
#include "engine/frame/Frame.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PointerMapping.h"
#include "engine/render/Camera.h"
#include "engine/render/Capture.h"
#include "engine/render/PaintTarget.h"
#include "engine/render/Screen.h"
#include "support/Fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

template <class Work>
bool WithoutLeakCheck(Work work) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    bool ok = work();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    return ok;
}

class PlatformTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved_ = {Screen::width, Screen::height};
        headless_ = Application::isHeadless;
        Capture::Reset();
    }
    void TearDown() override {
        Capture::Reset();
        EngineTest::TearDown();
        Screen::width = saved_.first;
        Screen::height = saved_.second;
        Application::isHeadless = headless_;
    }
    std::pair<int, int> saved_;
    bool headless_ = false;
};

TEST_F(PlatformTest, HeadlessSetsTheScreenAndDrawsOnlyWhenAsked) {
    auto p = Platform::Create(true, 320, 240);
    ASSERT_TRUE(p->Init());
    EXPECT_TRUE(p->headless());
    EXPECT_TRUE(Application::isHeadless);
    EXPECT_EQ(Screen::width, 320);
    EXPECT_EQ(Screen::height, 240);
    ASSERT_NE(PaintTarget::device(), nullptr);
    EXPECT_FALSE(PaintTarget::drawsEveryFrame());
    for (int i = 0; i < 3; ++i) {
        Frame::Run(1.0 / 60);
        p->Present();
        p->Pace();
    }
    EXPECT_EQ(PaintTarget::framesDrawn(), 0);
    Capture::RequestFrame();
    Frame::Run(1.0 / 60);
    EXPECT_EQ(PaintTarget::framesDrawn(), 1);
    p->Shutdown();
    EXPECT_EQ(PaintTarget::device(), nullptr);
    p->Shutdown();  // twice is harmless
}

TEST_F(PlatformTest, HeadlessNeverOpensLinksAndKeepsItsOwnClipboard) {
    auto p = Platform::Create(true, 64, 64);
    ASSERT_TRUE(p->Init());
    EXPECT_FALSE(p->OpenURL("https://example.org/"));
    EXPECT_TRUE(Logged("headless run: a link was not opened"));
    EXPECT_TRUE(p->SetClipboardText("shared text"));
    EXPECT_EQ(p->GetClipboardText(), "shared text");
}

TEST_F(PlatformTest, WindowedFallsBackToHeadlessWhenNoDisplayCanBeHad) {
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    auto p = Platform::Create(false, 300, 200);
    ASSERT_TRUE(p->Init());
    EXPECT_TRUE(p->headless());
    EXPECT_TRUE(Application::isHeadless);
    EXPECT_EQ(LogCount("no display available, running headless"), 1);
    EXPECT_EQ(Screen::width, 300);
    // It behaves as a headless run from here: frames draw only when captured.
    Capture::RequestFrame();
    Frame::Run(1.0 / 60);
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    EXPECT_TRUE(Capture::ReadFrame(rgb, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
}

TEST_F(PlatformTest, WindowOnTheOffscreenDriverDrawsEveryFrame) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv audio("SDL_AUDIODRIVER", "no-such-driver");  // no sound: the mixer is advanced instead
    ScopedEnv renderer("SDL_RENDER_DRIVER", "software");  // as on a machine without a GPU
    auto p = Platform::Create(false, 160, 90);
    // Making a renderer on SDL's offscreen driver and presenting on it load graphics libraries
    // that keep a few strings for good; that is theirs, not ours.
    const bool started = WithoutLeakCheck([&] { return p->Init(); });
    ASSERT_TRUE(started);
    if (p->headless()) GTEST_SKIP() << "this SDL has no offscreen video driver";
    EXPECT_FALSE(Application::isHeadless);
    EXPECT_EQ(Screen::width, 160);
    EXPECT_EQ(Screen::height, 90);
    EXPECT_TRUE(PaintTarget::drawsEveryFrame());
    // One info line names the renderer and why; the user's choice is the why here.
    EXPECT_EQ(LogCount("renderer: software (SDL_RENDER_DRIVER=\"software\" from the environment)"), 1);
    Frame::Run(1.0 / 60);
    p->PumpEvents();
    WithoutLeakCheck([&] {
        p->Present();
        return true;
    });
    GameObject* go = GameObject::Create("Camera");
    go->AddComponent<Camera>()->backgroundColor = {0, 1, 0, 1};
    std::vector<uint8_t> centre;
    Capture::CaptureThen([&](const std::vector<uint8_t>& rgb, int w, int h) {
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(w * h * 3));
        std::size_t i = (static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(w) + static_cast<std::size_t>(w / 2)) * 3;
        centre.assign(rgb.begin() + static_cast<std::ptrdiff_t>(i), rgb.begin() + static_cast<std::ptrdiff_t>(i + 3));
    });
    Frame::Run(1.0 / 60);
    EXPECT_EQ(PaintTarget::framesDrawn(), 2);
    EXPECT_EQ(centre, (std::vector<uint8_t>{0, 255, 0}));
    p->Shutdown();
}

TEST(PointerMappingTest, WindowPointsBecomeBottomLeftDrawablePixels) {
    struct Case {
        PointerMapping map;
        Vector2 window, expected;
    };
    const Case cases[] = {
        {{800, 600, 800, 600}, {0, 0}, {0, 600}},          // the top-left corner
        {{800, 600, 800, 600}, {800, 600}, {800, 0}},
        {{800, 600, 800, 600}, {200, 150}, {200, 450}},
        {{800, 600, 1600, 1200}, {200, 150}, {400, 900}},  // a high-density display doubles
        {{640, 360, 1280, 720}, {640, 0}, {1280, 720}},
    };
    for (const Case& c : cases) {
        Vector2 got = c.map.FromWindow(c.window.x, c.window.y);
        EXPECT_FLOAT_EQ(got.x, c.expected.x);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
    }
    PointerMapping touch{800, 600, 1600, 1200};
    Vector2 t = touch.FromNormalized(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(t.x, 400);
    EXPECT_FLOAT_EQ(t.y, 900);
}

TEST(PrimaryFingerTest, FirstFingerDrivesThePointerUntilItLifts) {
    PrimaryFinger f;
    EXPECT_TRUE(f.Down(7));
    EXPECT_FALSE(f.Down(8));  // a second finger is ignored
    EXPECT_TRUE(f.Is(7));
    EXPECT_FALSE(f.Is(8));
    EXPECT_FALSE(f.Up(8));
    EXPECT_TRUE(f.Up(7));
    EXPECT_FALSE(f.Is(7));
    EXPECT_TRUE(f.Down(8));  // the next finger down takes over
}

}  // namespace
