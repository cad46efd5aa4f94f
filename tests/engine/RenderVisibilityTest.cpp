// isVisible and the visibility messages, computed in every frame, while only captured headless
// frames draw pixels.
#include "RenderFixture.h"

#include "engine/render/PaintTarget.h"
#include "engine/render/Painter.h"

using namespace engine;

namespace {

// Counts the messages its object hears, and whether OnGUI could draw.
class Watcher : public Behaviour {
public:
    int becameVisible = 0, becameInvisible = 0, guiCalls = 0, guiDrawing = 0;
    bool destroyWhenInvisible = false;
    void OnBecameVisible() override { ++becameVisible; }
    void OnBecameInvisible() override {
        ++becameInvisible;
        if (destroyWhenInvisible) Destroy(&gameObject());
    }
    void OnGUI() override {
        ++guiCalls;
        if (Painter::drawing()) ++guiDrawing;
    }
};

class RenderVisibilityTest : public rendertest::RenderFixture {
protected:
    SpriteRenderer* Watched(Vector3 at) {
        auto* r = AddSprite("Watched", SolidSprite(255, 255, 255, 1), at);
        watcher = r->gameObject().AddComponent<Watcher>();
        return r;
    }
    Watcher* watcher = nullptr;
};

TEST_F(RenderVisibilityTest, EntersAndLeavesTheViewAsTheObjectOrCameraMoves) {
    Camera* cam = MakeCamera();  // sees x in [-10, 10], y in [-5, 5]
    SpriteRenderer* r = Watched({0, 0, 0});
    EXPECT_FALSE(r->isVisible());  // nothing is known before the first render step
    Step();
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(watcher->becameVisible, 1);

    r->transform().localPosition = {10.4f, 0, 0};  // its half-unit edge still overlaps
    Step();
    EXPECT_TRUE(r->isVisible());
    r->transform().localPosition = {10.6f, 0, 0};
    Step();
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(watcher->becameInvisible, 1);
    Step(3);
    EXPECT_EQ(watcher->becameInvisible, 1);  // told once, not every frame

    cam->transform().localPosition = {5, 0, -10};
    Step();
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(watcher->becameVisible, 2);

    r->transform().localPosition = {5, 5.6f, 0};  // above the view
    Step();
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(watcher->becameInvisible, 2);
}

TEST_F(RenderVisibilityTest, ScaleGrowsTheBoundsAndTheViewFollowsTheScreenSize) {
    MakeCamera();
    SpriteRenderer* r = Watched({11, 0, 0});
    Step();
    EXPECT_FALSE(r->isVisible());
    r->transform().localScale = {-3, 1, 1};  // mirrored and 3 wide: reaches x = 9.5
    Step();
    EXPECT_TRUE(r->isVisible());
    r->transform().localScale = {1, 1, 1};
    Step();
    EXPECT_FALSE(r->isVisible());
    Screen::width = 300;  // a wider screen sees x in [-15, 15]
    Step();
    EXPECT_TRUE(r->isVisible());
}

TEST_F(RenderVisibilityTest, DisabledRendererCameraOrObjectIsNotVisible) {
    Camera* cam = MakeCamera();
    SpriteRenderer* r = Watched({0, 0, 0});
    Step();
    ASSERT_TRUE(r->isVisible());

    r->SetEnabled(false);
    Step();
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(watcher->becameInvisible, 1);
    r->SetEnabled(true);
    Step();
    EXPECT_TRUE(r->isVisible());

    cam->SetEnabled(false);
    Step();
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(watcher->becameInvisible, 2);
    cam->SetEnabled(true);
    Step();
    EXPECT_EQ(watcher->becameVisible, 3);

    // An inactive object hears nothing; once active and in view it is told again.
    r->gameObject().SetActive(false);
    Step();
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(watcher->becameInvisible, 2);
    r->gameObject().SetActive(true);
    Step();
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(watcher->becameVisible, 4);
}

TEST_F(RenderVisibilityTest, HandlerMayDestroyTheObjectThatLeftTheView) {
    MakeCamera();
    SpriteRenderer* r = Watched({0, 0, 0});
    watcher->destroyWhenInvisible = true;
    Ref<GameObject> object(&r->gameObject());
    Step();
    r->transform().localPosition = {30, 0, 0};
    Step();
    EXPECT_FALSE(object);
    Step();  // the next cull must not reach it
}

TEST_F(RenderVisibilityTest, UncapturedHeadlessFramesCullButDrawNothing) {
    MakeCamera();
    SpriteRenderer* r = Watched({0, 0, 0});
    int canvasCalls = 0, overlayCalls = 0, guiHookCalls = 0;
    RenderSystem::SetCanvasHook([&] { ++canvasCalls; });
    RenderSystem::SetGuiHook([&] { ++guiHookCalls; });
    int overlay = RenderSystem::AddOverlayHook([&] { ++overlayCalls; });

    Step(5);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(PaintTarget::framesDrawn(), 0);
    EXPECT_EQ(canvasCalls, 0);
    EXPECT_EQ(guiHookCalls, 0);
    EXPECT_EQ(overlayCalls, 0);
    EXPECT_EQ(watcher->guiCalls, 5);  // OnGUI runs every frame, with nothing to draw on
    EXPECT_EQ(watcher->guiDrawing, 0);

    Capture::RequestFrame();
    Step();
    EXPECT_EQ(PaintTarget::framesDrawn(), 1);
    EXPECT_EQ(canvasCalls, 1);
    EXPECT_EQ(guiHookCalls, 1);
    EXPECT_EQ(overlayCalls, 1);
    EXPECT_EQ(watcher->guiCalls, 6);
    EXPECT_EQ(watcher->guiDrawing, 1);

    RenderSystem::RemoveOverlayHook(overlay);
    Step();
    EXPECT_EQ(PaintTarget::framesDrawn(), 1);  // the request was for one frame only
    Capture::RequestFrame();
    Step();
    EXPECT_EQ(overlayCalls, 1);
    EXPECT_EQ(canvasCalls, 2);
}

TEST_F(RenderVisibilityTest, PainterCallsOutsideADrawingFrameChangeNoPixels) {
    MakeCamera();
    DrawFrame();
    ASSERT_EQ(PixelAt(10, 10), (rendertest::Rgb{0, 0, 0}));
    EXPECT_FALSE(Painter::drawing());
    Painter::FillRect({0, 0, 50, 50}, Color::White());
    Step();  // a headless frame nobody captures: drawn by nobody
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(Capture::ReadFrame(rgb, w, h));
    EXPECT_EQ(rgb, frame_);
}

// The same culling with no drawing back end at all, as unit tests of game code run.
class RenderWithoutDeviceTest : public rendertest::RenderFixture {
protected:
    bool WantsPlatform() const override { return false; }
    void SetUp() override {
        RenderFixture::SetUp();
        Frame::AddSystem(&system);
    }
    void TearDown() override {
        Frame::RemoveSystem(&system);
        RenderFixture::TearDown();
    }
    RenderSystem system;
};

TEST_F(RenderWithoutDeviceTest, VisibilityStillFollowsTheView) {
    MakeCamera();
    auto* r = AddSprite("S", nullptr, {0, 0, 0});
    int canvasCalls = 0;
    RenderSystem::SetCanvasHook([&] { ++canvasCalls; });
    Capture::RequestFrame();  // nothing can draw it
    Step();
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(canvasCalls, 0);
    r->transform().localPosition = {0, -6, 0};
    Step();
    EXPECT_FALSE(r->isVisible());

    // A capture with nothing to read still answers, empty, so a waiting flow goes on.
    int answered = 0;
    Capture::CaptureThen([&](const std::vector<uint8_t>& rgb, int w, int h) {
        ++answered;
        EXPECT_TRUE(rgb.empty());
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    });
    Step();
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(Logged("capture: no frame to read (no drawing back end)"));
}

}  // namespace

