#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/Synth.h"

using namespace engine;

namespace {

constexpr int kRate = Synth::kSampleRate;
const Envelope kFlat(0, 0, 1, 0);  // full level from the first sample to the last, no tail

std::size_t At(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kRate)); }

// Sign changes in [from, to); a sample of exactly 0 counts as positive.
int ZeroCrossings(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

float PeakIn(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float p = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

float Mean(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += v;
    return static_cast<float>(sum / static_cast<double>(s.size()));
}

float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

void ExpectSamples(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "sample " << i;
}

TEST(Synth, SineHasItsLengthCrossingsAndPeak) {
    const auto s = Synth::Tone(Instrument(Wave::Sine, 0.5f, kFlat), 440, 1.f);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(kRate));
    EXPECT_NEAR(ZeroCrossings(s), 880, 2);
    EXPECT_NEAR(Synth::Peak(s), 0.5f, 1e-3);
    EXPECT_EQ(s[0], 0.f);
}

TEST(Synth, EveryWaveIsCentredAtItsPitchAndLevel) {
    for (Wave w : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw}) {
        const auto s = Synth::Tone(Instrument(w, 0.5f, kFlat), 220, 0.5f);
        const int wave = static_cast<int>(w);
        EXPECT_NEAR(s[0], 0.f, 1e-6) << "wave " << wave;  // no click at the start
        EXPECT_NEAR(ZeroCrossings(s), 220, 3) << "wave " << wave;
        EXPECT_NEAR(Mean(s), 0.f, 0.01f) << "wave " << wave;
        EXPECT_GT(Synth::Peak(s), 0.45f) << "wave " << wave;
        EXPECT_LE(Synth::Peak(s), 0.55f) << "wave " << wave;
    }
    // The square spends more time high than the sine does near its peak.
    EXPECT_GT(Rms(Synth::Tone(Instrument(Wave::Square, 0.5f, kFlat), 220, 0.5f)),
              Rms(Synth::Tone(Instrument(Wave::Sine, 0.5f, kFlat), 220, 0.5f)) * 1.3f);
}

TEST(Synth, EnvelopeShapesANote) {
    const Envelope e(0.1f, 0.2f, 0.5f, 0.4f);
    struct Case {
        float t, held, gain;
    };
    const Case cases[] = {
        {0, 1, 0},       {0.05f, 1, 0.5f},  {0.1f, 1, 1},   {0.2f, 1, 0.75f}, {0.5f, 1, 0.5f},
        {1.2f, 1, 0.25f}, {1.4f, 1, 0},     {3, 1, 0},      {-1, 1, 0},
        {0.25f, 0.05f, 0.25f},  // let go during the attack: the release starts from where it got to
    };
    for (const Case& c : cases)
        EXPECT_NEAR(e.Gain(c.t, c.held), c.gain, 1e-5) << "t " << c.t << " held " << c.held;
}

TEST(Synth, ToneStartsAndEndsNearSilence) {
    const Instrument lead(Wave::Saw, 0.6f);
    const auto s = Synth::Tone(lead, 330, 0.3f);
    ASSERT_EQ(s.size(), At(0.3) + At(lead.envelope.release));
    EXPECT_LT(std::abs(s[0]), 1e-3f);
    EXPECT_LT(PeakIn(s, s.size() - 20, s.size()), 5e-3f);
    EXPECT_GT(PeakIn(s, At(0.05), At(0.25)), 0.3f);
}

TEST(Synth, SweepGlidesEvenlyInPitch) {
    const auto s = Synth::Tone(Instrument(Wave::Sine, 0.5f, kFlat), 200, 1.f, 800);
    // Cycles in an exponential glide: 200 (4 - 1) / ln 4 = 432.8, two crossings each.
    EXPECT_NEAR(ZeroCrossings(s), 2 * 200 * 3 / std::log(4.f), 4);
    EXPECT_GT(ZeroCrossings(s, At(0.9), At(1.0)), 3 * ZeroCrossings(s, 0, At(0.1)));
}

