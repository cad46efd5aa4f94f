// Screenshots and frame captures: the real frame, read at the end of the frame, as PNG.
#include "RenderFixture.h"

#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>

#include "engine/render/PaintTarget.h"

using namespace engine;
using rendertest::Rgb;

namespace {

class RenderCaptureTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("pendrake-capture-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        camera = MakeCamera();
        camera->backgroundColor = {0, 0, 1, 1};
        AddSprite("Red", SolidSprite(255, 0, 0), {0, 0, 0});
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        RenderFixture::TearDown();
    }
    // Decodes a PNG file; returns its pixel at (x, y from the bottom).
    static bool ReadPng(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgb) {
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
        if (!data) return false;
        rgb.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
        stbi_image_free(data);
        return true;
    }
    static Rgb At(const std::vector<uint8_t>& rgb, int w, int h, int x, int y) {
        std::size_t i = (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    std::filesystem::path dir;
    Camera* camera = nullptr;
};

TEST_F(RenderCaptureTest, ScreenshotIsWrittenAsPngOfTheFrame) {
    const std::string path = (dir / "shots" / "frame.png").string();  // the folders are made
    Step(3);
    EXPECT_EQ(PaintTarget::framesDrawn(), 0);
    Capture::RequestScreenshot(path);
    Step();
    EXPECT_EQ(PaintTarget::framesDrawn(), 1);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPng(path, w, h, rgb));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_EQ(At(rgb, w, h, 100, 50), (Rgb{255, 0, 0}));  // the sprite at the centre
    EXPECT_EQ(At(rgb, w, h, 3, 96), (Rgb{0, 0, 255}));    // the camera's background
    EXPECT_FALSE(Capture::Pending());
    Step();
    EXPECT_EQ(PaintTarget::framesDrawn(), 1);
}

// Asks at the end of the frame, after the render step, as share code does.
class LateShot : public Behaviour {
public:
    std::string path;
    void Start() override { StartRoutine(Shoot()); }
    Routine Shoot() {
        co_await Wait::EndOfFrame();
        Capture::RequestScreenshot(path);
    }
};

TEST_F(RenderCaptureTest, RequestAfterTheRenderStepIsServedInTheSameFrame) {
    const std::string path = (dir / "late.png").string();
    GameObject::Create("Shooter")->AddComponent<LateShot>()->path = path;
    Step();
    ASSERT_TRUE(std::filesystem::exists(path));
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPng(path, w, h, rgb));
    EXPECT_EQ(At(rgb, w, h, 100, 50), (Rgb{255, 0, 0}));
}

TEST_F(RenderCaptureTest, CaptureThenHandsOverTheFrameOnceAndAgainOnlyWhenAsked) {
    int calls = 0;
    Rgb centre{};
    std::function<void(const std::vector<uint8_t>&, int, int)> done = [&](const std::vector<uint8_t>& rgb, int w, int h) {
        ++calls;
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(w * h * 3));
        centre = At(rgb, w, h, w / 2, h / 2);
        if (calls == 1) Capture::CaptureThen(done);  // asked again from inside: the next frame's
    };
    Capture::CaptureThen(done);
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(centre, (Rgb{255, 0, 0}));
    camera->transform().localPosition = {50, 0, -10};  // now the sprite is out of view
    Step();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(centre, (Rgb{0, 0, 255}));
    Step();
    EXPECT_EQ(calls, 2);
}

TEST_F(RenderCaptureTest, PngEncodingChecksItsInput) {
    std::vector<uint8_t> rgb(4 * 2 * 3, 200);
    std::vector<uint8_t> png = Capture::EncodePng(rgb, 4, 2);
    ASSERT_GT(png.size(), 8u);
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
    int w = 0, h = 0, n = 0;
    unsigned char* back = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(back[0], 200);
    stbi_image_free(back);

    EXPECT_TRUE(Capture::EncodePng(rgb, 5, 2).empty());  // the buffer does not match the size
    EXPECT_TRUE(Capture::EncodePng({}, 0, 0).empty());

    // A path under a plain file cannot be written: an error line, not a crash.
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "file") << "x";
    const std::string bad = (dir / "file" / "shot.png").string();
    EXPECT_FALSE(Capture::EncodePng(bad, rgb, 4, 2));
    EXPECT_TRUE(Logged("screenshot: cannot write " + bad));
}

}  // namespace
