// The drawn art of scene 1: the HUD, the charm parts, the pick-ups and the carriers' extras carry
// their sprites; the drawn clock hand still shows the clock's time; the contest tap and the clock's
// bell sound when they should; and without the art the same scene still builds and plays.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Settings.h"
#include "engine/store/Directories.h"
#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/charm/enemy.h"
#include "game/charm/time_click.h"
#include "game/core/GameState.h"
#include "game/core/TimePlay.h"
#include "game/core/lentim.h"
#include "game/art/Art.h"
#include "game/art/Sounds.h"
#include "support/ArtSwitch.h"
#include "support/Fixture.h"
#include "support/GameWorld.h"
#include "support/Process.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// "root/child/path": the first active root object of that name, then the path below it (inactive
// parts included).
GameObject* At(const std::string& path) {
    const auto slash = path.find('/');
    GameObject* root = GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    engine::Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
}

engine::SpriteRenderer* RendererAt(const std::string& path) {
    GameObject* go = At(path);
    return go ? go->GetComponent<engine::SpriteRenderer>() : nullptr;
}

class SceneArtTest : public testsupport::EngineTest {
protected:
    testsupport::ArtSwitch art_;

    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        engine::Settings::Clear();
        dir_ = std::make_unique<testsupport::TempDir>();
        engine::Directories::Override(dir_->path());
    }
    void TearDown() override {
        EngineTest::TearDown();
        if (started_) testsupport::StopGameWorld();
        engine::Directories::ResetOverride();
        engine::Settings::Clear();
        dir_.reset();
        game::ResetGameState();
    }
    void Start() {
        testsupport::StartGameWorld(dir_->path(), 0);
        started_ = true;
        Step();
    }
    // False, for the caller to skip, on a build that made no art at all.
    bool StartWithArt() {
        if (!art_.On()) return false;
        Start();
        return true;
    }
    void StartWithoutArt() {
        art_.Off();
        Start();
    }

    std::unique_ptr<testsupport::TempDir> dir_;
    bool started_ = false;
};

constexpr const char* kStudent = "toanha/1/spawn_hocsinh_1/hocsinh_1/";

TEST_F(SceneArtTest, TheHudTheCharmPartsAndThePickUpsCarryTheirSprites) {
    if (!StartWithArt()) GTEST_SKIP() << "this build has no art folder";
    namespace s = game::sprites;
    const std::string student = kStudent;
    const struct {
        std::string path;
        const char* sprite;
    } kCases[] = {
        {"Main Camera/dongho", s::kClockFace},
        {"Main Camera/dongho/clockWise/kim", s::kClockHand},
        {"Main Camera/btnVideo", s::kButtonGreen},
        {"Main Camera/btnVideo/bieu_tuong", s::kButtonVideo},
        {"diemTim/tim_0", s::kHeartIcon},
        {"diemTim/tim_11", s::kHeartIcon},
        {"diemTim/o_tim_0", s::kHeartIconEmpty},
        {"diemTim/o_tim_9", s::kHeartIconEmpty},
        {"diemTim/time_lenthan/huy_hieu", s::kBoostBadge},
        {"nhanvat/lenthan/tia_sang", s::kBoostRays},
        {"nhanvat/nv/toe_hong", s::kGlow},
        {"nhanvat/nv/buctuc", s::kDefeatMark},
        {"nhanvat/nv/tim_vo", s::kHeartBroken},
        {"toanha/1/tim", s::kGlow},
        {"toanha/1/tim/hinh", s::kHeartPickup},
        {"toanha/1/suppertim/hinh", s::kSuperHeart},
        {"toanha/1/letrai_phai/bien", s::kSignBoard},
        {"toanha/1/cauthang/len", s::kStairsUp},
        {student + "bong", s::kShadow},
        {student + "tim_roi", s::kHeartPickup},
        {student + "diem/lendiem/diem1", s::kPointsPlate},
        {student + "vung_quyenru/dau_hieu", s::kCharmMarker},
        {student + "vung_quyenru/set/tim", s::kHeartFrame},
        {student + "vung_quyenru/set/set_hong", s::kGlow},
        {student + "vung_quyenru/set/set_vang", s::kGlow},
        {student + "vung_quyenru/set/quyenru", s::kBarFrame},
        {student + "vung_quyenru/set/quyenru/quyrnru_1/fill", s::kBarFill},
        {"toanha/1/Thaygiao/diem/lendiem/diem2", s::kPointsPlatePink},
        {"toanha/1/Thaygiao/bong", s::kShadow},
        {"toanha/1/Cogiao/bong", s::kShadow},
        {"toanha/1/spawn_girl_1/girl_1/toe", s::kGlow},
    };
    for (const auto& c : kCases) {
        engine::SpriteRenderer* r = RendererAt(c.path);
        ASSERT_NE(r, nullptr) << c.path;
        ASSERT_NE(r->sprite, nullptr) << c.path << " kept its placeholder";
        EXPECT_EQ(r->sprite->name, c.sprite) << c.path;
    }
    // The stairs down of floor 2, a hidden floor, the same.
    GameObject* floor2 = At("toanha/2");
    ASSERT_NE(floor2, nullptr);
    engine::Transform* down = floor2->transform().Find("cauthang/xuong/xuong_1");
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->gameObject().GetComponent<engine::SpriteRenderer>()->sprite->name, s::kStairsDown);
    // The charmed look is the carrier's own puppet, not a plain box.
    EXPECT_NE(At(student + "die/figure"), nullptr);
}