// A renderer whose object hears no visibility messages is not culled in frames nobody draws; the
// first question about it is answered from where it is now, and it is kept up to date from then on.
TEST_F(RenderVisibilityTest, AskingAboutAnUnwatchedRendererAnswersFromTheView) {
    MakeCamera();
    SpriteRenderer* r = AddSprite("Plain", SolidSprite(255, 255, 255, 1), {0, 0, 0});
    Step(2);
    r->transform().localPosition = {30, 0, 0};  // moved out between culls
    Step();
    EXPECT_FALSE(r->isVisible());
    r->transform().localPosition = {0, 0, 0};
    Step();
    EXPECT_TRUE(r->isVisible());
    r->transform().localPosition = {0, -6, 0};
    Step();
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(PaintTarget::framesDrawn(), 0);

    // Another one, first asked right after it was made, is seen without waiting for a render step.
    SpriteRenderer* fresh = AddSprite("Fresh", SolidSprite(255, 255, 255, 1), {1, 0, 0});
    EXPECT_TRUE(fresh->isVisible());
}

// Messages still reach a listener added after its renderer, in frames that do not draw.
TEST_F(RenderVisibilityTest, AListenerAddedLaterIsToldInUndrawnFrames) {
    MakeCamera();
    SpriteRenderer* r = AddSprite("Late", SolidSprite(255, 255, 255, 1), {0, 0, 0});
    Step(2);
    auto* w = r->gameObject().AddComponent<Watcher>();
    r->transform().localPosition = {30, 0, 0};
    Step();
    r->transform().localPosition = {0, 0, 0};
    Step();
    EXPECT_EQ(w->becameVisible, 1);
    r->transform().localPosition = {30, 0, 0};
    Step();
    EXPECT_EQ(w->becameInvisible, 1);
    EXPECT_EQ(PaintTarget::framesDrawn(), 0);
}

namespace {

using rendertest::Rgb;

// Drawn frames cull a kept list of the renderers of active objects: switching an object, or a
// parent, on or off, and adding a renderer under an inactive parent, all show in the next frame.
TEST_F(RenderVisibilityTest, DrawnFramesFollowActivation) {
    MakeCamera();
    SpriteRenderer* red = AddSprite("Red", SolidSprite(255, 0, 0), {-5, 0, 0});
    DrawFrame();
    EXPECT_EQ(WorldPixel(-5, 0), (Rgb{255, 0, 0}));
    EXPECT_TRUE(red->isVisible());

    red->gameObject().SetActive(false);
    DrawFrame();
    EXPECT_EQ(WorldPixel(-5, 0), (Rgb{0, 0, 0}));
    EXPECT_FALSE(red->isVisible());
    red->gameObject().SetActive(true);
    DrawFrame();
    EXPECT_EQ(WorldPixel(-5, 0), (Rgb{255, 0, 0}));

    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    SpriteRenderer* green = AddSprite("Green", SolidSprite(0, 255, 0), {5, 0, 0});
    green->transform().SetParent(&parent->transform());
    DrawFrame();
    EXPECT_EQ(WorldPixel(5, 0), (Rgb{0, 0, 0}));
    parent->SetActive(true);
    DrawFrame();
    EXPECT_EQ(WorldPixel(5, 0), (Rgb{0, 255, 0}));
    EXPECT_TRUE(green->isVisible());
}

}  // namespace