TEST(Synth, NoiseIsRepeatableAndBrightnessFiltersIt) {
    const Envelope hold(0, 0, 1, 0);
    const auto a = Synth::Noise(0.5f, hold, 0.3f, 1, 42);
    EXPECT_EQ(a, Synth::Noise(0.5f, hold, 0.3f, 1, 42));
    EXPECT_NE(a, Synth::Noise(0.5f, hold, 0.3f, 1, 43));
    const auto dark = Synth::Noise(0.5f, hold, 0.3f, 0.05f, 42);
    EXPECT_LT(ZeroCrossings(dark), ZeroCrossings(a) / 4);
    EXPECT_NEAR(Rms(dark), Rms(a), Rms(a) * 0.3f);  // darker, not quieter
    EXPECT_LE(Synth::Peak(dark), 1.f);
    EXPECT_NEAR(Rms(a), 0.3f / std::sqrt(3.f), 0.01f);  // uniform white noise
}

TEST(Synth, MidiNotesAreTuned) {
    EXPECT_FLOAT_EQ(Synth::MidiToHz(69), 440.f);
    EXPECT_FLOAT_EQ(Synth::MidiToHz(81), 880.f);
    EXPECT_NEAR(Synth::MidiToHz(60), 261.626f, 1e-3);
}

TEST(Synth, MelodyPlacesNotesAndRestsOnTheBeat) {
    Melody m;
    m.tempo = 120;  // half a second a beat
    m.lead = Instrument(Wave::Sine, 0.4f);
    m.notes = {{69, 1}, {kRest, 1}, {81, 2}};
    EXPECT_FLOAT_EQ(m.seconds(), 2.f);
    const auto s = m.Render();
    ASSERT_EQ(s.size(), At(2.0));
    EXPECT_NEAR(ZeroCrossings(s, At(0.05), At(0.40)), 2 * 440 * 0.35, 4);
    EXPECT_EQ(PeakIn(s, At(0.6), At(1.0)), 0.f);  // the rest, after the first note's release
    EXPECT_NEAR(ZeroCrossings(s, At(1.1), At(1.8)), 2 * 880 * 0.7, 4);
    EXPECT_GT(PeakIn(s, At(1.1), At(1.8)), 0.2f);
}

TEST(Synth, LoopingMelodyWrapsItsTailToTheStart) {
    Melody m;
    m.tempo = 120;
    m.lead = Instrument(Wave::Sine, 0.4f, Envelope(0.005f, 0.05f, 0.8f, 0.3f));
    m.lead.legato = 1;
    m.notes = {{kRest, 3}, {69, 1}};  // the last beat rings 0.3 s past the end
    const auto looped = m.Render();
    ASSERT_EQ(looped.size(), At(2.0));
    EXPECT_GT(PeakIn(looped, 0, At(0.2)), 0.05f);
    EXPECT_EQ(PeakIn(looped, At(0.35), At(1.5)), 0.f);

    m.loop = false;
    const auto once = m.Render();
    ASSERT_EQ(once.size(), At(2.0) + At(0.3));
    EXPECT_EQ(PeakIn(once, 0, At(1.5)), 0.f);
    EXPECT_GT(PeakIn(once, At(2.0), At(2.2)), 0.05f);
}

TEST(Synth, ShorterLinesRepeatUnderTheLongest) {
    Melody m;
    m.tempo = 60;  // a second a beat
    m.notes = {{kRest, 4}};
    m.bass = {{45, 1}};
    const auto s = m.Render(8000);
    ASSERT_EQ(s.size(), 4u * 8000u);
    for (int beat = 0; beat < 4; ++beat)
        EXPECT_GT(PeakIn(s, beat * 8000 + 400, beat * 8000 + 4000), 0.1f) << "beat " << beat;

    Melody parts;
    parts.chords = {{{60, 64, 67}, 2}, {{}, 2}};
    parts.drums = {{Drum::Kick, 1}, {Drum::Snare, 1}, {Drum::Hat, 1}, {Drum::None, 1}};
    const auto p = parts.Render();
    ASSERT_EQ(p.size(), At(2.0));
    EXPECT_GT(PeakIn(p, 0, At(0.5)), 0.05f);
    EXPECT_LE(Synth::Peak(p), 1.f);
    EXPECT_EQ(p, parts.Render());  // drums are seeded: the same melody renders the same samples
}

