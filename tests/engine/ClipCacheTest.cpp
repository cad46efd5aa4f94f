// Clips that are slow to make are kept in the cache directory: the first ask makes and stores the
// clip, later asks read it back at 16-bit precision, and a damaged or foreign file is made again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/audio/ClipCache.h"
#include "engine/store/Directories.h"
#include "support/Fixture.h"
#include "support/Process.h"

using namespace engine;

namespace {

class ClipCacheTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Directories::Override(dir_.path());
    }
    void TearDown() override {
        Directories::ResetOverride();
        EngineTest::TearDown();
    }
    // A clip of a known shape; counts how often it had to be made.
    std::shared_ptr<AudioClip> Get(const std::string& name) {
        return ClipCache::Get(name, [&] {
            ++made;
            auto c = std::make_shared<AudioClip>();
            c->name = name;
            c->sampleRate = 22050;
            std::vector<float> wave;
            for (int i = 0; i < 1000; ++i) wave.push_back(0.9f * std::sin(static_cast<float>(i) * 0.05f));
            c->SetSamples(wave);
            return c;
        });
    }
    std::filesystem::path File(const std::string& name) const { return dir_.path() / "clips" / (name + ".pcm"); }
    testsupport::TempDir dir_;
    int made = 0;
};

TEST_F(ClipCacheTest, MadeOnceThenReadBack) {
    auto first = Get("tune");
    ASSERT_EQ(made, 1);
    ASSERT_TRUE(std::filesystem::exists(File("tune")));
    auto again = Get("tune");
    EXPECT_EQ(made, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name, "tune");
    EXPECT_EQ(again->sampleRate, 22050);
    EXPECT_EQ(again->pcm, first->pcm);  // the file holds the clip's own 16-bit samples
    Get("other");
    EXPECT_EQ(made, 2);  // each name is its own clip
}

TEST_F(ClipCacheTest, DamagedOrForeignFilesAreMadeAgain) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
    } cases[] = {
        {"cut short", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2); }},
        {"not a clip", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::trunc) << "hello"; }},
        {"another build's", [](const std::filesystem::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(12);  // the first character of the executable's stamp
             io.put('#');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        made = 0;
        Get("tune");
        c.damage(File("tune"));
        auto clip = Get("tune");
        EXPECT_EQ(made, 2);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->pcm.size(), 1000u);
        std::filesystem::remove(File("tune"));
    }
}

namespace {

// The same clip as the fixture's, made in `slices` steps.
class SlicedMaker : public ClipMaker {
public:
    explicit SlicedMaker(int slices) : slices_(slices) {}
    bool Step(std::size_t) override { return ++steps_ >= slices_; }
    std::shared_ptr<AudioClip> Take() override {
        auto c = std::make_shared<AudioClip>();
        c->sampleRate = 22050;
        std::vector<float> wave;
        for (int i = 0; i < 1000; ++i) wave.push_back(0.9f * std::sin(static_cast<float>(i) * 0.05f));
        c->SetSamples(wave);
        return c;
    }

private:
    int slices_, steps_ = 0;
};

}  // namespace

// Made in slices, the clip is stored once, by the step that makes it whole, never a part of it;
// the next maker of that name reads it in its first step without making anything.
TEST_F(ClipCacheTest, AClipMadeInSlicesIsStoredOnceWhole) {
    int makers = 0;
    auto sliced = [&] {
        ++makers;
        return std::make_shared<SlicedMaker>(5);
    };
    auto maker = ClipCache::Maker("tune", sliced);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(maker->Step(10));
        EXPECT_FALSE(std::filesystem::exists(File("tune"))) << "slice " << i;
        EXPECT_FALSE(std::filesystem::exists(File("tune").string() + ".partial"));
    }
    EXPECT_TRUE(maker->Step(10));
    ASSERT_TRUE(std::filesystem::exists(File("tune")));
    const auto written = std::filesystem::last_write_time(File("tune"));
    auto clip = maker->Take();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->pcm.size(), 1000u);

    auto again = ClipCache::Maker("tune", sliced);
    EXPECT_TRUE(again->Step(10)) << "read back in one step";
    auto read = again->Take();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->pcm, clip->pcm);
    EXPECT_EQ(read->name, "tune");
    EXPECT_EQ(makers, 1);
    EXPECT_EQ(std::filesystem::last_write_time(File("tune")), written) << "reading does not write";
    EXPECT_EQ(Get("tune")->pcm, clip->pcm) << "the whole form reads the same file";
    EXPECT_EQ(made, 0);
}

TEST_F(ClipCacheTest, NamesThatAreNotPlainAreNotFiles) {
    Get("../escape");
    Get("../escape");
    EXPECT_EQ(made, 2);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "escape.pcm"));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "clips"));
}

}  // namespace
