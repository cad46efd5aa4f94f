// Screen, viewport and world conversions of the orthographic camera at two screen sizes.
#include "RenderFixture.h"

using namespace engine;

namespace {

class RenderCameraTest : public rendertest::RenderFixture {
protected:
    // These tests need no surface: they write Screen::width and Screen::height themselves, and the
    // base TearDown restores the saved values.
    bool WantsPlatform() const override { return false; }
};

struct SizeCase {
    int width, height;
    // Half the view's width, orthographicSize * width / height: 10 * 600 / 800 = 7.5 for the tall
    // screen.
    float halfWidth;  // world units, orthographicSize 10
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(RenderCameraTest, ConversionsFollowTheScreenSize) {
    const SizeCase cases[] = {{1280, 720, 10 * 1280.f / 720.f}, {600, 800, 10 * 600.f / 800.f}};
    Camera* cam = MakeCamera(2, 3, 10);  // at z = -10
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::width = c.width;
        Screen::height = c.height;
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        EXPECT_NEAR(cam->aspect(), w / h, 1e-5f);
        Rect view = cam->WorldView();
        EXPECT_NEAR(view.x, 2 - c.halfWidth, 1e-3f);
        EXPECT_NEAR(view.height, 20, 1e-4f);

        // The z of a screen point is the distance in front of the camera: from z = -10 to 0 is 10.
        ExpectNear(cam->WorldToScreenPoint({2, 3, 0}), {w / 2, h / 2, 10});
        ExpectNear(cam->WorldToScreenPoint({2 + c.halfWidth, 13, 0}), {w, h, 10});
        // Depth in front of the camera becomes world z.
        ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {2 - c.halfWidth, -7, 0});
        // A quarter across the screen is halfway from the centre to the left edge: at 600 x 800, x
        // = 2 - 3.75 = -1.75. Depth 4 from z = -10 gives -6.
        ExpectNear(cam->ScreenToWorldPoint({w / 4, h, 4}), {2 - c.halfWidth / 2, 13, -6});
        ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint({-1.5f, 7.25f, 0})), {-1.5f, 7.25f, 0});
        ExpectNear(cam->WorldToViewportPoint({2, 13, 0}), {0.5f, 1, 10});
        ExpectNear(cam->ViewportToScreenPoint({0.25f, 0.75f, 0}), {w / 4, h * 0.75f, 0});
        ExpectNear(cam->ScreenToViewportPoint({w, 0, 0}), {1, 0, 0});
    }
}

TEST_F(RenderCameraTest, ViewportLimitsThePixelsAndTheView) {
    Screen::width = 1000;
    Screen::height = 500;
    Camera* cam = MakeCamera(0, 0, 5);
    cam->viewport = {0.5f, 0, 0.5f, 1};  // a 500 x 500 square on the right
    Rect px = cam->PixelRect();
    EXPECT_FLOAT_EQ(px.x, 500);
    EXPECT_FLOAT_EQ(px.width, 500);
    // The aspect comes from the viewport's pixels, 500 / 500, not the screen's 2:1, so the view
    // reaches 5 units each way.
    EXPECT_FLOAT_EQ(cam->aspect(), 1);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {750, 250, 10});
    // Screen x = 500 is the viewport's left edge, hence world x = -5.
    ExpectNear(cam->ScreenToWorldPoint({500, 0, 10}), {-5, -5, 0});
}

TEST_F(RenderCameraTest, MainIsTheActiveEnabledMainCamera) {
    Camera* other = MakeCamera();
    // MakeCamera tags its object "MainCamera", so the tag must change for this enabled camera not
    // to count.
    other->gameObject().tag = "Untagged";
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* cam = MakeCamera();
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again first, so that only the inactive object can explain the null below.
    cam->SetEnabled(true);
    cam->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