// Music made a slice at a time over frames is the music made in one go, sample for sample,
// whatever the slices' size: looping parts with tails wrapped to the start, a one-shot part whose
// tails lengthen the mix, shorter lines repeated, and the sum levelled to a peak.
TEST(Synth, AMixMadeInSlicesIsTheMixMadeWhole) {
    Melody looped;
    looped.tempo = 150;
    looped.lead = Instrument(Wave::Square, 0.3f, Envelope(0.01f, 0.05f, 0.7f, 0.3f));
    looped.lead.vibratoHz = 5;
    looped.lead.vibratoSemitones = 0.1f;
    looped.notes = {{72, 1}, {kRest, 0.5f}, {76, 1.5f}, {79, 1}};
    looped.bass = {{48, 0.5f}, {55, 0.5f}};
    looped.chords = {{{60, 64, 67}, 2}, {{}, 1}, {{57, 60, 64}, 1}};
    looped.drums = {{Drum::Kick, 1}, {Drum::Hat, 0.5f}, {Drum::Snare, 0.5f}};
    Melody once;
    once.tempo = 90;
    once.loop = false;
    once.lead = Instrument(Wave::Saw, 0.2f, Envelope(0.005f, 0.1f, 0.6f, 0.4f));
    once.notes = {{64, 2}, {67, 1}, {71, 3}};

    std::vector<float> whole = looped.Render(22050);
    Synth::MixInto(whole, once.Render(22050));
    Synth::Normalize(whole, 0.5f);
    ASSERT_GT(whole.size(), looped.Render(22050).size()) << "the one-shot's tails reach past the loop";

    for (std::size_t budget : {std::size_t{1}, std::size_t{777}, std::size_t{1} << 16}) {
        SCOPED_TRACE(budget);
        MelodyMix mix({looped, once}, 0.5f, 22050);
        int steps = 0;
        while (!mix.Step(budget)) {
            EXPECT_TRUE(mix.Take().empty()) << "nothing to take before it is whole";
            ASSERT_LT(++steps, 100000);
        }
        if (budget < 1000) {
            EXPECT_GT(steps, 20) << "a small budget makes many slices";
        }
        EXPECT_TRUE(mix.done());
        EXPECT_EQ(mix.Take(), whole);
    }

    // One part and no peak: a melody's own samples.
    MelodyMix alone({looped}, 0, 22050);
    while (!alone.Step(100)) {
    }
    EXPECT_EQ(alone.Take(), looped.Render(22050));
    MelodyMix empty({Melody{}}, 0.5f);
    EXPECT_TRUE(empty.Step(1));
    EXPECT_TRUE(empty.Take().empty());
}

TEST(Synth, MixingHelpers) {
    std::vector<float> dst{0.1f, 0.1f};
    Synth::MixInto(dst, {1, 1}, 1, 0.5f);
    ExpectSamples(dst, {0.1f, 0.6f, 0.5f});
    Synth::MixWrapped(dst, {1, 1}, 2, 1);
    ExpectSamples(dst, {1.1f, 0.6f, 1.5f});  // the overflow wrapped to the front
    Synth::Append(dst, {0.25f}, 2.f / kRate);
    ExpectSamples(dst, {1.1f, 0.6f, 1.5f, 0, 0, 0.25f});
    Synth::Normalize(dst, 0.9f);
    EXPECT_FLOAT_EQ(Synth::Peak(dst), 0.9f);
    std::vector<float> silence = Synth::Silence(0.01f);
    EXPECT_EQ(silence.size(), At(0.01));
    Synth::Normalize(silence);
    EXPECT_EQ(Synth::Peak(silence), 0.f);

    const auto clip = Synth::MakeClip("blip", {2, -3, 0.5f}, 22050);
    EXPECT_EQ(clip->name, "blip");
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->pcm, (std::vector<int16_t>{32767, -32767, 16384}));  // clamped, then 16-bit
}

}  // namespace
