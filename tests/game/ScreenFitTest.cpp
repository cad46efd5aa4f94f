// Every screen fits every screen size: the menu's buttons, leaderboard and gate, the HUD, the
// end screen and the schoolyard's bell, loudspeaker and notice board each lie whole on screen and apart from one another, at 16:9, 4:3, 20:9 and held
// upright, and again after the window changes size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/lentim.h"
#include "tests/game/MenuTestScene.h"

namespace {

using engine::GameObject;
using engine::Rect;

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{1280, 720}, {800, 600}, {2400, 1080}, {720, 1280}};

// Resize writes the engine's global screen size, and the scenes lay themselves out from it. Most
// tests set the size and then open a scene; the last one changes it under an open scene.
class ScreenFitTest : public menutest::FrontendTest {
protected:
    void SetUp() override {
        // Read before the base SetUp and written back after the base TearDown, so the next test
        // finds the size that was there before this one.
        saved_ = {engine::Screen::width, engine::Screen::height};
        FrontendTest::SetUp();
    }
    void TearDown() override {
        FrontendTest::TearDown();
        engine::Screen::width = saved_.width;
        engine::Screen::height = saved_.height;
    }
    // Only stores the numbers. Pieces move when a scene is opened or a frame is stepped
    // afterwards.
    static void Resize(Size s) {
        engine::Screen::width = s.width;
        engine::Screen::height = s.height;
    }
    // Screen pixels a piece covers: a UI element's rect, or the sprites of a world piece.
    static Rect OnScreen(GameObject* go) {
        if (auto* rt = go->GetComponent<engine::RectTransform>()) return rt->ScreenRect();
        engine::Camera* cam = engine::Camera::main();
        // World pieces are measured as the box around all their sprites: boxes (0, 0, 2, 1) and
        // (3, 0, 1, 2) join to (0, 0, 4, 2).
        Rect world{};
        bool any = false;
        for (auto* r : go->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            const Rect b = r->bounds();
            // An empty box has nothing to show, but its position would still stretch the union.
            if (b.width <= 0 || b.height <= 0) continue;
            // The first real box replaces the zero rect. Otherwise the union would always reach to
            // the world's origin.
            if (!any) world = b;
            const float x0 = std::min(world.x, b.x), y0 = std::min(world.y, b.y);
            const float x1 = std::max(world.xMax(), b.xMax()), y1 = std::max(world.yMax(), b.yMax());
            world = {x0, y0, x1 - x0, y1 - y0};
            any = true;
        }
        // The low and high corners are turned into pixels and the size is their difference, which
        // puts world pieces and UI rects in the same space. This needs a main camera.
        const auto a = cam->WorldToScreenPoint({world.x, world.y, 0});
        const auto b = cam->WorldToScreenPoint({world.xMax(), world.yMax(), 0});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // Each piece whole on screen, and no two of them overlapping.
    static void ExpectFitAndApart(const std::vector<std::string>& paths) {
        std::vector<Rect> rects;
        for (const std::string& p : paths) {
            GameObject* go = At(p);
            // A failed ASSERT leaves only this helper, not the test that called it, so the
            // remaining sizes are still tried.
            ASSERT_NE(go, nullptr) << p;
            const Rect r = OnScreen(go);
            // Half a pixel of slack on each edge absorbs rounding in the layout.
            EXPECT_GE(r.x, -0.5f) << p;
            EXPECT_GE(r.y, -0.5f) << p;
            EXPECT_LE(r.xMax(), engine::Screen::width + 0.5f) << p;
            EXPECT_LE(r.yMax(), engine::Screen::height + 0.5f) << p;
            rects.push_back(r);
        }
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const Rect& a = rects[i];
                const Rect& b = rects[j];
                // Two pieces are apart when a gap separates them on at least one axis, with one
                // pixel of overlap forgiven. If a ends at 200, a b starting at 199 passes and one
                // starting at 198 does not, unless they are apart vertically.
                const bool apart = a.xMax() <= b.x + 1 || b.xMax() <= a.x + 1 || a.yMax() <= b.y + 1 || b.yMax() <= a.y + 1;
                EXPECT_TRUE(apart) << paths[i] << " overlaps " << paths[j];
            }
    }
    Size saved_{};
};

