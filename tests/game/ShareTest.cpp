/*
 * Follows a share from the call on SNSShare, through the capture at the end of the frame, to the
 * PNG in the cache directory and the logged line that tells what was shared. The tests draw known
 * colours on a small headless surface, then decode the file and compare single pixels. The static
 * share calls work through a live component, so one is made first, and a frame must be stepped
 * after a share before its results exist. Later fixtures repeat this without a drawing surface and
 * from the end screen of a running game.
 */
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/TweenSystem.h"
#include "engine/base/MainThread.h"
#include "engine/frame/Application.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Capture.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Ads.h"
#include "engine/services/Database.h"
#include "engine/services/HouseAds.h"
#include "engine/services/Share.h"
#include "engine/store/Directories.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UI.h"
#include "engine/base/Time.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/lentim.h"
#include "game/core/load_diem.h"
#include "game/scenes/Dialogs.h"
#include "game/scenes/EndScreen.h"
#include "game/scenes/Scenes.h"
#include "game/services/Services.h"
#include "game/services/SNSShare.h"
#include "support/Fixture.h"
#include "support/GameWorld.h"
#include "support/Process.h"

namespace fs = std::filesystem;
using engine::GameObject;
using game::SNSShare;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A decoded PNG, rows top first.
struct Picture {
    // Three bytes a pixel and no padding between rows, which the index in At depends on.
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    // x from the left, y from the bottom, as screen points are.
    Rgb At(int x, int y) const {
        // Turns the row over, because rows are stored from the top. In a 320 by 180 picture, point
        // (32, 90) is row 89, pixel 89 * 320 + 32 = 28512, byte 85536. There is no range check: x
        // must be below width and y below height, neither negative.
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// Gives nullopt when the bytes do not decode as a picture.
std::optional<Picture> Decode(const fs::path& file) {
    const std::string bytes = testsupport::ReadFile(file);
    int w = 0, h = 0, channels = 0;
    // The last argument asks for three components in the output whatever the file holds, while
    // channels reports the file's own count, which is what the check below needs. The deleter
    // frees the pixels on both ways out.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h,
                              &channels, 3),
        stbi_image_free);
    if (!pixels) return std::nullopt;
    Picture p;
    p.width = w;
    p.height = h;
    p.rgb.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    // Only RGB is stored: no alpha channel in the file.
    EXPECT_EQ(channels, 3);
    return p;
}

// Each channel is compared by itself, so a large error in one is not hidden by the other two.
bool Near(Rgb a, Rgb b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Searching with rfind from position 0 can only match at the start, so this counts names that
// begin with the stem. Subdirectories are searched as well, and a directory with such a name
// counts too.
int FilesNamedLike(const fs::path& dir, const std::string& stem) {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        n += e.path().filename().string().rfind(stem, 0) == 0;
    return n;
}

// A headless drawing surface, the share component and a fresh cache directory.
class ShareTest : public testsupport::EngineTest {
protected:
    static constexpr int kWidth = 320, kHeight = 180;

    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        // Kept before the platform is created, so that a size it may set does not outlast the
        // test.
        savedScreen_ = {engine::Screen::width, engine::Screen::height};
        savedHeadless_ = engine::Application::isHeadless;
        engine::Capture::Reset();
        engine::Share::Reset();
        dir_ = std::make_unique<testsupport::TempDir>();
        // The override comes before SetDirectory, because Cache() has to resolve inside the
        // temporary directory.
        engine::Directories::Override(dir_->path());
        engine::Share::SetDirectory(engine::Directories::Cache());
        if (WantsPlatform()) {
            platform_ = engine::Platform::Create(true, kWidth, kHeight);
            ASSERT_TRUE(platform_->Init());
        }
        engine::Application::isHeadless = true;
    }
    void TearDown() override {
        EngineTest::TearDown();
        if (platform_) platform_->Shutdown();
        platform_.reset();
        engine::Capture::Reset();
        engine::Share::Reset();
        // Work left for the main thread is cleared while the temporary directory still exists, and
        // the override is lifted before that directory goes.
        engine::MainThread::Drain();
        engine::Directories::ResetOverride();
        dir_.reset();
        engine::Screen::width = savedScreen_[0];
        engine::Screen::height = savedScreen_[1];
        engine::Application::isHeadless = savedHeadless_;
        game::ResetGameState();
    }
    // A derived fixture can turn the surface off. The override takes effect because SetUp runs on
    // the finished object, not in a constructor.
    virtual bool WantsPlatform() const { return true; }

    fs::path SharedFile() const { return engine::Directories::Cache() / "sharedimg.png"; }

    // A camera on a dark blue background with a square of `colour` on its left half.
    engine::SpriteRenderer* Backdrop(engine::Color colour) {
        // An orthographic size of 10 makes the view 20 units high. The square covers x from -11 to
        // -5 and y from -3 to 3, so the point (8, 0) shows plain background. The renderer is
        // returned so that a test can recolour the square between shares.
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().localPosition = {0, 0, -10};
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 10;
        camera->backgroundColor = {0.1f, 0.1f, 0.4f, 1};
        GameObject* square = GameObject::Create("square");
        square->transform().localPosition = {-8, 0, 0};
        auto* r = square->AddComponent<engine::SpriteRenderer>();
        r->size = {6, 6};
        r->color = colour;
        return r;
    }
    SNSShare* MakeShare() {
        GameObject* go = GameObject::Create("Services");
        auto* share = go->AddComponent<SNSShare>();
        // The component needs a frame to start before the static calls can reach it.
        Step();
        return share;
    }
    // Where world (x, y) lands on the surface: 9 pixels a unit, the origin in the middle.
    static std::array<int, 2> Pixel(float x, float y) {
        // Point (-8, 0) becomes (160 - 72, 90) = (88, 90). y counts upwards from the bottom, as
        // Picture::At expects.
        return {static_cast<int>(kWidth / 2 + x * kHeight / 20.f), static_cast<int>(kHeight / 2 + y * kHeight / 20.f)};
    }

    std::unique_ptr<engine::Platform> platform_;
    std::unique_ptr<testsupport::TempDir> dir_;

private:
    std::array<int, 2> savedScreen_{};
    bool savedHeadless_ = false;
};

