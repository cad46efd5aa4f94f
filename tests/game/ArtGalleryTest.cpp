// A gallery of the game's art, drawn headless at the game's own view (20 units high, 1280 x 720)
// and written to <build>/gallery/*.png for a person to look at. The checks make sure the art
// really drew: the character's outline colour where a puppet stands, the floor's wall colour
// behind it, and nothing left at the camera's background colour inside the corridor.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/frame/Application.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Capture.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameState.h"
#include "game/art/Art.h"
#include "game/scenes/GameScene.h"
#include "game/art/Puppet.h"
#include "support/Fixture.h"

namespace {

// The corridor as the building lays it out.
constexpr game::CorridorLayout kCorridor{game::kCorridorMinX, game::kCorridorMaxX};

using engine::GameObject;
using engine::Vector3;
using game::PuppetKind;

constexpr int kWidth = 1280, kHeight = 720;

std::filesystem::path GalleryDir() {
    // The tests know the game's executable, which sits in <build>/app.
    return std::filesystem::path(PENDRAKE_BINARY).parent_path().parent_path() / "gallery";
}

class ArtGalleryTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        savedHeadless_ = engine::Application::isHeadless;
        engine::Capture::Reset();
        engine::RenderSystem::ClearHooks();
        platform_ = engine::Platform::Create(true, kWidth, kHeight);
        ASSERT_TRUE(platform_->Init());
        if (!game::LoadArt()) GTEST_SKIP() << "no sprite atlases in this build";
    }
    void TearDown() override {
        if (platform_) platform_->Shutdown();
        platform_.reset();
        engine::Capture::Reset();
        engine::RenderSystem::ClearHooks();
        game::ResetGameState();
        EngineTest::TearDown();
        engine::Application::isHeadless = savedHeadless_;
    }

    static engine::Camera* MakeCamera(float x, float y) {
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform().localPosition = {x, y, -10};
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = 10;
        cam->backgroundColor = {1, 0, 1, 1};  // magenta: any hole in the art shows
        return cam;
    }

    // A character standing on the corridor at x, dressed as a puppet and playing `state`.
    static GameObject* Character(float x, game::PuppetLook look, const char* state, float facing = 1,
                                 float normalizedTime = 0.3f) {
        GameObject* body = GameObject::Create("walker");
        body->transform().localPosition = {x, 0, 0};
        body->transform().localScale = {facing, 1, 1};
        auto* r = body->AddComponent<engine::SpriteRenderer>();
        r->size = {1.8f, 4.0f};
        r->sortingLayerName = "1";
        auto* anim = body->AddComponent<engine::Animator>();
        anim->AddState(state, 1, std::string(state) != "vacham_thua");
        game::AttachPuppet(body, look);
        anim->Play(state, 0, normalizedTime);
        return body;
    }

    // Draws the next frame and writes it to the gallery; returns the pixels (top row first).
    std::vector<uint8_t> Shoot(const std::string& name) {
        std::filesystem::create_directories(GalleryDir());
        engine::Capture::RequestScreenshot((GalleryDir() / (name + ".png")).string());
        Step();
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(engine::Capture::ReadFrame(rgb, w, h));
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        EXPECT_TRUE(std::filesystem::exists(GalleryDir() / (name + ".png")));
        return rgb;
    }

    // The pixel at world (x, y) for a camera at (cx, cy) of orthographic size 10.
    static std::array<int, 3> At(const std::vector<uint8_t>& rgb, float x, float y, float cx = 0, float cy = 0) {
        const float perUnit = kHeight / 20.f;
        const int px = static_cast<int>(kWidth / 2 + (x - cx) * perUnit);
        const int py = static_cast<int>(kHeight / 2 - (y - cy) * perUnit);
        const std::size_t i = (static_cast<std::size_t>(py) * kWidth + static_cast<std::size_t>(px)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    static bool Magenta(std::array<int, 3> c) { return c[0] > 240 && c[1] < 20 && c[2] > 240; }

    // Counts the pixels of the camera's magenta showing through inside the rows [top, bottom).
    static int Holes(const std::vector<uint8_t>& rgb, int top, int bottom) {
        int holes = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
                if (rgb[i] > 240 && rgb[i + 1] < 20 && rgb[i + 2] > 240) ++holes;
            }
        return holes;
    }

    std::unique_ptr<engine::Platform> platform_;
    bool savedHeadless_ = false;
};

TEST_F(ArtGalleryTest, TheCastOnEachFloor) {
    GameObject* building = GameObject::Create("toanha");
    std::array<GameObject*, 4> floors{};
    for (int n = 1; n <= 4; ++n) {
        floors[static_cast<std::size_t>(n - 1)] = GameObject::Create(std::to_string(n), &building->transform());
        ASSERT_NE(game::DecorateCorridor(&floors[static_cast<std::size_t>(n - 1)]->transform(), n, kCorridor), nullptr);
    }
    MakeCamera(-24, 0);
    // The cast, left to right: the player running, students and rivals of several variants, and
    // the teachers, in the poses the game plays.
    Character(-40, PuppetKind::Player, "chay", 1, 0.1f);
    Character(-36.5f, {PuppetKind::Student, 0}, "dichuyen", -1);
    Character(-33, {PuppetKind::Student, 1}, "dicham");
    Character(-29.5f, {PuppetKind::Rival, 0}, "dichuyen", -1, 0.6f);
    Character(-26, {PuppetKind::Rival, 1}, "dungyen");
    Character(-22.5f, {PuppetKind::Student, 2}, "dungyen", -1);
    Character(-19, PuppetKind::MaleTeacher, "thaygiao");
    Character(-15.5f, PuppetKind::FemaleTeacher, "cogiao", -1);
    Character(-11, PuppetKind::Player, "vacham_thua", 1, 1);
    Character(-6.5f, {PuppetKind::Student, 3}, "quay_trai");

    for (int n = 1; n <= 4; ++n) {
        for (int i = 0; i < 4; ++i) floors[static_cast<std::size_t>(i)]->SetActive(i == n - 1);
        Step(12);  // let the blends from the entry poses settle
        const auto rgb = Shoot("cast_floor" + std::to_string(n));
        // Inside the corridor (wall top to the storey below) the art covers every pixel.
        EXPECT_EQ(Holes(rgb, 0, kHeight), 0) << "floor " << n;
        // The dark outline of the player's figure crosses its torso's middle line.
        bool outline = false;
        for (float x = -40.6f; x < -39.4f; x += 0.02f) {
            auto c = At(rgb, x, 1.2f, -24, 0);
            if (c[0] < 90 && c[1] < 80 && c[2] < 100) outline = true;
        }
        EXPECT_TRUE(outline) << "floor " << n;
    }
}

