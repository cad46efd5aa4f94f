// The sprite atlases made from game/art: they load, every listed sprite resolves inside its atlas,
// sprites drop into placeholder renderers without moving the layout, and a build or deployment
// without the art keeps its plain colours after one error line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/object/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UI.h"
#include "game/core/GameState.h"
#include "game/art/Art.h"
#include "game/art/Shapes.h"
#include "game/scenes/GameScene.h"
#include "support/ArtSwitch.h"
#include "support/Fixture.h"

namespace {

// The corridor as the building lays it out.
constexpr game::CorridorLayout kCorridor{game::kCorridorMinX, game::kCorridorMaxX};

using engine::Color;
using engine::Vector2;

// Counts only the lines of type Error in the debug history, so a test can tell a quiet load from
// one that complained. Warnings and plain messages don't add to it.
int ErrorCount() {
    int n = 0;
    for (const auto& line : engine::Debug::History())
        if (line.type == engine::LogType::Error) ++n;
    return n;
}

// Art state reaches these tests through settings and shared sprites, so the fixture resets on both
// sides of a test. As a member, art_ is built before SetUp and destroyed after TearDown has
// cleared the settings.
class ArtTest : public testsupport::EngineTest {
protected:
    testsupport::ArtSwitch art_;

    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        // One test below sets "art.dir", which would steer every later search to that single
        // folder if it stayed set.
        engine::Settings::Clear();
    }
    void TearDown() override {
        engine::Settings::Clear();
        game::ResetGameState();
        EngineTest::TearDown();
    }
};

TEST_F(ArtTest, EveryListedSpriteResolvesInsideItsAtlas) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    std::set<std::string> seen;
    for (const std::string& name : game::ArtSpriteNames()) {
        // A set's insert reports false in second for a name it already holds. The filled set is
        // used again below to look up the floor pieces.
        EXPECT_TRUE(seen.insert(name).second) << name << " is listed twice";
        auto sprite = game::ArtSprite(name);
        ASSERT_NE(sprite, nullptr) << name;
        ASSERT_NE(sprite->texture, nullptr) << name;
        EXPECT_GT(sprite->size.x, 0) << name;
        EXPECT_GT(sprite->size.y, 0) << name;
        // xMax and yMax are one past the last pixel, so equality is allowed: a 64-wide region at x
        // = 448 ends at 512 and still fits a texture 512 wide.
        EXPECT_LE(sprite->region.xMax(), static_cast<float>(sprite->texture->width)) << name;
        EXPECT_LE(sprite->region.yMax(), static_cast<float>(sprite->texture->height)) << name;
        // Something is drawn in the region: at least one pixel is not fully transparent.
        bool drawn = false;
        const auto& px = sprite->texture->pixels();
        // Pixels are four bytes each with alpha last. In a texture 256 wide, pixel (10, 2) has its
        // alpha at (2 * 256 + 10) * 4 + 3 = 2091. The break leaves only the inner loop, so the
        // outer condition tests drawn as well.
        for (int y = static_cast<int>(sprite->region.y); y < static_cast<int>(sprite->region.yMax()) && !drawn; ++y)
            for (int x = static_cast<int>(sprite->region.x); x < static_cast<int>(sprite->region.xMax()); ++x)
                if (px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(sprite->texture->width) +
                        static_cast<std::size_t>(x)) * 4 + 3] > 0) {
                    drawn = true;
                    break;
                }
        EXPECT_TRUE(drawn) << name << " is empty";
    }
    // Floor pieces are asked for by a name FloorSprite composes, so all 20 combinations of floor
    // and piece must be among the listed names, or a corridor would request a sprite that isn't
    // there.
    for (int floor = 1; floor <= 4; ++floor)
        for (const char* piece : {"wall", "floor", "door", "window", "lockers"})
            EXPECT_TRUE(seen.count(game::FloorSprite(floor, piece))) << floor << piece;
    EXPECT_FALSE(game::ArtDirectory().empty());
}

