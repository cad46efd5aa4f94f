/*
 * Drives audio sources and the mixer by hand and checks what comes out: the sample values of a
 * mixed block, the position of each source's cursor, and whether the source still plays. The tests
 * move time themselves, either with Mixer::Advance or by mixing a block, which moves the cursors
 * by the frames it renders. Clips run at 100 samples per second unless a test sets another rate,
 * so one frame is 0.01 s. Clips made later are built by MainThread::Drain, one call standing for
 * one frame, so those tests take turns draining and mixing. Listener volume and pause are global
 * state, reset around each test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/MainThread.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

std::shared_ptr<AudioClip> MakeClip(std::vector<float> samples, int rate = 100) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "test";
    clip->sampleRate = rate;
    clip->SetSamples(samples);
    return clip;
}

// Clips hold 16-bit samples, so a level comes back within one step of it.
constexpr float kStep = 1.f / AudioClip::kScale;

// One second of a steady level at 100 samples per second keeps cursor arithmetic easy to read.
std::shared_ptr<AudioClip> Steady(float level, int samples = 100, int rate = 100) {
    // The parentheses matter: they pick the constructor that takes a count and a value, where
    // braces would ask for a list of values.
    return MakeClip(std::vector<float>(static_cast<std::size_t>(samples), level), rate);
}

class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the listener is reset while the
        // rest of the engine fixture is in place. Resetting at both ends keeps a test that fails
        // halfway from handing its volume or pause to the next one.
        EngineTest::SetUp();
        AudioListener::volume = 1;
        AudioListener::pause = false;
    }
    void TearDown() override {
        AudioListener::volume = 1;
        AudioListener::pause = false;
        EngineTest::TearDown();
    }
    // The component is added before its clip and loop flag are set, so a test has to call Play
    // itself. Tests of playing on awake need the fields set earlier and build their object inside
    // a World::BuildScope instead.
    AudioSource* Source(std::shared_ptr<AudioClip> clip, bool loop = false, const char* name = "speaker") {
        auto* src = GameObject::Create(name)->AddComponent<AudioSource>();
        src->clip = std::move(clip);
        src->loop = loop;
        return src;
    }
    static std::vector<float> Mix(int frames, int rate = 100) {
        std::vector<float> out(static_cast<std::size_t>(frames), 123.f);  // Mix overwrites, never adds
        Mixer::Mix(out.data(), frames, rate);
        return out;
    }
};

TEST_F(AudioTest, PlayPauseUnPauseStop) {
    AudioSource* src = Source(Steady(0.5f));
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    Mixer::Advance(0.25f);
    EXPECT_FLOAT_EQ(src->time(), 0.25f);

    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(src->isPaused());
    // Both ways of moving time are tried while paused, half a second of Advance and ten mixed
    // frames, and the cursor must still read 0.25 afterwards.
    Mixer::Advance(0.5f);
    EXPECT_EQ(Mix(10), std::vector<float>(10, 0.f));
    EXPECT_FLOAT_EQ(src->time(), 0.25f);

    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    Mixer::Advance(0.25f);
    EXPECT_FLOAT_EQ(src->time(), 0.5f);

    src->Play();  // restarts from the top
    EXPECT_EQ(src->time(), 0.f);
    EXPECT_TRUE(src->isPlaying());

    Mixer::Advance(0.1f);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FALSE(src->isPaused());
    EXPECT_EQ(src->time(), 0.f);
    EXPECT_EQ(Mix(10), std::vector<float>(10, 0.f));
}

TEST_F(AudioTest, OneShotEndsAndLoopGoesOn) {
    struct Case {
        bool loop;
        float advanced;
        bool playing;
        float time;
    };
    // The clip lasts one second. A one-shot advanced by 1.2 s has ended and its time reads 0
    // again; a loop keeps the remainder, so 1.2 gives 0.2 and 3.5 gives 0.5 after three whole
    // rounds.
    const Case cases[] = {{false, 0.6f, true, 0.6f}, {false, 1.2f, false, 0.f}, {true, 1.2f, true, 0.2f},
                          {true, 3.5f, true, 0.5f}};
    for (const Case& c : cases) {
        AudioSource* src = Source(Steady(0.5f), c.loop);
        src->Play();
        // Two halves make the cursor carry over between calls. For 3.5 each call adds 1.75: the
        // first leaves 0.75 and the second reaches 2.5, which wraps to 0.5.
        Mixer::Advance(c.advanced / 2);
        Mixer::Advance(c.advanced / 2);
        EXPECT_EQ(src->isPlaying(), c.playing) << "loop " << c.loop << " after " << c.advanced;
        EXPECT_NEAR(src->time(), c.time, 1e-4) << "loop " << c.loop << " after " << c.advanced;
        // The source is gone before the next case starts, so each case advances a single source.
        Destroy(&src->gameObject());
        World::FlushDestroys();
    }
}

TEST_F(AudioTest, MixScalesBySourceAndListenerVolume) {
    AudioSource* src = Source(MakeClip({0.8f, -0.4f, 0.2f, 0.6f}), true);
    src->volume = 0.5f;
    AudioListener::volume = 0.5f;
    src->Play();
    // Each sample is scaled by 0.5 for the source and 0.5 for the listener, so 0.8 comes out as
    // 0.2. Frames 4 and 5 read clip samples 0 and 1 again, which leaves the cursor at 0.06 - 0.04
    // = 0.02 s.
    const std::vector<float> out = Mix(6);
    const float expected[] = {0.2f, -0.1f, 0.05f, 0.15f, 0.2f, -0.1f};  // x 0.25, and round the loop
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], expected[i], kStep) << "sample " << i;
    EXPECT_NEAR(src->time(), 0.02f, 1e-6);  // six samples in, two past the loop point
}

TEST_F(AudioTest, MixSumsSourcesAndClamps) {
    Source(Steady(0.7f), true, "a")->Play();
    Source(Steady(0.6f), true, "b")->Play();
    Source(Steady(-0.3f), true, "c")->Play();
    EXPECT_NEAR(Mix(1)[0], 1.f, 3 * kStep);  // 0.7 + 0.6 - 0.3, each within a step
    Source(Steady(0.5f), true, "d")->Play();
    EXPECT_EQ(Mix(1)[0], 1.f);        // 1.5, clamped
    for (AudioSource* s : AudioSource::all()) s->volume = 3;  // volume is clamped to 1, not amplified
    AudioListener::volume = 0.1f;
    // The sum is clamped after the listener's volume is applied: 1.5 x 0.1 = 0.15. Clamping the
    // sum first would give 1 x 0.1 = 0.1 and fail here.
    EXPECT_NEAR(Mix(1)[0], 0.15f, kStep);
}

TEST_F(AudioTest, OneShotEndsInsideAMixBlock) {
    AudioSource* src = Source(MakeClip({0.5f, 0.5f, 0.5f}));
    src->Play();
    const std::vector<float> out = Mix(6);
    // The three frames after the clip's end must be written as zeros, since the buffer starts out
    // filled with 123. The level 0.5 is expected back exactly, without the kStep allowance.
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0.5f, 0, 0, 0}));
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, ResamplesWhenRatesDiffer) {
    AudioSource* src = Source(MakeClip({0.f, 0.4f, 0.8f, 0.4f}, 50), true);
    src->Play();
    // Output runs at twice the clip's rate, so the frames read clip positions 0, 0.5, 1 and 1.5.
    // Position 1.5 lies halfway between 0.4 and 0.8, which gives 0.6.
    const std::vector<float> out = Mix(4, 100);  // half-steps through the clip
    const float expected[] = {0.f, 0.2f, 0.4f, 0.6f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], expected[i], kStep) << "sample " << i;
    EXPECT_NEAR(src->time(), 0.04f, 1e-6);  // 4 output samples at 100 Hz
}

TEST_F(AudioTest, ListenerPauseSilencesAndHoldsEveryCursor) {
    AudioSource* src = Source(Steady(0.5f), true);
    src->Play();
    Mixer::Advance(0.1f);
    AudioListener::pause = true;
    EXPECT_EQ(Mix(8), std::vector<float>(8, 0.f));
    Mixer::Advance(0.5f);
    EXPECT_NEAR(src->time(), 0.1f, 1e-6);
    EXPECT_TRUE(src->isPlaying());  // paused by the listener, not by the source
    AudioListener::pause = false;
    // The cursor goes on from 0.1 as soon as the listener's pause is lifted, and these two frames
    // bring it to 0.12.
    EXPECT_EQ(Mix(2), std::vector<float>(2, 0.5f));
    EXPECT_NEAR(src->time(), 0.12f, 1e-6);
}

TEST_F(AudioTest, MuteIsSilentButKeepsTime) {
    AudioSource* src = Source(Steady(0.5f));
    src->mute = true;
    src->Play();
    // Thirty silent frames still move the cursor by 0.3 s, so unmuting picks the clip up where it
    // would have been.
    EXPECT_EQ(Mix(30), std::vector<float>(30, 0.f));
    EXPECT_NEAR(src->time(), 0.3f, 1e-6);
    src->mute = false;
    EXPECT_EQ(Mix(1)[0], 0.5f);
}

TEST_F(AudioTest, DeactivatingOrDisablingStops) {
    AudioSource* src = Source(Steady(0.5f), true);
    src->Play();
    src->gameObject().SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    src->Play();  // an inactive source cannot play
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(Logged("AudioSource on 'speaker' is disabled or inactive; Play ignored"));
    src->gameObject().SetActive(true);
    // The source needs this new Play after being reactivated, so that the next check sees
    // SetEnabled(false) stop something that was playing.
    src->Play();
    src->SetEnabled(false);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakePlaysAtTheFirstEnableOnly) {
    AudioSource* src = nullptr;
    {
        // Fields set inside the scope are in place before the source is first enabled at its end.
        // That is why the source is silent within the braces and playing right after them.
        World::BuildScope build;
        src = GameObject::Create("music")->AddComponent<AudioSource>();
        src->clip = Steady(0.5f);
        src->loop = true;
        src->playOnAwake = true;
        EXPECT_FALSE(src->isPlaying());
    }
    EXPECT_TRUE(src->isPlaying());
    src->gameObject().SetActive(false);
    // This is the second enable, which must not start the music again even though playOnAwake is
    // still set.
    src->gameObject().SetActive(true);
    EXPECT_FALSE(src->isPlaying());

    AudioSource* quiet = nullptr;
    {
        World::BuildScope build;
        quiet = GameObject::Create("quiet")->AddComponent<AudioSource>();
        // playOnAwake is left at its default here, so being enabled with a clip is not enough to
        // start it.
        quiet->clip = Steady(0.5f);
    }
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(AudioTest, DestroyedSourcesLeaveTheMix) {
    AudioSource* src = Source(Steady(0.5f), true);
    src->Play();
    // A count of one also shows that no source from an earlier test is still registered.
    ASSERT_EQ(AudioSource::all().size(), 1u);
    Destroy(&src->gameObject());
    World::FlushDestroys();
    EXPECT_TRUE(AudioSource::all().empty());
    EXPECT_EQ(Mix(4), std::vector<float>(4, 0.f));
}

TEST_F(AudioTest, NothingToPlayIsHarmless) {
    AudioSource* src = Source(nullptr);
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(Logged("AudioSource on 'speaker' has no clip; Play ignored"));
    AudioSource* empty = Source(MakeClip({}), false, "empty");
    // An empty clip differs from a missing one: the source may take it, but mixing finds no sample
    // and the source is no longer playing afterwards.
    empty->Play();
    EXPECT_EQ(Mix(4), std::vector<float>(4, 0.f));
    EXPECT_FALSE(empty->isPlaying());
    // No expectation follows the null buffer and the negative step; returning from both calls is
    // the check.
    Mixer::Mix(nullptr, 4, 100);
    Mixer::Advance(-1);
}

}  // namespace

// Music made after the scene's first frame: sources wait at its start, then play it as any clip,
// with their mute and volume as set. Clips asked for together are made one after the other.
TEST_F(AudioTest, AClipMadeLaterPlaysOnceItArrives) {
    int made = 0;
    auto later = AudioClip::Later("tune", [&] {
        ++made;
        return Steady(0.5f);
    });
    auto muted = AudioClip::Later("muted tune", [&] {
        ++made;
        return Steady(0.25f);
    });
    AudioSource* src = Source(later, true);
    src->Play();
    AudioSource* quiet = Source(muted, true, "quiet");
    quiet->mute = true;
    quiet->Play();
    EXPECT_TRUE(later->pending());
    MainThread::Drain();  // the first frame: nothing is made yet
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(src->isPlaying());
    Mixer::Advance(0.5f);
    EXPECT_FLOAT_EQ(src->time(), 0.f) << "waits at the start";
    for (float s : Mix(10)) EXPECT_FLOAT_EQ(s, 0.f);
    MainThread::Drain();
    EXPECT_EQ(made, 1) << "one clip's slice a frame";
    EXPECT_FALSE(later->pending());
    EXPECT_TRUE(muted->pending());
    EXPECT_FLOAT_EQ(later->length(), 1.f);
    // Steady names its clip "test", so this shows that the clip handed out by Later keeps its own
    // name when the made samples arrive.
    EXPECT_EQ(later->name, "tune");
    for (float s : Mix(10)) EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(src->time(), 0.1f);
    EXPECT_FLOAT_EQ(quiet->time(), 0.f) << "still waiting";
    MainThread::Drain();
    EXPECT_EQ(made, 2);
    for (float s : Mix(10)) EXPECT_FLOAT_EQ(s, 0.5f) << "the muted one adds nothing";
    EXPECT_FLOAT_EQ(quiet->time(), 0.1f) << "a muted source keeps time";
    MainThread::Drain();
    MainThread::Drain();
    EXPECT_EQ(made, 2) << "made once";
    EXPECT_EQ(MainThread::Pending(), 0u) << "the slices stop with the queue empty";
}

namespace {

// Makes a ramp clip `slices` steps long, one step per call whatever the budget; says what it was asked.
class SteppedMaker : public ClipMaker {
public:
    // The maker keeps a reference to the caller's vector, which therefore has to outlive it.
    SteppedMaker(int slices, std::vector<std::size_t>& budgets) : slices_(slices), budgets_(budgets) {}
    bool Step(std::size_t budget) override {
        budgets_.push_back(budget);
        // With slices 3 the first two calls return false and the third returns true, which marks
        // the clip as whole.
        return ++steps_ >= slices_;
    }
    std::shared_ptr<AudioClip> Take() override {
        std::vector<float> ramp;
        // The samples rise by 0.005 from 0, so a block's values tell where in the clip it was
        // read; a steady level could not show a late start.
        for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<float>(i) / 200.f);
        return MakeClip(ramp);
    }

private:
    int slices_, steps_ = 0;
    std::vector<std::size_t>& budgets_;
};

}  // namespace

// A clip made in slices: one slice of the set budget per frame, queued clips after the one before
// them is whole; a source started meanwhile plays from the clip's first sample once it is whole;
// Finish makes the rest at once; a dropped clip's maker is never asked again.
TEST_F(AudioTest, AClipMadeInSlicesTakesOneSliceAFrameAndPlaysFromItsStart) {
    // Declared before the clips so that they are destroyed after them, since the makers write into
    // these vectors.
    std::vector<std::size_t> first, second, dropped;
    auto a = AudioClip::Later("a", std::make_shared<SteppedMaker>(3, first));
    auto b = AudioClip::Later("b", std::make_shared<SteppedMaker>(50, second));
    auto c = AudioClip::Later("c", std::make_shared<SteppedMaker>(2, dropped));
    AudioSource* src = Source(a);
    src->Play();
    MainThread::Drain();
    EXPECT_TRUE(first.empty()) << "the scene's first frame is left alone";
    // Two of the three steps are done here, so the source has to stay silent with its cursor at 0
    // however much time is advanced.
    for (int frame = 0; frame < 2; ++frame) {
        MainThread::Drain();
        Mixer::Advance(0.25f);
        for (float s : Mix(5)) EXPECT_FLOAT_EQ(s, 0.f);
    }
    EXPECT_EQ(first, (std::vector<std::size_t>{AudioClip::kSliceBudget, AudioClip::kSliceBudget}));
    EXPECT_TRUE(second.empty()) << "b waits for a";
    EXPECT_TRUE(a->pending());
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.f);
    MainThread::Drain();
    EXPECT_FALSE(a->pending());
    EXPECT_EQ(first.size(), 3u);
    const std::vector<float> start = Mix(3);
    ASSERT_EQ(start.size(), 3u);
    EXPECT_NEAR(start[0], 0.f, kStep) << "begins at the clip's start";
    EXPECT_NEAR(start[1], 0.005f, kStep);
    EXPECT_NEAR(start[2], 0.01f, kStep);

    MainThread::Drain();
    EXPECT_EQ(second.size(), 1u);
    // One step was taken by the frame above, and Finish takes the other 49. This maker ignores its
    // budget, so Finish has to go on calling Step until it returns true.
    b->Finish();
    EXPECT_FALSE(b->pending());
    EXPECT_FLOAT_EQ(b->length(), 1.f);
    EXPECT_EQ(second.size(), 50u);
    EXPECT_EQ(second.back(), std::numeric_limits<std::size_t>::max()) << "Finish does the rest in one go";
    // The test lets go of its clip while it is still queued and no step has been asked of its
    // maker.
    c.reset();
    for (int frame = 0; frame < 4; ++frame) MainThread::Drain();
    EXPECT_EQ(second.size(), 50u) << "a finished clip leaves the queue";
    EXPECT_TRUE(dropped.empty()) << "a dropped clip is never made";
    EXPECT_EQ(MainThread::Pending(), 0u);
}

TEST_F(AudioTest, AClipMadeLaterCanBeFinishedNowOrDroppedUnmade) {
    int made = 0;
    auto now = AudioClip::Later("now", [&] {
        ++made;
        return Steady(0.5f);
    });
    now->Finish();
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(now->pending());
    EXPECT_FLOAT_EQ(now->length(), 1.f);
    auto dropped = AudioClip::Later("dropped", [&] {
        ++made;
        return Steady(0.5f);
    });
    dropped.reset();
    // A maker that returns null still settles the clip: it stops being pending, so a source that
    // waits for it can end.
    auto failed = AudioClip::Later("failed", [] { return std::shared_ptr<AudioClip>(); });
    AudioSource* src = Source(failed);
    src->Play();
    // The first call is the frame left alone. The second can reach the failed clip, because the
    // finished and the dropped one ahead of it need no work.
    MainThread::Drain();
    MainThread::Drain();
    EXPECT_EQ(made, 1) << "the finished clip is not made again and the dropped one is never made";
    EXPECT_FALSE(failed->pending());
    Mixer::Advance(0.1f);
    EXPECT_FALSE(src->isPlaying()) << "a clip that could not be made ends like an empty one";
}