TEST_F(ShareTest, ThePictureIsTheFrameOfTheShareAndGoesToTheSheetWithTheText) {
    Backdrop({1, 0, 0, 1});
    MakeShare();
    SNSShare::TakePhotoShare("Quillory");
    EXPECT_FALSE(fs::exists(SharedFile())) << "returns at once; the capture waits for the frame's end";
    Step();
    ASSERT_TRUE(fs::exists(SharedFile()));
    auto picture = Decode(SharedFile());
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, kWidth);
    EXPECT_EQ(picture->height, kHeight);
    auto [sx, sy] = Pixel(-8, 0);
    EXPECT_TRUE(Near(picture->At(sx, sy), {255, 0, 0}));
    auto [bx, by] = Pixel(8, 0);
    // The background's 0.1 and 0.4 times 255 are 25.5 and 102.
    EXPECT_TRUE(Near(picture->At(bx, by), {26, 26, 102}));

    const std::string line = "share: subject \"Pendrake\", text \"Quillory\", picture " +
                             engine::Share::FileUrl(SharedFile()) + " (headless: no clipboard)";
    EXPECT_TRUE(Logged(line)) << line;
}

TEST_F(ShareTest, ANoteOnScreenSaysWhereThePictureWasSaved) {
    // Lies inside the temporary directory, so the saved copy is removed along with it.
    engine::Share::SetPicturesDirectory(dir_->path() / "Pictures");
    Backdrop({1, 0, 0, 1});
    SNSShare* share = MakeShare();
    SNSShare::TakePhotoShare("Quillory");
    // The note is set once the picture is saved; the second frame lets it be drawn.
    Step(2);
    // Only the beginning of the note is compared, as the rest of the file name is not fixed.
    ASSERT_EQ(share->note().rfind("Picture saved to " + (dir_->path() / "Pictures").string() + "/Pendrake 20", 0), 0u)
        << share->note();
    bool drawn = false;
    for (const auto& item : engine::GUI::Items()) drawn = drawn || item.text == share->note();
    EXPECT_TRUE(drawn) << "the note is on screen";
    EXPECT_EQ(FilesNamedLike(dir_->path() / "Pictures", "Pendrake"), 1);
    EXPECT_TRUE(fs::exists(SharedFile())) << "and the file in the cache stays";
    RunFor(SNSShare::kNoteSeconds + 0.5);
    EXPECT_TRUE(share->note().empty()) << "the note goes after a few seconds";
}

TEST_F(ShareTest, SharingAgainReplacesTheOneFile) {
    engine::SpriteRenderer* square = Backdrop({1, 0, 0, 1});
    MakeShare();
    SNSShare::TakePhotoShare("first");
    Step();
    // The new colour tells which of the two frames the file holds.
    square->color = {0, 1, 0, 1};
    SNSShare::TakePhotoShare("second");
    Step();
    auto picture = Decode(SharedFile());
    ASSERT_TRUE(picture.has_value());
    auto [sx, sy] = Pixel(-8, 0);
    EXPECT_TRUE(Near(picture->At(sx, sy), {0, 255, 0})) << "the second frame";
    EXPECT_EQ(FilesNamedLike(dir_->path(), "sharedimg"), 1);
}