// The packer fills each sheet edge to edge: no two sprites of one atlas may touch, or a filtering
// back end would bleed one into the other (each keeps its padding of transparent pixels).
TEST_F(ArtTest, NoTwoSpritesOfAnAtlasOverlapOrTouch) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    std::vector<std::shared_ptr<engine::Sprite>> all;
    for (const std::string& name : game::ArtSpriteNames())
        if (auto sprite = game::ArtSprite(name)) all.push_back(sprite);
    // With fewer than two sprites the pair loop would compare nothing and the test would pass
    // without checking anything.
    ASSERT_GT(all.size(), 1u);
    constexpr float kGap = 2;  // one pixel each side for the extruded edges
    // Starting j after i visits each pair once and never compares a sprite with itself.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            // Regions are in the pixels of their own texture, so equal coordinates on two
            // different sheets don't mean an overlap.
            if (all[i]->texture != all[j]->texture) continue;
            const engine::Rect& a = all[i]->region;
            const engine::Rect& b = all[j]->region;
            // A gap along one axis is enough. If a ends at x = 30, b may start at 32 (30 + 2 <=
            // 32) whatever their rows, but starting at 31 passes only if they are apart
            // vertically.
            const bool apart = a.xMax() + kGap <= b.x || b.xMax() + kGap <= a.x || a.yMax() + kGap <= b.y ||
                               b.yMax() + kGap <= a.y;
            EXPECT_TRUE(apart) << all[i]->name << " and " << all[j]->name;
        }
}

// Shapes drawn in code keep no CPU copy once drawn: they paint themselves again, the same.
TEST_F(ArtTest, ShapesPaintTheSamePixelsAgainAfterTheirsAreReleased) {
    for (const auto& sprite : {game::art::RoundedRect(40, 24, 6), game::art::Heart(32), game::art::Star(30)}) {
        ASSERT_TRUE(sprite && sprite->texture);
        engine::Texture& t = *sprite->texture;
        EXPECT_TRUE(t.reloadable()) << sprite->name;
        // This has to be a copy, since the release below empties the buffer that pixels() refers
        // to.
        const std::vector<uint8_t> first = t.pixels();
        // Without the size check, a shape that painted nothing would compare equal to itself as
        // two empty buffers.
        ASSERT_EQ(first.size(), static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4) << sprite->name;
        t.ReleasePixels();
        // Reads the rgba field directly, because calling pixels() here would paint the shape again
        // and hide whether the release worked.
        EXPECT_TRUE(t.rgba.empty());
        EXPECT_EQ(t.pixels(), first) << sprite->name;
    }
}

