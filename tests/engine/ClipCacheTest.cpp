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
            for (int i = 0; i < 1000; ++i) c->samples.push_back(0.9f * std::sin(static_cast<float>(i) * 0.05f));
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
    ASSERT_EQ(again->samples.size(), first->samples.size());
    for (std::size_t i = 0; i < first->samples.size(); ++i) EXPECT_NEAR(again->samples[i], first->samples[i], 1.0 / 32767);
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
        EXPECT_EQ(clip->samples.size(), 1000u);
        std::filesystem::remove(File("tune"));
    }
}

TEST_F(ClipCacheTest, NamesThatAreNotPlainAreNotFiles) {
    Get("../escape");
    Get("../escape");
    EXPECT_EQ(made, 2);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "escape.pcm"));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "clips"));
}

}  // namespace