TEST_F(SceneArtTest, TheDrawnHandTurnsAboutTheDialsCentreToTheTimeLeft) {
    if (!StartWithArt()) GTEST_SKIP() << "this build has no art folder";
    game::TimePlay* clock = game::TimePlay::instance.get();
    ASSERT_NE(clock, nullptr);
    engine::SpriteRenderer* hand = RendererAt("Main Camera/dongho/clockWise/kim");
    ASSERT_TRUE(hand && hand->sprite && hand->sprite->name == game::sprites::kClockHand);
    const Vector3 centre = At("Main Camera/dongho")->transform().position();
    // The hand sweeps clockwise from twelve as the time runs down, a full turn over the game.
    const struct {
        float secondsLeft;
        float dx, dy;  // where the tip points from the centre
    } kCases[] = {{179.99f, 0, 1}, {135, 1, 0}, {90, 0, -1}, {45, -1, 0}, {22.5f, -0.7071f, 0.7071f}};
    for (const auto& c : kCases) {
        clock->time = c.secondsLeft + 1.f / 60.f;  // one frame runs it down to the case's time
        Step();
        ASSERT_NEAR(clock->time, c.secondsLeft, 1e-3f);
        const auto q = hand->WorldCorners();  // bottom-left, bottom-right, top-right, top-left
        const Vector3 bottom = (q[0] + q[1]) * 0.5f, top = (q[2] + q[3]) * 0.5f;
        const Vector3 along = top - bottom;
        const float length = std::sqrt(along.x * along.x + along.y * along.y);
        ASSERT_GT(length, 0.5f) << "the drawn hand, not the thin placeholder";
        // The hub is drawn 12 px above the sprite's bottom edge, of 84.
        const Vector3 hub = bottom + along * (12.f / 84.f);
        EXPECT_NEAR(hub.x, centre.x, 0.03f) << c.secondsLeft << " s left";
        EXPECT_NEAR(hub.y, centre.y, 0.03f) << c.secondsLeft << " s left";
        EXPECT_NEAR(along.x / length, c.dx, 0.01f) << c.secondsLeft << " s left";
        EXPECT_NEAR(along.y / length, c.dy, 0.01f) << c.secondsLeft << " s left";
    }
}

TEST_F(SceneArtTest, AContestTapTicksAndTheDrainDoesNot) {
    Start();  // the sound is the scene's, art or none
    GameObject* meter = At(std::string(kStudent) + "vung_quyenru/set/quyenru");
    ASSERT_NE(meter, nullptr);
    auto* tick = At(std::string(kStudent) + "vung_quyenru/set/quyenru/tieng_cham")->GetComponent<engine::AudioSource>();
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->clip, game::SoundClip(game::SoundId::ContestTap));
    auto* bar = meter->GetComponent<game::time_click>();
    meter->SetActive(true);  // what a contest opening with one rival shows
    game::enemy::numChieu = 1;
    bar->times = 3;
    bar->getSize();
    Step();
    EXPECT_FALSE(tick->isPlaying()) << "showing the bar is not a tap";

    bar->run2();  // a tap
    Step();
    EXPECT_TRUE(tick->isPlaying());

    tick->Stop();
    bar->run();  // a drain step
    Step();
    EXPECT_FALSE(tick->isPlaying());
}

TEST_F(SceneArtTest, TheBellRingsOnceWhenTheClockRunsOutAndTheRescueHasItsChime) {
    Start();
    GameObject* bellObject = At("Main Camera/dongho/chuong_het_gio");
    ASSERT_NE(bellObject, nullptr);
    auto* bell = bellObject->GetComponent<engine::AudioSource>();
    EXPECT_EQ(bell->clip, game::SoundClip(game::SoundId::TimeUp));
    RunFor(1);
    EXPECT_FALSE(bell->isPlaying());
    game::TimePlay::instance->time = 0.05f;
    RunFor(0.2);
    EXPECT_TRUE(bell->isPlaying());
    bell->Stop();
    RunFor(0.5);
    EXPECT_FALSE(bell->isPlaying()) << "rings once, not every frame the clock stands at zero";

    auto* rescue = At("toanha/1/Thaygiao/cuu")->GetComponent<engine::AudioSource>();
    EXPECT_EQ(rescue->clip, game::SoundClip(game::SoundId::Rescue));
}

TEST_F(SceneArtTest, WithoutTheArtTheSceneKeepsItsPlaceholdersAndPlays) {
    StartWithoutArt();
    EXPECT_EQ(game::ArtSprite(game::sprites::kClockFace), nullptr);
    for (const char* path : {"Main Camera/dongho", "Main Camera/dongho/clockWise/kim", "toanha/1/cauthang/len"}) {
        engine::SpriteRenderer* r = RendererAt(path);
        ASSERT_NE(r, nullptr) << path;
        EXPECT_EQ(r->sprite, nullptr) << path;
    }
    // The plain dial, the camera's boost flash and no drawn extras.
    EXPECT_NE(At("Main Camera/dongho/vien"), nullptr);
    ASSERT_TRUE(game::lentim::instance);
    ASSERT_TRUE(game::lentim::instance->_lenthan);
    EXPECT_EQ(game::lentim::instance->_lenthan->transform().parent(), &At("Main Camera")->transform());
    EXPECT_EQ(At("diemTim/o_tim_0"), nullptr);
    EXPECT_EQ(At(std::string(kStudent) + "vung_quyenru/dau_hieu"), nullptr);

    // It plays: the clock runs and a heart is picked up.
    const float before = game::TimePlay::instance->time;
    GameObject* player = At("nhanvat");
    ASSERT_NE(player, nullptr);
    player->transform().SetPosition({-30, 0, 0});  // floor 1's heart at x -30
    RunFor(0.5);
    EXPECT_LT(game::TimePlay::instance->time, before);
    EXPECT_EQ(game::lentim::count, 4);
}

}  // namespace