TEST_F(ArtTest, TheAtlasesLoadAgainAfterTheSpritesAreCleared) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    engine::Sprites::Clear();
    // Get only looks a sprite up, while ArtSprite loads the atlases when they are gone. The plain
    // lookup therefore comes first, to show that the clear really emptied the store.
    EXPECT_EQ(engine::Sprites::Get(game::sprites::kHeartPickup), nullptr);
    EXPECT_NE(game::ArtSprite(game::sprites::kHeartPickup), nullptr);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ArtTest, ApplySpriteFitsThePlaceholdersBox) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    struct Case {
        game::Fit fit;
        Vector2 box;
        Vector2 expected;  // for the 1 x 1 heart
    };
    // Box stretches each axis to the placeholder. Contain keeps the shape and takes the smaller
    // ratio: min(0.9 / 1, 0.6 / 1) = 0.6, giving 0.6 x 0.6. Natural ignores the box and keeps 1 x
    // 1.
    const Case cases[] = {
        {game::Fit::Box, {0.9f, 0.6f}, {0.9f, 0.6f}},
        {game::Fit::Contain, {0.9f, 0.6f}, {0.6f, 0.6f}},
        {game::Fit::Natural, {0.9f, 0.6f}, {1, 1}},
    };
    for (const Case& c : cases) {
        auto* r = engine::GameObject::Create("tim")->AddComponent<engine::SpriteRenderer>();
        r->size = c.box;
        r->color = {0.9f, 0.2f, 0.3f, 0.5f};
        ASSERT_TRUE(game::ApplySprite(r, game::sprites::kHeartPickup, c.fit));
        ASSERT_NE(r->sprite, nullptr);
        EXPECT_NEAR(r->sprite->size.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(r->sprite->size.y, c.expected.y, 1e-4f);
        // The placeholder's red and its half alpha both give way to white, so the art shows in its
        // own colours.
        EXPECT_EQ(r->color, Color::White());
        // The renderer's box stays the layout, so applying twice changes nothing.
        EXPECT_EQ(r->size.x, c.box.x);
        ASSERT_TRUE(game::ApplySprite(r, game::sprites::kHeartPickup, c.fit));
        EXPECT_NEAR(r->sprite->size.x, c.expected.x, 1e-4f);
        // Bounds follow the fitted sprite and not the size field: under Contain the width is 0.6
        // while size.x is still 0.9.
        const auto bounds = r->bounds();
        EXPECT_NEAR(bounds.width, c.expected.x, 1e-4f);
    }
    // The atlas's own sprite is never resized for one renderer.
    EXPECT_NEAR(game::ArtSprite(game::sprites::kHeartPickup)->size.x, 1, 1e-4f);

    // A UI image takes no fit, so it can share the atlas's sprite itself; the pointers are equal,
    // unlike a renderer's resized sprite.
    auto* image = engine::GameObject::Create("btnPause")->AddComponent<engine::Image>();
    image->color = {0, 0, 0, 1};
    EXPECT_TRUE(game::ApplySprite(image, game::sprites::kButtonPause));
    EXPECT_EQ(image->sprite, game::ArtSprite(game::sprites::kButtonPause));
    EXPECT_EQ(image->color, Color::White());
}