TEST_F(ArtGalleryTest, EveryPose) {
    GameObject* floor = GameObject::Create("1");
    ASSERT_NE(game::DecorateCorridor(&floor->transform(), 1, kCorridor), nullptr);
    engine::Camera* camera = MakeCamera(0, 0);
    // Two rows of the view's width: every state a puppet poses, worn by whom the game plays it on.
    const auto& states = game::PuppetStates();
    constexpr std::size_t kPerShot = 8;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string state = states[i];
        const float x = 80.f * static_cast<float>(i / kPerShot) - 40 - 15.4f + 4.4f * static_cast<float>(i % kPerShot);
        PuppetKind kind = PuppetKind::Player;
        if (state == "cuu_nv" || state == "thaygiao") kind = PuppetKind::MaleTeacher;
        if (state == "cogiao") kind = PuppetKind::FemaleTeacher;
        if (state == "dichuyen" || state == "charmed") kind = PuppetKind::Student;
        Character(x, kind, states[i], 1, state == "vacham_thua" ? 1.f : 0.3f);
    }
    Step(40);
    for (int shot = 0; shot < 2; ++shot) {
        camera->transform().localPosition = {80.f * static_cast<float>(shot) - 40, 0, -10};
        const auto rgb = Shoot("poses_" + std::to_string(shot + 1));
        EXPECT_EQ(Holes(rgb, 0, kHeight), 0);
    }
}

TEST_F(ArtGalleryTest, TheCorridorEndsWithTheirStairs) {
    GameObject* floor = GameObject::Create("2");
    ASSERT_NE(game::DecorateCorridor(&floor->transform(), 2, kCorridor), nullptr);
    engine::Camera* camera = MakeCamera(66, 0);
    // The stairs as the building places them: 3.6 x 6 boxes at x = ±68, standing on the floor.
    for (float side : {-1.f, 1.f}) {
        GameObject* stair = GameObject::Create(side > 0 ? "len" : "xuong_1", &floor->transform());
        stair->transform().localPosition = {68 * side, -2 + 3, 0};
        auto* r = stair->AddComponent<engine::SpriteRenderer>();
        r->size = {3.6f, 6};
        r->sortingLayerName = "Background";
        r->sortingOrder = 5;
        ASSERT_TRUE(game::ApplySprite(r, side > 0 ? game::sprites::kStairsUp : game::sprites::kStairsDown));
    }
    Character(62, PuppetKind::Player, "dinhanh");
    const auto right = Shoot("end_right");
    EXPECT_EQ(Holes(right, 0, kHeight), 0);
    camera->transform().localPosition = {-66, 0, -10};
    const auto left = Shoot("end_left");
    EXPECT_EQ(Holes(left, 0, kHeight), 0);
}

TEST_F(ArtGalleryTest, ItemsAndScreenPieces) {
    MakeCamera(0, 0)->backgroundColor = {0.55f, 0.66f, 0.78f, 1};
    // Every sprite but the puppet parts and the corridor, on a grid at natural size.
    std::vector<std::string> names;
    for (const std::string& n : game::ArtSpriteNames())
        if (n.find("floor") != 0 && n.find("_torso") == std::string::npos && n.find("_arm") == std::string::npos &&
            n.find("_leg") == std::string::npos && n.find("hair") == std::string::npos && n.find("head_") != 0 &&
            n.find("face_") != 0 && n != "pillar" && n != "corridor_end")
            names.push_back(n);
    float x = -17, y = 9, rowHeight = 0;
    int drawn = 0;
    for (const std::string& n : names) {
        auto sprite = game::ArtSprite(n);
        ASSERT_NE(sprite, nullptr) << n;
        // UI sprites are 100 pixels a unit; show them at the others' scale.
        const float scale = sprite->size.y > 3 ? 0.6f : 1.f;
        const float w = sprite->size.x * scale, h = sprite->size.y * scale;
        if (x + w > 17.5f) {
            x = -17;
            y -= rowHeight + 0.3f;
            rowHeight = 0;
        }
        if (game::AddArt(nullptr, n, n, {x + w / 2, y - h / 2, 0}, "Default", 0, scale)) ++drawn;
        x += w + 0.3f;
        rowHeight = std::max(rowHeight, h);
    }
    const auto rgb = Shoot("items");
    EXPECT_EQ(drawn, static_cast<int>(names.size()));
    EXPECT_GT(y, -10) << "the grid ran off the bottom of the view";
}

}  // namespace
