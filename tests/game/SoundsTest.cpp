// The synthesised music and effects: every clip is made once and kept, sounds, stays within
// [-1, 1], loops are exactly their bars long and join without a click, and the tune notation
// reads what it should and skips what it cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/audio/Synth.h"
#include "game/art/SoundRecipes.h"
#include "game/core/GameState.h"
#include "game/art/Sounds.h"
#include "support/Fixture.h"

namespace {

using game::SoundId;

float Rms(const std::vector<float>& s) {
    // The sum is kept in double because adding many small squares in float would lose the low
    // digits on a long clip. An empty clip returns 0 instead of dividing by zero.
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// The largest step between neighbouring samples, as a measure of how smooth a stretch is.
float LargestStep(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float most = 0;
    // Each sample is paired with the one before it, so the loop begins one past `from`. A stretch
    // of fewer than two samples gives 0, and a `to` beyond the end is cut off at the clip's size.
    for (std::size_t i = from + 1; i < to && i < s.size(); ++i) most = std::max(most, std::abs(s[i] - s[i - 1]));
    return most;
}

// A 16-bit mono WAV of the clip, so a person can listen to what the game plays.
bool WriteWav(const std::filesystem::path& path, const engine::AudioClip& clip) {
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the number's bytes as they lie in memory. WAV fields are little-endian,
    // so the header comes out right on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(clip.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 44 bytes of header less 8 is 36,
    // plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format block follows in fixed order: its length of 16, PCM, one channel, sample rate,
    // bytes per second, bytes per frame, bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(clip.sampleRate));
    u32(static_cast<uint32_t>(clip.sampleRate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // Clamping comes before the cast, since a value past 16 bits would wrap round to the opposite
    // sign. 1 becomes 32767, -1 becomes -32767 and 0.5 becomes 16384.
    for (float s : clip.samples) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767))));
    // A failed open or write leaves the stream in a failed state, so one test here answers for the
    // steps above.
    return static_cast<bool>(out);
}

class GameSoundsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The state is reset on both sides of a test, so nothing leaks in from an earlier suite or
        // out to a later one.
        game::ResetGameState();
    }
    void TearDown() override {
        game::ResetGameState();
        EngineTest::TearDown();
    }
};

TEST_F(GameSoundsTest, EveryClipSoundsAndStaysInRange) {
    for (int i = 0; i < game::kSoundCount; ++i) {
        // The ids are taken to run from 0 to kSoundCount - 1 without gaps, so a sound added to
        // that range is tested without touching this loop.
        const auto id = static_cast<SoundId>(i);
        const auto info = game::InfoOf(id);
        auto clip = game::SoundClip(id);
        ASSERT_NE(clip, nullptr) << info.name;
        EXPECT_EQ(clip->name, info.name);
        EXPECT_EQ(clip->sampleRate, game::recipes::SampleRate(id)) << info.name;
        EXPECT_GE(clip->sampleRate, engine::Synth::kSampleRate / 2) << info.name;
        ASSERT_FALSE(clip->samples.empty()) << info.name;
        const float peak = engine::Synth::Peak(clip->samples);
        EXPECT_LE(peak, 1.f) << info.name;
        // Audible, and not one click in a silent clip.
        EXPECT_GT(peak, 0.1f) << info.name;
        // Peak alone would pass a lone click: one sample of 1 among 10000 zeros has a peak of 1
        // but an RMS of 0.01, which fails here.
        EXPECT_GT(Rms(clip->samples), 0.02f) << info.name;
        for (float s : clip->samples) ASSERT_TRUE(std::isfinite(s)) << info.name;
        if (info.loops) EXPECT_GT(clip->length(), 0.4f) << info.name;
        else EXPECT_LT(clip->length(), 3.f) << info.name << " is an effect, so it is short";
    }
}

TEST_F(GameSoundsTest, ClipsAreMadeOnceAndKept) {
    auto first = game::SoundClip(SoundId::HeartPickup);
    EXPECT_EQ(game::SoundClip(SoundId::HeartPickup), first);
    // Warming comes after one clip already exists, so this shows that it keeps a made clip instead
    // of building a second one.
    game::WarmSounds();
    EXPECT_EQ(game::SoundClip(SoundId::HeartPickup), first);
    EXPECT_NE(game::SoundClip(SoundId::SuperHeart), first);
}

TEST_F(GameSoundsTest, MusicLoopsAreExactlyTheirBarsLongAndJoinSmoothly) {
    for (SoundId id : {SoundId::MenuMusic, SoundId::GameMusic, SoundId::BoostMusic}) {
        const auto info = game::InfoOf(id);
        ASSERT_TRUE(info.loops);
        EXPECT_GE(info.bars, 8) << info.name;
        EXPECT_LE(info.bars, 16) << info.name;
        const auto clip = game::SoundClip(id);
        const auto& s = clip->samples;
        // Four beats to a bar and 60 / tempo seconds to a beat: 8 bars at tempo 120 last 16 s, or
        // 352800 samples at 22050 Hz. One sample of slack allows for rounding.
        const double seconds = info.bars * 4 * 60.0 / info.tempo;
        EXPECT_NEAR(static_cast<double>(s.size()), seconds * clip->sampleRate, 1.0) << info.name;
        // Played round, the end runs into the start no more sharply than the music moves anyway.
        const float seam = std::abs(s.front() - s.back());
        EXPECT_LE(seam, LargestStep(s, 0, s.size()) + 1e-4f) << info.name;
    }
    // The hum has no bar count to check against, so it gets only a seam test, with a fixed limit.
    // The reference stays good because clips are kept once made.
    const auto& hum = game::SoundClip(SoundId::BeamHum)->samples;
    EXPECT_LT(std::abs(hum.front() - hum.back()), 0.05f);
}