TEST_F(ArtTest, AnUnknownSpriteLeavesThePlaceholderAlone) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    auto* r = engine::GameObject::Create("placeholder")->AddComponent<engine::SpriteRenderer>();
    r->size = {2, 3};
    r->color = {0.2f, 0.4f, 0.6f, 1};
    // Failure must come before any change to the renderer: both the missing sprite and the
    // untouched colour are checked.
    EXPECT_FALSE(game::ApplySprite(r, "no_such_sprite"));
    EXPECT_EQ(r->sprite, nullptr);
    EXPECT_EQ(r->color, (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(game::ArtSprite("no_such_sprite"), nullptr);
    // The cast picks the SpriteRenderer overload, as a bare nullptr would fit the image one too. A
    // null renderer yields false, even for a sprite that exists.
    EXPECT_FALSE(game::ApplySprite(static_cast<engine::SpriteRenderer*>(nullptr), game::sprites::kHeartPickup));
    EXPECT_EQ(game::AddArt(nullptr, "x", "no_such_sprite", {}, "Default", 0), nullptr);
}

TEST_F(ArtTest, WithoutTheArtOneErrorIsLoggedAndThePlaceholdersStay) {
    art_.Off();
    auto* r = engine::GameObject::Create("placeholder")->AddComponent<engine::SpriteRenderer>();
    r->color = {0.2f, 0.4f, 0.6f, 1};
    EXPECT_FALSE(game::LoadArt());
    EXPECT_FALSE(game::ApplySprite(r, game::sprites::kHeartPickup));
    EXPECT_EQ(game::ArtSprite(game::sprites::kPanel), nullptr);
    EXPECT_FALSE(game::LoadArt());
    // Four requests have failed by now, two of them direct loads, yet just one error is logged. A
    // missing art folder must not fill the log each time a sprite is wanted.
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_EQ(r->sprite, nullptr);
    EXPECT_EQ(r->color, (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_TRUE(game::ArtDirectory().empty());
    engine::GameObject* floor = engine::GameObject::Create("1");
    // Failure leaves no empty decoration object behind under the floor, hence the child count of
    // zero.
    EXPECT_EQ(game::DecorateCorridor(&floor->transform(), 1, kCorridor), nullptr);
    EXPECT_EQ(floor->transform().childCount(), 0);
}

TEST_F(ArtTest, AnIncompleteAtlasIsAnError) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    // Taken before the switch goes off, because ArtDirectory is empty once a load has failed. Off
    // returns the folder that the art is then looked for in, which this test fills itself.
    const std::filesystem::path good = game::ArtDirectory();
    const std::filesystem::path own = art_.Off();
    // Every atlas present, but one of them holds no sprites.
    for (const char* atlas : {"characters", "corridor", "dialogs", "items", "ui"}) {
        std::filesystem::copy_file(good / (std::string(atlas) + ".png"), own / (std::string(atlas) + ".png"));
        std::filesystem::copy_file(good / (std::string(atlas) + ".json"), own / (std::string(atlas) + ".json"));
    }
    {
        // Truncating replaces the good copy with a valid but empty sprite list. The inner block
        // closes the stream, so the text is on disk before LoadArt reads it.
        std::ofstream broken(own / "items.json", std::ios::trunc);
        broken << R"({"pixelsPerUnit": 64, "sprites": {}})";
    }
    EXPECT_FALSE(game::LoadArt());
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_NE(game::ArtSprite("head_light"), nullptr);  // what did load is still there
    EXPECT_EQ(game::ArtSprite(game::sprites::kHeartPickup), nullptr);
}

TEST_F(ArtTest, TheSearchTriesBesideTheExecutableThenTheInstalledShareThenTheBuild) {
    // On Linux this link names the running binary, here the test program. For /usr/bin/x the two
    // expected folders would be /usr/bin/art and /usr/share/pendrake/art.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    const std::vector<std::filesystem::path> dirs = game::ArtSearchPath();
    // Guards the two index reads below; the list may be longer, so only a minimum is required.
    ASSERT_GE(dirs.size(), 2u);
    EXPECT_EQ(dirs[0], exe.parent_path() / "art");
    EXPECT_EQ(dirs[1], exe.parent_path().parent_path() / "share" / "pendrake" / "art");
    // A named folder is the only place looked at.
    engine::Settings::Set("art.dir", "/opt/pendrake-art");
    EXPECT_EQ(game::ArtSearchPath(), std::vector<std::filesystem::path>{"/opt/pendrake-art"});
}

TEST_F(ArtTest, EachFloorGetsItsOwnCorridor) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    const game::CorridorLayout& layout = kCorridor;
    std::set<std::string> walls;
    for (int n = 1; n <= 4; ++n) {
        engine::GameObject* floor = engine::GameObject::Create(std::to_string(n));
        engine::GameObject* decor = game::DecorateCorridor(&floor->transform(), n, layout);
        ASSERT_NE(decor, nullptr);
        EXPECT_EQ(decor->name, "trangtri");
        EXPECT_EQ(&decor->transform(), floor->transform().Find("trangtri"));
        // The extremes start inverted so that the first wall replaces both. If no wall is found
        // they stay that way and the coverage checks below fail.
        float left = 1e9f, right = -1e9f;
        for (auto* r : decor->GetComponentsInChildren<engine::SpriteRenderer>()) {
            EXPECT_EQ(r->sortingLayerName, "Background");
            if (r->sprite && r->sprite->name.find("_wall") != std::string::npos) {
                walls.insert(r->sprite->name);
                left = std::min(left, r->bounds().x);
                right = std::max(right, r->bounds().xMax());
            }
        }
        // The wall runs the whole corridor.
        EXPECT_LE(left, layout.xMin);
        EXPECT_GE(right, layout.xMax);
        // No classroom door within the stairs' stretch at the ends.
        for (auto* r : decor->GetComponentsInChildren<engine::SpriteRenderer>())
            if (r->sprite && r->sprite->name.find("_door") != std::string::npos) {
                // The door's outer edges are compared, not its centre, so no part of a door may
                // reach into the clear stretch at either end.
                EXPECT_GT(r->bounds().x, layout.xMin + layout.clearAtEnds) << n;
                EXPECT_LT(r->bounds().xMax(), layout.xMax - layout.clearAtEnds) << n;
            }
    }
    // The set keeps one entry per distinct wall sprite, so two floors sharing a wall would leave
    // fewer than four.
    EXPECT_EQ(walls.size(), 4u);
}

}  // namespace