// Each list holds pieces that are on screen together, since its members are all checked against
// one another. Pieces of different moments, such as the HUD and the end screen, belong in separate
// lists.
const std::vector<std::string> kMenu = {"Canvas/btnPlay", "Canvas/btnTutorial", "Canvas/btnMoreGame",
                                        "Canvas/bangxephang", "Canvas/btnMute", "play"};
const std::vector<std::string> kHud = {"Main Camera/btnPause", "Main Camera/dongho", "Main Camera/btnVideo",
                                       "Canvas/btnSound", "diemTim"};
const std::vector<std::string> kEnd = {"Canvas/txtShareReplay/ketqua", "Canvas/txtShareReplay/bangxephang",
                                       "Canvas/txtShareReplay/share", "Canvas/txtShareReplay/home",
                                       "Main Camera/cheman/replay"};

TEST_F(ScreenFitTest, TheMenuFitsEverySize) {
    for (Size s : kSizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Resize(s);
        Open(0);
        Step(2);
        ExpectFitAndApart(kMenu);
    }
}

TEST_F(ScreenFitTest, TheHudAndTheEndScreenFitEverySize) {
    for (Size s : kSizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Resize(s);
        Open(1);
        At("Main Camera/btnVideo")->SetActive(true);  // offered in the last seconds
        Step(2);
        ExpectFitAndApart(kHud);
        At("Main Camera/btnVideo")->SetActive(false);
        // The end screen is switched on by hand rather than by playing a game to its end, which is
        // enough to measure where its parts lie.
        At("Canvas/txtShareReplay")->SetActive(true);
        At("Main Camera/cheman")->SetActive(true);
        Step(2);
        ExpectFitAndApart(kEnd);
        GameObject* pause = At("Main Camera/Dialog_Pause/bang");
        // The board is a child of the dialog, and it is the dialog that gets switched on.
        pause->transform().parent()->gameObject().SetActive(true);
        Step();
        ExpectFitAndApart({"Main Camera/Dialog_Pause/bang"});
    }
}

TEST_F(ScreenFitTest, TheSchoolyardFitsEverySize) {
    // Mixes sprites standing in the yard with buttons on the canvas; OnScreen brings both to
    // pixels, so they can be compared.
    const std::vector<std::string> yard = {"cot_chuong/chuong", "loa", "bang_tin", "Canvas/btnHome", "Canvas/btnSound"};
    for (Size s : kSizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Resize(s);
        Open("santruong");
        Step(2);
        ExpectFitAndApart(yard);
    }
}

// The tutorial's menu button keeps clear of the hearts, and its hint cards fit an upright screen.
TEST_F(ScreenFitTest, TheTutorialFitsEverySize) {
    const std::vector<std::string> hud = {"Canvas/btnHome", "Canvas/btnSound", "Main Camera/dongho", "diemTim",
                                          "Canvas/txtTabHead"};
    for (Size s : kSizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Resize(s);
        Open(2);
        At("Canvas/txtTabHead")->SetActive(true);
        Step(2);
        ExpectFitAndApart(hud);
        GameObject* card = Named("hand_hint");
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->transform().Find("card"), nullptr);
        const Rect r = OnScreen(&card->transform().Find("card")->gameObject());
        // Only the left and right edges are checked for the card.
        EXPECT_GE(r.x, -0.5f);
        EXPECT_LE(r.xMax(), engine::Screen::width + 0.5f);
    }
}

// A window made narrower, or a phone turned, lays everything out again on the next frame.
TEST_F(ScreenFitTest, AChangedScreenIsLaidOutAgain) {
    Resize({1280, 720});
    Open(0);
    // The size changes after the scene is open, so a layout made once at opening would fail here.
    Resize({720, 1280});
    Step(2);
    ExpectFitAndApart(kMenu);
    Resize({1280, 720});
    Open(1);
    Resize({800, 600});
    At("Main Camera/btnVideo")->SetActive(true);
    Step(2);
    ExpectFitAndApart(kHud);
}

}  // namespace