TEST_F(GameSoundsTest, MusicSitsUnderTheRewardsAndTapsUnderThem) {
    float loudestMusic = 0;
    for (SoundId id : {SoundId::MenuMusic, SoundId::GameMusic, SoundId::BoostMusic})
        loudestMusic = std::max(loudestMusic, engine::Synth::Peak(game::SoundClip(id)->samples));
    for (SoundId id : {SoundId::HeartPickup, SoundId::SuperHeart, SoundId::CharmWin, SoundId::Victory, SoundId::Loss})
        EXPECT_GE(engine::Synth::Peak(game::SoundClip(id)->samples), loudestMusic) << game::InfoOf(id).name;
    // Taps must be strictly quieter than the heart, whereas the rewards above may equal the
    // loudest music.
    for (SoundId id : {SoundId::ContestTap, SoundId::ButtonClick})
        EXPECT_LT(engine::Synth::Peak(game::SoundClip(id)->samples),
                  engine::Synth::Peak(game::SoundClip(SoundId::HeartPickup)->samples))
            << game::InfoOf(id).name;
    // Music a player hears for minutes is no louder than an effect heard for a moment.
    EXPECT_LE(loudestMusic, 0.6f);
}

TEST_F(GameSoundsTest, EveryClipIsWrittenOutForListening) {
    // Next to the gallery's pictures: <build>/gallery/sounds/<name>.wav.
    const auto dir = std::filesystem::path(PENDRAKE_BINARY).parent_path().parent_path() / "gallery" / "sounds";
    // Missing parent folders are made too, and a folder left by an earlier run is no error.
    std::filesystem::create_directories(dir);
    for (int i = 0; i < game::kSoundCount; ++i) {
        const auto clip = game::SoundClip(static_cast<SoundId>(i));
        const auto path = dir / (clip->name + ".wav");
        ASSERT_TRUE(WriteWav(path, *clip)) << path;
        // By now WriteWav has returned and its stream is closed, so the size on disk is final:
        // 1000 samples give 44 + 2000 bytes.
        EXPECT_EQ(std::filesystem::file_size(path), 44 + clip->samples.size() * 2) << path;
    }
}

TEST_F(GameSoundsTest, TheTuneNotationReadsPitchesLengthsAndSkipsTypos) {
    struct Case {
        const char* name;
        int midi;
    };
    // A pitch is 12 * (octave + 1) plus the semitone: F#5 is 72 + 6 = 78 and Bb3 is 48 + 10 = 58.
    // G10 would be 139, past the top of 127, so it gives -1 like the misspelt names.
    for (const Case& c : {Case{"C4", 60}, Case{"A4", 69}, Case{"F#5", 78}, Case{"Bb3", 58}, Case{"C-1", 0},
                          Case{"G9", 127}, Case{"H4", -1}, Case{"C", -1}, Case{"C#", -1}, Case{"A4x", -1},
                          Case{"G10", -1}})
        EXPECT_EQ(game::recipes::Pitch(c.name), c.midi) << c.name;

    // The bar line, the unknown X9 and A4 with its unreadable length are dropped whole, leaving
    // E5, the rest, G5 and C6. G5 has no length and gets one beat.
    const auto notes = game::recipes::Notes("E5:1 r:0.5 | X9 G5 A4:oops C6:0.25");
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].pitch, 76);
    EXPECT_EQ(notes[1].pitch, engine::kRest);
    EXPECT_FLOAT_EQ(notes[1].beats, 0.5f);
    EXPECT_EQ(notes[2].pitch, 79);
    EXPECT_FLOAT_EQ(notes[2].beats, 1);
    EXPECT_FLOAT_EQ(notes[3].beats, 0.25f);

    // A rest is kept as a chord with no pitches, since it takes up time. A chord in which no pitch
    // can be read is dropped instead.
    const auto chords = game::recipes::Chords("C4+E4+G4:2 r:2 Q4+Z1:1");
    ASSERT_EQ(chords.size(), 2u);
    EXPECT_EQ(chords[0].pitches, (std::vector<int>{60, 64, 67}));
    EXPECT_TRUE(chords[1].pitches.empty());

    // The dash is a silent step and stays in the list as Drum::None, while the unknown x is left
    // out.
    const auto beat = game::recipes::Beat("k:1 h:0.5 s:0.5 -:2 x:1");
    ASSERT_EQ(beat.size(), 4u);
    EXPECT_EQ(beat[0].drum, engine::Drum::Kick);
    EXPECT_EQ(beat[2].drum, engine::Drum::Snare);
    EXPECT_EQ(beat[3].drum, engine::Drum::None);
}

}  // namespace