TEST_F(ShareTest, ATextShareHasItsOwnSubjectAndNoPicture) {
    Backdrop({1, 0, 0, 1});
    MakeShare();
    SNSShare::Share("come and play");
    Step();
    EXPECT_TRUE(Logged("share: subject \"Hey!\", text \"come and play\" (headless: no clipboard)"));
    EXPECT_FALSE(fs::exists(SharedFile()));
}

TEST_F(ShareTest, ASecondComponentRemovesItsObjectAndWithoutOneNothingHappens) {
    Backdrop({1, 0, 0, 1});
    // Runs before a component exists: the call must leave neither a file nor a single log entry.
    SNSShare::TakePhotoShare("nobody to share");
    Step();
    EXPECT_FALSE(fs::exists(SharedFile()));
    EXPECT_EQ(engine::Debug::History().size(), 0u);

    SNSShare* first = MakeShare();
    // A Ref turns empty when its object is destroyed, so it can be tested afterwards, which a
    // plain pointer could not.
    engine::Ref<GameObject> copy(GameObject::Create("Services copy"));
    copy->AddComponent<SNSShare>();
    Step(2);
    EXPECT_FALSE(copy) << "the copy takes its object away";
    EXPECT_EQ(SNSShare::instance.get(), first);
}

// The same setup without a surface, so there is no frame to capture.
class ShareWithoutDrawingTest : public ShareTest {
protected:
    bool WantsPlatform() const override { return false; }
};

TEST_F(ShareWithoutDrawingTest, WithNoFrameTheTextStillGoesOut) {
    MakeShare();
    SNSShare::TakePhotoShare("Quillory");
    Step();
    EXPECT_TRUE(Logged("share: no frame to capture"));
    EXPECT_FALSE(fs::exists(SharedFile()));
    EXPECT_TRUE(Logged("share: subject \"Pendrake\", text \"Quillory\" (headless: no clipboard)"));
}

// ---- from the end screen ----

class ShareEndScreenTest : public ShareTest {
protected:
    void SetUp() override {
        ShareTest::SetUp();
        // The game world keeps its data in dir_, so the base SetUp has to come first; TearDown
        // stops the world before the base removes that directory.
        testsupport::StartGameWorld(dir_->path(), 0);
        Step(2);
    }
    void TearDown() override {
        testsupport::StopGameWorld();
        ShareTest::TearDown();
    }
};

TEST_F(ShareEndScreenTest, TheShareButtonSharesAPictureOfTheEndScreen) {
    game::load_diem::tongdiem = 0;  // off the board: no name to ask for
    // A count below zero ends the game within the next frames, and the ASSERT below makes sure
    // that the end screen is up before its button is looked for.
    game::lentim::count = -1;
    Step(3);
    ASSERT_TRUE(game::lentim::instance->isShowingEndgame);
    RunFor(1.5);  // the cover has faded
    auto at = engine::UI::FindElement(game::kShareButton);
    ASSERT_TRUE(at.has_value());
    // Press and release go into separate frames, so that the UI sees a full click. The single Step
    // after the release has to cover the click, the share and the capture at that frame's end.
    engine::Input::Queue({engine::InputEvent::Kind::PointerDown, *at});
    Step();
    engine::Input::Queue({engine::InputEvent::Kind::PointerUp, *at});
    Step();
    EXPECT_TRUE(Logged("Share"));
    ASSERT_TRUE(fs::exists(SharedFile()));
    EXPECT_EQ(FilesNamedLike(dir_->path(), "sharedimg"), 1);
    auto picture = Decode(SharedFile());
    ASSERT_TRUE(picture.has_value());
    // The defeat banner, left of its title, over the veil: the drawn slate-blue ribbon when the
    // art is there, else the plain red placeholder.
    auto* banner = engine::GameObject::Find("GameOver");
    ASSERT_NE(banner, nullptr);
    if (banner->GetComponent<engine::SpriteRenderer>()->sprite) {
        auto [x, y] = Pixel(-4.1f, 4.6f);
        const auto c = picture->At(x, y);
        // The drawn ribbon is shaded, so the test asks only that blue clearly leads red and green
        // instead of matching one exact colour.
        EXPECT_GT(static_cast<int>(c.b), static_cast<int>(c.r) + 40);
        EXPECT_GT(static_cast<int>(c.b), static_cast<int>(c.g) + 30);
    } else {
        auto [x, y] = Pixel(-5.6f, 5.3f);
        EXPECT_TRUE(Near(picture->At(x, y), {191, 51, 77}, 20));
    }
}

}  // namespace
